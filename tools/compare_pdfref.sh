#!/usr/bin/env bash
# Developer check (not CI): compares what fapiao-inspect --json reads from each
# PDF with the independent pdfminer reference in /work/shared/tools/pdfref.
#   tools/compare_pdfref.sh [PDF or folder ...]
# Defaults to every PDF of /work/shared/corpus and of tests/fixtures. Builds
# build/ if needed; keeps its work files in ${WORK:-/tmp/fapiao-pdfref}.
# Prints compare.py's summary per file, then totals over all files.
set -euo pipefail
cd "$(dirname "$0")/.."
ref_tools=/work/shared/tools/pdfref
py=/usr/bin/python3
work=${WORK:-/tmp/fapiao-pdfref}
mkdir -p "$work/cmaps" "$work/json"

if [[ ! -f $work/cmaps/GBK-EUC-H.pickle.gz ]]; then
  "$py" "$ref_tools/make_pdfminer_cmaps.py" "$work/cmaps"
fi
[[ -x build/fapiao-inspect ]] || { cmake -S . -B build >/dev/null && cmake --build build -j2 --target fapiao-inspect; }

targets=("$@")
((${#targets[@]})) || targets=(/work/shared/corpus tests/fixtures)
mapfile -d '' files < <(find "${targets[@]}" -type f -iname '*.pdf' -print0 | sort -z)

summary=$work/summary.txt
: >"$summary"
for f in "${files[@]}"; do
  key=$(printf '%s' "$f" | md5sum | cut -c1-12)
  ref=$work/json/$key.ref.json test=$work/json/$key.test.json
  echo "== $f"
  if ! CMAP_PATH=$work/cmaps "$py" "$ref_tools/ref_pdfminer.py" "$f" >"$ref" 2>/dev/null; then
    echo "  reference cannot read it"; continue
  fi
  if ! build/fapiao-inspect "$f" --json >"$test" 2>"$work/err.txt"; then
    echo "  fapiao-inspect: $(cat "$work/err.txt")"; continue
  fi
  "$py" "$ref_tools/compare.py" "$ref" "$test" --verbose
  "$py" - "$ref" "$test" >>"$summary" <<'PY'
import json, sys
sys.path.insert(0, "/work/shared/tools/pdfref")
from compare import compare  # noqa: E402
ref, test = (json.load(open(p)) for p in sys.argv[1:3])
# characters matched by text and nearest box, as compare.py does
from collections import defaultdict
pool = defaultdict(list)
for j, c in enumerate(test["chars"]):
    pool[c["text"]].append(j)
used, within001, within01 = set(), 0, 0
for a in ref["chars"]:
    best, bd = None, 1e9
    for j in pool.get(a["text"], []):
        if j in used:
            continue
        d = max(abs(a[k] - test["chars"][j][k]) for k in ("x0", "y0", "x1", "y1"))
        if d < bd:
            best, bd = j, d
    if best is not None and bd <= 5:
        used.add(best)
        within001 += bd <= 0.01
        within01 += bd <= 0.1
same = all(len(ref[k]) == len(test[k]) for k in ("lines", "rects", "curves", "edges"))
print(len(ref["chars"]), within001, within01, int(same))
PY
done

awk '{n+=$1; a+=$2; b+=$3; s+=$4; f++}
     END {if (n) printf "\nfiles %d; reference chars %d; within 0.01 pt %d (%.3f%%); within 0.1 pt %d (%.3f%%); files with the same shape counts %d\n", f, n, a, 100*a/n, b, 100*b/n, s}' "$summary"
