#!/usr/bin/env bash
# Maintainer check, not run in CI: runs build/fapiao on a copy of examples/,
# has LibreOffice Calc convert the report to a flat OpenDocument file and
# reads back what a run adds: the columns 重复 and 核对, the height of every
# data row (chosen where it holds several lines), and the sheet 汇总 with its
# number cells.
#
# Needs LibreOffice (apt-get install libreoffice-calc-nogui) and a build in
# build/ (bash scripts/test.sh makes one).
#
#   bash tools/check_report_libreoffice.sh
set -euo pipefail
cd "$(dirname "$0")/.."
command -v libreoffice >/dev/null || { echo "libreoffice is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r examples "$work/examples"
find "$work/examples" -name 'PDF发票信息-*.xls' -delete
build/fapiao -y "$work/examples" >/dev/null 2>&1
report=$(ls "$work"/examples/PDF发票信息-*.xls)
cp "$report" "$work/report.xls"
libreoffice --headless -env:UserInstallation="file://$work/profile" \
  --convert-to fods --outdir "$work" "$work/report.xls" >/dev/null 2>&1
/usr/bin/python3 - "$work/report.fods" <<'PY'
import re, sys
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}
T = "{%s}" % NS["table"]
root = ET.parse(sys.argv[1]).getroot()
row_styles = {}
for st in root.iter("{%s}style" % NS["style"]):
    props = st.find("style:table-row-properties", NS)
    if props is not None:
        row_styles[st.get("{%s}name" % NS["style"])] = props.attrib

def length_pt(text):
    value, unit = float(re.match(r"[0-9.]+", text).group()), re.search(r"[a-z]+$", text).group()
    return value * {"in": 72, "cm": 72 / 2.54, "mm": 72 / 25.4, "pt": 1}[unit]

def rows_of(table):
    for row in table.iter(T + "table-row"):
        repeat = int(row.get(T + "number-rows-repeated", "1"))
        cells = []
        for cell in row.findall(T + "table-cell"):
            n = int(cell.get(T + "number-columns-repeated", "1"))
            text = "\n".join("".join(p.itertext()) for p in cell.findall("text:p", NS))
            kind = cell.get("{%s}value-type" % NS["office"])
            value = cell.get("{%s}value" % NS["office"])
            cells += [(kind, value, text)] * min(n, 64)
        for _ in range(min(repeat, 2)):
            yield row.get(T + "style-name"), cells

tables = {t.get(T + "name"): t for t in root.iter(T + "table")}
failures = []
if list(tables)[:2] != ["发票信息", "汇总"]:
    failures.append("sheets: %r" % list(tables))
rows = list(rows_of(tables["发票信息"]))
header = [c[2] for c in rows[0][1]]
col_dup, col_chk = header.index("重复"), header.index("核对")
data = [r for r in rows[1:] if any(c[2] for c in r[1])]
print("data rows:", len(data))
for style, cells in data:
    props = row_styles.get(style, {})
    lines = max(len(c[2].rstrip("\n").split("\n")) for c in cells)  # a closing line feed opens no line
    height = length_pt(props.get("{%s}row-height" % NS["style"], "0pt"))
    optimal = props.get("{%s}use-optimal-row-height" % NS["style"])
    print("  %-22s %2d lines  %6.2f pt  optimal=%s  重复=%r 核对=%r" % (
        cells[0][2], lines, height, optimal, cells[col_dup][2], cells[col_chk][2]))
    # Several lines: chosen, 16 pt a line and 2 for the margins; one line is
    # left unchosen at 18 pt (LibreOffice keeps the stored height).
    if lines > 1 and optimal != "false":
        failures.append("%s: height not kept as chosen" % cells[0][2])
    if abs(height - (lines * 16 + 2)) > 0.6:
        failures.append("%s: %.2f pt for %d lines" % (cells[0][2], height, lines))
dups = {cells[0][2]: cells[col_dup][2] for _, cells in data}
if dups.get("餐饮发票.pdf") != "示例发票.pdf" or sum(1 for v in dups.values() if v) != 1:
    failures.append("重复: %r" % dups)
if any(cells[col_chk][2] != "一致" for _, cells in data):
    failures.append("核对 not all 一致")
summary = [[(k, v, t) for k, v, t in cells[:6]] for _, cells in rows_of(tables["汇总"]) if cells and cells[0][2]]
print("汇总:")
for row in summary:
    print("  ", [v if k == "float" else t for k, v, t in row])
expected = [("----根目录", "2", "1", "247.26", "18.14", "265.4"), ("2021", "2", "0", "800", "69", "869"),
            ("差旅", "1", "0", "44", "1.32", "45.32"), ("----汇总", "5", "1", "1091.26", "88.46", "1179.72")]
got = [tuple([row[0][2]] + [v for k, v, t in row[1:]]) for row in summary[1:]]
if got != expected or any(k != "float" for row in summary[1:] for k, v, t in row[1:]):
    failures.append("汇总: %r" % got)
for f in failures:
    print("FAIL:", f)
print("ok" if not failures else "%d failures" % len(failures))
sys.exit(1 if failures else 0)
PY
