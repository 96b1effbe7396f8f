#!/usr/bin/env bash
# Runs two builds of fapiao on copies of one folder and compares what they
# give: the report workbook byte for byte (the time stamp lives only in its
# name) and the console output (folder and time stamp masked), exit status
# included. For a change that must not change behaviour:
#
#   git worktree add /tmp/before HEAD~1 && cmake -S /tmp/before -B /tmp/before/build && \
#     cmake --build /tmp/before/build --target fapiao
#   tools/compare_reports.sh /tmp/before/build/fapiao build/fapiao [FOLDER]
#
# FOLDER defaults to examples/. Prints "same" and exits 0, or shows the
# differences and exits 1.
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
folder=$(realpath "${3:-$(dirname "$0")/../examples}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # run NAME BINARY
  cp -r "$folder" "$work/$1"
  find "$work/$1" -name 'PDF发票信息-*.xls' -delete
  set +e
  "$2" "$work/$1" </dev/null >"$work/$1.out" 2>&1
  echo "exit status $?" >>"$work/$1.out"
  set -e
  sed -i -e "s#$work/$1#FOLDER#g" -e 's/[0-9]\{14\}/TIMESTAMP/g' "$work/$1.out"
}
run old "$old"
run new "$new"

status=0
diff -u "$work/old.out" "$work/new.out" || status=1
old_reports=("$work"/old/PDF发票信息-*.xls)
new_reports=("$work"/new/PDF发票信息-*.xls)
if [[ -f ${old_reports[0]} || -f ${new_reports[0]} ]]; then
  cmp "${old_reports[0]}" "${new_reports[0]}" || status=1
fi
[[ $status -eq 0 ]] && echo same
exit $status
