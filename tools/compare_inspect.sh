#!/usr/bin/env bash
# Runs two builds of fapiao-inspect on every PDF, OFD and XML file under the
# given folders and compares their output (text and --json) and exit status
# byte for byte. For a change that must not change what a reader sees:
#
#   tools/compare_inspect.sh OLD/fapiao-inspect NEW/fapiao-inspect [FOLDER ...]
#
# FOLDER defaults to examples/ and tests/fixtures/. Prints the number of
# files compared and each file that differs; exits 1 when one does.
set -uo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
(($#)) || set -- "$(dirname "$0")/../examples" "$(dirname "$0")/../tests/fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count=0 differ=0
while IFS= read -r -d '' f; do
  for opts in "" "--json"; do
    for side in old new; do
      bin=$old; [[ $side == new ]] && bin=$new
      # shellcheck disable=SC2086
      (ulimit -v 8000000 && timeout 120 "$bin" "$f" $opts </dev/null >"$work/$side" 2>&1; echo "exit status $?" >>"$work/$side")
    done
    if ! cmp -s "$work/old" "$work/new"; then
      echo "differs: $f $opts"
      diff "$work/old" "$work/new" | head -5
      differ=$((differ + 1))
    fi
  done
  count=$((count + 1))
done < <(find "$@" -type f \( -iname '*.pdf' -o -iname '*.ofd' -o -iname '*.xml' \) -print0 | sort -z)
echo "$count files compared, $differ outputs differ"
((differ == 0))
