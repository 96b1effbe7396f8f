#!/usr/bin/python3
"""The .xlsx reports written by report_samples (argument "xlsx"), read back
with python3-openpyxl: each has the same cells, formats, row heights and
column widths as the .xls of the same records read with python3-xlrd
(tools/compare_xlsx_xls.py), and a sheet may hold more rows than an .xls.

    check_xlsx_reports.py REPORT_SAMPLES OUT_DIR SOURCE_ROOT
"""
import glob
import os
import shutil
import subprocess
import sys

import openpyxl

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def main():
    helper, out_dir, root = sys.argv[1:4]
    sys.path.insert(0, os.path.join(root, "tools"))
    import compare_xlsx_xls

    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    subprocess.run([helper, out_dir, root, "xlsx"], check=True)
    check(not glob.glob(os.path.join(out_dir, ".*")), "temporary files left: %r" % os.listdir(out_dir))

    names = sorted(os.path.basename(p)[:-5] for p in glob.glob(os.path.join(out_dir, "*.xlsx")))
    check(names == ["basic", "big", "dates", "empty", "libreoffice", "long", "many", "tiny"],
          "reports: %r" % names)
    for name in names:
        if name == "many":
            continue
        xls = compare_xlsx_xls.xls_cells(os.path.join(out_dir, name + ".xls"))
        xlsx = compare_xlsx_xls.xlsx_cells(os.path.join(out_dir, name + ".xlsx"))
        diffs = compare_xlsx_xls.differences(xls, xlsx)
        check(not diffs, "%s: %s" % (name, "; ".join(diffs[:5])))
        check(sum(len(s[1]) for s in xls) > 0, "%s: no cells" % name)

    # The issue date under a date format is a day number in both formats.
    dates = compare_xlsx_xls.xlsx_cells(os.path.join(out_dir, "dates.xlsx"))[0][1]
    check(dates.get((1, 1), ())[:2] == ("number", 44058.0), "dates: %r" % (dates.get((1, 1)),))

    # 70,000 rows: past the 65,536 an .xls sheet holds.
    book = openpyxl.load_workbook(os.path.join(out_dir, "many.xlsx"), read_only=True)
    check(book.sheetnames == ["发票信息", "汇总"], "many: sheets %r" % book.sheetnames)
    rows = list(book["发票信息"].iter_rows(values_only=True))
    check(len(rows) == 70001, "many: %d rows" % len(rows))
    check(rows[-1][0] == "发票69999.pdf" and rows[-1][22] == 69999.25,
          "many: last row %r" % (rows[-1][:3],))
    summary = list(book["汇总"].iter_rows(values_only=True))
    check(summary[-1][1] == 70000, "many: summary %r" % (summary[-1],))

    for f in failures[:40]:
        print("FAIL:", f)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
