#!/usr/bin/env bash
# Tests the Windows programs under Wine, in a fresh Wine prefix:
#  1. the GoogleTest suite (fapiao_tests.exe), once, in one process;
#  2. fapiao-inspect.exe prints, for every fixture and sample invoice, the
#     same text as the Linux build (line ends aside);
#  3. fapiao.exe on a copy of examples/ writes a report whose cells equal
#     the Linux build's (sub-folder separators aside) and prints the same
#     totals;
#  4. fapiao.exe --xlsx on another copy writes an .xlsx report with the same
#     cells as the Linux build's .xls.
# Needs the Linux build in build/ (scripts/test.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if ! command -v wine >/dev/null; then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    wine wine64
fi
bash scripts/build-windows.sh --tests
[[ -x build/fapiao && -x build/fapiao-inspect ]] ||
  { echo "test-windows: the Linux build (build/) is missing; run scripts/test.sh" >&2; exit 1; }

work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/wine LANG=C.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe="
started=$SECONDS
wine wineboot --init >/dev/null 2>&1 || true
# One Wine server for all the runs below, instead of one started (and the
# prefix checked) for every program: once wineboot's has gone, a lasting one.
wineserver -w || true
wineserver -p || true
echo "test-windows: Wine prefix ready ($((SECONDS - started)) s)"
failures=0

# 1. The unit and file tests.
started=$SECONDS
if (cd build-windows/tests && wine ./fapiao_tests.exe --gtest_brief=1 >"$work/gtest.out" 2>&1); then
  tail -n 3 "$work/gtest.out"
else
  grep -E '^\[  FAILED  \]|Failure|error' "$work/gtest.out" | head -n 60
  failures=$((failures + 1))
fi
echo "test-windows: fapiao_tests.exe ($((SECONDS - started)) s)"

# 2. What fapiao-inspect sees, file by file.
# Text recognition does not work in the Windows build yet (docs/windows.md):
# pages that are pictures are compared on Linux only.
skip_scans=(-not -path 'tests/fixtures/scans/*' -not -path 'tests/fixtures/pdf/image_only.pdf'
  -not -path 'tests/fixtures/pdf/graphics.pdf' -not -path 'tests/fixtures/seeds/image_only.pdf')
started=$SECONDS
count=0
differ=0
while IFS= read -r -d '' file; do
  for mode in text json; do
    extra=()
    [[ $mode == json ]] && { [[ $file == *.pdf ]] || continue; extra=(--json); }
    set +e
    build/fapiao-inspect "$file" "${extra[@]}" >"$work/linux.out" 2>&1
    echo "exit $?" >>"$work/linux.out"
    wine build-windows/fapiao-inspect.exe "$file" "${extra[@]}" 2>&1 | tr -d '\r' >"$work/wine.out"
    echo "exit ${PIPESTATUS[0]}" >>"$work/wine.out"
    set -e
    count=$((count + 1))
    if ! cmp -s "$work/linux.out" "$work/wine.out"; then
      differ=$((differ + 1))
      echo "test-windows: fapiao-inspect differs on $file ($mode)"
      diff "$work/linux.out" "$work/wine.out" | head -n 10
    fi
  done
done < <(find tests/fixtures examples -type f \( -name '*.pdf' -o -name '*.ofd' \) "${skip_scans[@]}" \
  -print0 | sort -z)
echo "test-windows: fapiao-inspect: $((count - differ)) of $count outputs equal" \
  "($((SECONDS - started)) s)"
((differ == 0)) || failures=$((failures + 1))

# 3. A whole run on the sample folder.
for side in linux windows; do
  cp -r examples "$work/$side"
  find "$work/$side" -name 'PDF发票信息-*.xls' -delete
done
build/fapiao "$work/linux" </dev/null >"$work/linux-run.out" 2>&1
wine build-windows/fapiao.exe "$work/windows" </dev/null 2>&1 | tr -d '\r' >"$work/windows-run.out"
linux_report=("$work"/linux/PDF发票信息-*.xls)
windows_report=("$work"/windows/PDF发票信息-*.xls)
if [[ -f ${windows_report[0]} ]] &&
  /usr/bin/python3 tools/compare_report_cells.py "${linux_report[0]}" "${windows_report[0]}" \
    --map-separators; then
  :
else
  echo "test-windows: the report of fapiao.exe differs from Linux's"
  failures=$((failures + 1))
fi
totals() { grep -F "'----汇总'" "$1" | tr '\\' '/'; }
if [[ "$(totals "$work/linux-run.out")" != "$(totals "$work/windows-run.out")" ||
  -z "$(totals "$work/linux-run.out")" ]]; then
  echo "test-windows: totals differ:"
  totals "$work/linux-run.out"
  totals "$work/windows-run.out"
  failures=$((failures + 1))
fi

# 4. The same run as .xlsx.
cp -r examples "$work/windows-xlsx"
find "$work/windows-xlsx" -name 'PDF发票信息-*.xls*' -delete
wine build-windows/fapiao.exe --xlsx "$work/windows-xlsx" </dev/null >/dev/null 2>&1 || true
xlsx_report=("$work"/windows-xlsx/PDF发票信息-*.xlsx)
if [[ -f ${xlsx_report[0]} ]] &&
  /usr/bin/python3 tools/compare_xlsx_xls.py "${linux_report[0]}" "${xlsx_report[0]}" \
    --map-separators; then
  :
else
  echo "test-windows: the .xlsx report of fapiao.exe differs from Linux's .xls"
  failures=$((failures + 1))
fi

((failures == 0)) && echo "test-windows: all passed" || echo "test-windows: $failures check(s) failed"
exit $((failures > 0))
