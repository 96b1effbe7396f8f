#!/usr/bin/python3
"""End to end for fully digital invoices: runs the built program on a folder
of the digital fixtures (XML files in the folder itself, OFD files in a
sub-folder, one XML file that is no invoice) and reads the report back with
python3-xlrd.

    check_digital_workbook.py FAPIAO_BIN FIXTURES_DIR WORK_DIR
"""
import glob
import os
import shutil
import subprocess
import sys

import xlrd

# file -> (文件类型, 发票标题 or its start, 价税合计, 税额合计)
EXPECTED = {
    "full.xml": ("XML", "电子发票（普通发票）", 121.64, 8.64),
    "reordered.XML": ("XML", "电子发票（增值税专用发票）", 44.66, 0.66),
    "bom_no_declaration.xml": ("XML", "电子发票（普通发票）", 431.14, "***"),
    "utf16.xml": ("XML", "电子发票（普通发票）", 121.64, 8.64),
    "minimal.xml": ("XML", "电子发票（增值税专用发票）", "", ""),
    "no_number.xml": ("XML", "数电票解析失败：未找到发票号码", 1.0, 0.0),
    "cut.xml": ("XML", "数电票解析失败：XML文件不完整或格式错误", "", ""),
    "sub/tags_template.ofd": ("OFD", "电子发票（增值税专用发票）", 4449.0, 251.83),
    "sub/tags_in_page.ofd": ("OFD", "电子发票（普通发票）", 264.0, 2.61),
    "sub/damaged_template.ofd": ("OFD", "电子发票（增值税专用发票）", "", ""),
    "sub/no_tags.ofd": ("OFD", "电子发票（普通发票）", 4449.0, 251.83),
    # The same invoice, its title re-saved with ASCII parentheses.
    "sub/ascii_title.ofd": ("OFD", "电子发票（普通发票）", 4449.0, 251.83),
    # A railway ticket without its data: the railway reader reads its printed title.
    "sub/railway.ofd": ("OFD", "电子发票（铁路电子客票）", "", ""),
    "sub/with_attachment.ofd": ("OFD", "电子发票（增值税专用发票）", "", ""),
}
TOTALS = "{'----汇总': 14331.08, '----根目录': 720.08, 'sub': 13611.0}"


def main():
    binary, fixtures, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    folder = os.path.join(work, "digital")
    shutil.copytree(os.path.join(fixtures, "digital_xml"), folder)
    shutil.copytree(os.path.join(fixtures, "digital_ofd"), os.path.join(folder, "sub"))
    run = subprocess.run([binary, folder], stdin=subprocess.DEVNULL, capture_output=True)
    out = run.stdout.decode("utf-8", "replace")
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    check(run.returncode == 0, "exit status %d: %s" % (run.returncode, out[-300:]))
    check(TOTALS in out, "totals line missing: %s" % out[-300:])
    reports = glob.glob(os.path.join(folder, "PDF发票信息-" + "[0-9]" * 14 + ".xls"))
    check(len(reports) == 1, "reports written: %r" % reports)
    if reports:
        sheet = xlrd.open_workbook(reports[0]).sheet_by_name("发票信息")
        header = sheet.row_values(0)
        col = {title: header.index(title) for title in ("文件名", "文件类型", "发票标题", "价税合计", "税额合计")}
        rows = {}
        for r in range(1, sheet.nrows):
            rows[sheet.cell_value(r, col["文件名"]).replace("\\", "/")] = r
        check(sorted(rows) == sorted(EXPECTED), "rows: %r" % sorted(rows))
        for name, (kind, title, total, tax) in EXPECTED.items():
            if name not in rows:
                continue
            r = rows[name]
            check(sheet.cell_value(r, col["文件类型"]) == kind, "%s: type" % name)
            check(sheet.cell_value(r, col["发票标题"]).startswith(title),
                  "%s: title %r" % (name, sheet.cell_value(r, col["发票标题"])))
            for key, want in (("价税合计", total), ("税额合计", tax)):
                cell = sheet.cell(r, col[key])
                if isinstance(want, float):
                    check(cell.ctype == xlrd.XL_CELL_NUMBER and abs(cell.value - want) < 1e-9,
                          "%s: %s %r" % (name, key, cell))
                else:
                    check(cell.ctype in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_EMPTY) and cell.value == want,
                          "%s: %s %r" % (name, key, cell))
    for f in failures:
        print("FAIL:", f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
