#!/usr/bin/python3
"""Compares an .xlsx report (read with python3-openpyxl) with the .xls report
of the same run (read with python3-xlrd): the same sheets in the same order,
and in each the same cells — type (text / number / blank), value, font,
bold, number format, alignment, wrapping, borders — the same row heights
and the same column widths.

    compare_xlsx_xls.py REPORT.xls REPORT.xlsx [--map-separators]

--map-separators reads backslashes in text cells of the .xlsx as slashes (a
report written on Windows names sub-folders with backslashes).

Prints "same cells (N)" and exits 0, or lists the differences and exits 1.
"""
import sys

import datetime
import re

import openpyxl
import xlrd
from openpyxl.styles.numbers import BUILTIN_FORMATS
from openpyxl.utils.datetime import to_excel

# Excel's border line styles by their code, as openpyxl names them.
BORDERS = [None, "thin", "medium", "dashed", "dotted", "thick", "double", "hair",
           "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot",
           "slantDashDot"]
HORIZONTAL = [None, "left", "center", "right", "fill", "justify", "centerContinuous",
              "distributed"]
VERTICAL = ["top", "center", None, "justify", "distributed"]


def xls_cells(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    sheets = []
    for sheet in book.sheets():
        cells = {}
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                xf = book.xf_list[sheet.cell_xf_index(r, c)]
                font = book.font_list[xf.font_index]
                # A date is a number under a date format.
                kind = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
                        xlrd.XL_CELL_DATE: "number", xlrd.XL_CELL_BLANK: "blank"}.get(cell.ctype, "other")
                value = cell.value if kind != "blank" else None
                b = xf.border
                # Built-in formats have no code in either file: each reader
                # spells them its own way.
                code = BUILTIN_FORMATS.get(xf.format_key, book.format_map[xf.format_key].format_str)
                cells[(r, c)] = (kind, value, font.name, font.height / 20, font.weight >= 700, code,
                                 HORIZONTAL[xf.alignment.hor_align],
                                 VERTICAL[xf.alignment.vert_align],
                                 bool(xf.alignment.text_wrapped),
                                 tuple(BORDERS[s] for s in (b.left_line_style, b.right_line_style,
                                                            b.top_line_style, b.bottom_line_style)))
        heights = {r: info.height / 20 for r, info in sheet.rowinfo_map.items()
                   if r < sheet.nrows and info.height_mismatch}
        widths = {c: info.width / 256 for c, info in sheet.colinfo_map.items() if c < sheet.ncols}
        sheets.append((sheet.name, cells, heights, widths))
    return sheets


def unescape(text):
    """The text a reader shows for a cell: "_xHHHH_" stands for the character
    HHHH (openpyxl leaves it in inline strings)."""
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), text)


def xlsx_cells(path, map_separators=False):
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None and not cell.has_style:
                    continue
                value = cell.value
                if isinstance(value, datetime.datetime):
                    # A number under a date format: the reader gives the day.
                    value = to_excel(value)
                if value is None:
                    kind = "blank"
                elif isinstance(value, str):
                    kind = "text"
                    value = unescape(value)
                    if map_separators:
                        value = value.replace("\\", "/")
                elif isinstance(value, (int, float)) and not isinstance(value, bool):
                    kind = "number"
                    value = float(value)
                else:
                    kind = "other"
                b = cell.border
                cells[(cell.row - 1, cell.column - 1)] = (
                    kind, value, cell.font.name, cell.font.sz, bool(cell.font.b),
                    cell.number_format, cell.alignment.horizontal, cell.alignment.vertical,
                    bool(cell.alignment.wrap_text),
                    tuple(s.style for s in (b.left, b.right, b.top, b.bottom)))
        heights = {r - 1: d.height for r, d in sheet.row_dimensions.items()
                   if d.customHeight and d.height is not None}
        widths = {}
        for letter, d in sheet.column_dimensions.items():
            if d.width is None or not d.customWidth:
                continue
            for c in range(d.min, d.max + 1):
                widths[c - 1] = d.width
        sheets.append((sheet.title, cells, heights, widths))
    return sheets


def differences(a, b):
    """What differs between xls_cells() and xlsx_cells() of two reports."""
    diffs = []
    if [s[0] for s in a] != [s[0] for s in b]:
        diffs.append("sheets: %r != %r" % ([s[0] for s in a], [s[0] for s in b]))
    for (name, ca, ha, wa), (_, cb, hb, wb) in zip(a, b):
        for key in sorted(set(ca) | set(cb)):
            if ca.get(key) != cb.get(key):
                diffs.append("%s %s: %r != %r" % (name, key, ca.get(key), cb.get(key)))
        for r in sorted(set(ha) | set(hb)):
            if ha.get(r) is None or hb.get(r) is None or abs(ha[r] - hb[r]) > 0.01:
                diffs.append("%s row %d height: %r != %r" % (name, r, ha.get(r), hb.get(r)))
        for c in sorted(set(wa) | set(wb)):
            # Both formats store the width with the cell padding included.
            if wa.get(c) is None or wb.get(c) is None or abs(wb[c] - wa[c]) > 0.01:
                diffs.append("%s column %d width: %r != %r" % (name, c, wa.get(c), wb.get(c)))
    return diffs


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    a, b = xls_cells(args[0]), xlsx_cells(args[1], "--map-separators" in sys.argv)
    diffs = differences(a, b)
    count = sum(len(s[1]) for s in a)
    for d in diffs[:40]:
        print(d)
    if diffs:
        print("%d difference(s)" % len(diffs))
        return 1
    print("same cells (%d)" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
