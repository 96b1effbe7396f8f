#!/usr/bin/python3
"""Compares two .xls workbooks cell by cell with python3-xlrd: every sheet,
every cell's type, value and format index, and the streams of the compound
file (python3-olefile) other than Workbook, byte for byte.

    compare_report_cells.py A.xls B.xls [--map-separators]

--map-separators reads backslashes in text cells of B as slashes (a report
written on Windows names sub-folders with backslashes). Prints "same cells"
and exits 0, or lists the differences and exits 1.
"""
import sys

import olefile
import xlrd


def cells(path, map_separators):
    book = xlrd.open_workbook(path, formatting_info=True)
    out = {}
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                value = cell.value
                if map_separators and cell.ctype == xlrd.XL_CELL_TEXT:
                    value = value.replace("\\", "/")
                out[(sheet.name, r, c)] = (cell.ctype, value, sheet.cell_xf_index(r, c))
    return out


def streams(path):
    ole = olefile.OleFileIO(path)
    return {"/".join(e): ole.openstream(e).read() for e in ole.listdir() if e != ["Workbook"]}


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    map_separators = "--map-separators" in sys.argv
    a, b = cells(args[0], False), cells(args[1], map_separators)
    diffs = []
    for key in sorted(set(a) | set(b)):
        if a.get(key) != b.get(key):
            diffs.append("%s: %r != %r" % (key, a.get(key), b.get(key)))
    sa, sb = streams(args[0]), streams(args[1])
    if sa != sb:
        diffs.append("other streams differ: %r / %r" % (sorted(sa), sorted(sb)))
    for d in diffs[:40]:
        print(d)
    if diffs:
        print("%d difference(s)" % len(diffs))
        return 1
    print("same cells (%d)" % len(a))
    return 0


if __name__ == "__main__":
    sys.exit(main())
