#!/usr/bin/env bash
# Maintainer check, not run in CI: writes a report of 1,000 rows of Chinese
# text with multi-line goods cells, has LibreOffice Calc convert it to CSV,
# and compares every value with what was written.
#
# Needs LibreOffice (apt-get install libreoffice-calc-nogui); build/ must
# hold a build of the project (bash scripts/test.sh makes one).
#
#   bash tools/check_xls_libreoffice.sh [ROWS]
set -euo pipefail
cd "$(dirname "$0")/.."
rows=${1:-1000}
command -v libreoffice >/dev/null || { echo "libreoffice is not installed" >&2; exit 2; }
cmake --build build -j2 --target report_samples >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/tests/report_samples "$work" . "$rows"
libreoffice --headless -env:UserInstallation="file://$work/profile" \
  --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir "$work" "$work/rows.xls" >/dev/null 2>&1
/usr/bin/python3 - "$work/rows.csv" "$rows" <<'PY'
import csv, math, sys
sys.path.insert(0, "tests/report")
from check_report_workbooks import TITLES, big_records, expected_cell, TEXT, NUMBER

path, n = sys.argv[1], int(sys.argv[2])
with open(path, newline="", encoding="utf-8") as f:
    table = list(csv.reader(f))
header = table[0]
assert [TITLES.get(t) for t in header] and all(t in TITLES for t in header), "header changed"
bad = 0
for r, record in enumerate(big_records(n), start=1):
    row = table[r] + [""] * (len(header) - len(table[r]))
    for c, title in enumerate(header):
        ctype, value = expected_cell(record, TITLES[title])
        got = row[c]
        if ctype == NUMBER:
            ok = got != "" and math.isclose(float(got), round(value, 2))
        elif ctype == TEXT:
            ok = got == value
        else:
            ok = got == ""
        if not ok:
            bad += 1
            if bad <= 10:
                print("row %d %s: LibreOffice shows %r, written %r" % (r, title, got[:60], str(value)[:60]))
extra = [row for row in table[n + 1:] if any(row)]
print("LibreOffice: %d rows x %d columns compared, %d differences, %d extra rows"
      % (n, len(header), bad, len(extra)))
sys.exit(1 if bad or extra or len(table) < n + 1 else 0)
PY
