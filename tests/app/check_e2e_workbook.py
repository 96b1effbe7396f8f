#!/usr/bin/python3
"""End to end: runs the built program on a copy of the sample folder
examples/ and reads the report workbook back with python3-xlrd.

    check_e2e_workbook.py FAPIAO_BIN SOURCE_ROOT WORK_DIR

Checks one row per invoice file under the template's header, file names and
types, every written cell in the format of the template's row 1, amounts as
number cells whose sum is the grand total the program printed, and goods
cells in the goods cell layout.
"""
import glob
import io
import math
import os
import re
import shutil
import subprocess
import sys

import xlrd


def main():
    binary, root, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    folder = os.path.join(work, "examples")
    # A report left in examples/ by the sample command is not part of the
    # sample folder.
    shutil.copytree(os.path.join(root, "examples"), folder,
                    ignore=shutil.ignore_patterns("PDF发票信息-*.xls"))
    run = subprocess.run([binary, folder], stdin=subprocess.DEVNULL, capture_output=True)
    out = run.stdout.decode("utf-8", "replace")
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    check(run.returncode == 0, "exit status %d: %s" % (run.returncode, run.stderr[-300:]))
    reports = glob.glob(os.path.join(folder, "PDF发票信息-" + "[0-9]" * 14 + ".xls"))
    check(len(reports) == 1, "reports written: %r" % reports)
    if not reports:
        return report(failures)

    invoices = {}
    for dirpath, _dirs, files in os.walk(folder):
        for name in files:
            ext = os.path.splitext(name)[1].lower()
            if ext in (".pdf", ".ofd"):
                rel = os.path.relpath(os.path.join(dirpath, name), folder).replace(os.sep, "/")
                invoices[rel] = ext[1:].upper()

    log = io.StringIO()
    book = xlrd.open_workbook(reports[0], formatting_info=True, logfile=log, verbosity=1)
    check("NOTE ***" not in log.getvalue(), "xlrd: " + log.getvalue())
    template = xlrd.open_workbook(os.path.join(os.path.dirname(binary), "res", "Invoice.xls"),
                                  formatting_info=True).sheet_by_name("发票信息")
    sheet = book.sheet_by_name("发票信息")
    header = template.row_values(0)
    check(sheet.row_values(0) == header, "header row changed")
    check(sheet.nrows == len(invoices) + 1, "%d rows for %d files" % (sheet.nrows - 1, len(invoices)))
    col = {title: c for c, title in enumerate(header)}

    names, total = {}, 0.0
    for r in range(1, sheet.nrows):
        for c in range(len(header)):
            check(sheet.cell_xf_index(r, c) == template.cell_xf_index(1, c),
                  "row %d column %d: XF %d, template row 1 has %d"
                  % (r, c, sheet.cell_xf_index(r, c), template.cell_xf_index(1, c)))
        name = sheet.cell_value(r, col["文件名"]).replace("\\", "/")
        names[name] = sheet.cell_value(r, col["文件类型"])
        amount = sheet.cell(r, col["价税合计"])
        check(amount.ctype == xlrd.XL_CELL_NUMBER, "row %d: 价税合计 is not a number cell" % r)
        if amount.ctype == xlrd.XL_CELL_NUMBER:
            total += amount.value
        goods = sheet.cell_value(r, col["货物清单"])
        check(goods.startswith("ψ") and goods.endswith("\n") and goods.count("ψ") % 9 == 0,
              "row %d: goods cell %r" % (r, goods[:40]))
    check(names == invoices, "file names and types %r, files %r" % (names, invoices))

    printed = re.search(r"'----汇总': ([-0-9.e+]+)", out)
    check(printed is not None, "no grand total printed")
    if printed:
        check(math.isclose(float(printed.group(1)), total, rel_tol=1e-12),
              "printed total %s, workbook sums to %r" % (printed.group(1), total))
    return report(failures)


def report(failures):
    for f in failures:
        print("FAIL:", f)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
