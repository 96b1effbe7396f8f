#!/usr/bin/python3
"""Reads the report workbooks that report_samples writes back with
python3-xlrd and python3-olefile, independent readers, and checks every
written cell's value, type and format index against the template's format
row, and that everything else of the template survived.

    check_report_workbooks.py REPORT_SAMPLES OUT_DIR SOURCE_ROOT

The records below are the ones report_samples/main.cpp builds.
"""
import io
import math
import os
import re
import shutil
import struct
import subprocess
import sys

import olefile
import xlrd

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "tools"))
import catalogue  # noqa: E402  (the field catalogue, from src/record/catalogue.tsv)

GOODS_KEYS = catalogue.GOODS_KEYS
# The fields, and the run's own columns (duplicate of, checks) that the
# shipped template ends with.
TITLES = dict(catalogue.KEY_OF_TITLE, **{"重复": "DuplicateOf", "核对": "Checks"})
AMOUNTS = set(catalogue.AMOUNTS)
EMPTY, TEXT, NUMBER, BLANK = xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_BLANK

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def basic_records():
    goods = [
        {"orderNo": 1, "Item": "*信息技术服务*软件", "Quantity": "1", "Amount": "100.00",
         "TaxScheme": "13%", "TaxAmount": "13.00"},
        {"orderNo": 2, "Item": "办公用品", "Specification": "A4"},
    ]
    return [
        {"fileName": "2020\\发票一.pdf", "fileType": "PDF", "headline": "上海增值税电子普通发票",
         "InvoiceCode": "031001900111", "InvoiceNo": "01234567", "IssueDate": "2020年08月15日",
         "TaxControlCode": ["03*<8+6-/<4>2*>", "<>+-9/1*<3", "/+>9-1"],
         "BuyerName": "Café Zürich 有限公司", "SellerName": "签名😀测试",
         "TaxInclusiveTotalAmount": "113.00", "TaxTotalAmount": "***",
         "TaxExclusiveTotalAmount": "", "Note": "第一行\n第二行", "GoodsInfos": goods},
        {"fileName": "损坏.pdf", "fileType": "PDF", "headline": "该文件不是增值税电子普通发票"},
        {"fileName": "inf.ofd", "fileType": "OFD", "TaxInclusiveTotalAmount": "inf",
         "TaxTotalAmount": "NaN", "TaxExclusiveTotalAmount": "-100.00", "GoodsInfos": None},
        {"fileName": "0.1.pdf", "TaxInclusiveTotalAmount": "0.1", "TaxTotalAmount": " 1e3 ",
         "Signature": "x" * 300, "GoodsInfos": []},
    ]


def long_records():
    return [
        {"fileName": "long.pdf", "GoodsInfos": [{"orderNo": 1, "Item": "长" * 20000}]},
        {"fileName": "limit.pdf", "Note": "a" * 32767},
        {"fileName": "emoji.pdf", "Note": "😀" * 16383},
        {"fileName": "mixed.pdf", "Note": "ab长" * 9000, "Signature": "é" * 20000},
    ]


def big_records(n):
    return [
        {"fileName": "%d\\发票%d.pdf" % (k // 1000, k), "fileType": "PDF",
         "Note": "备注" * 700 + str(k), "TaxInclusiveTotalAmount": "%d.25" % k,
         "GoodsInfos": [{"orderNo": i, "Item": "货物%d-%d" % (k, i), "Amount": "%d.50" % k}
                        for i in (1, 2, 3)]}
        for k in range(n)
    ]


def goods_text(goods):
    if not goods:
        goods = [{}]
    return "".join("".join("ψ" + str(line.get(k, "")) for k in GOODS_KEYS) + "\n" for line in goods)


def number_text(x):
    return "inf" if x == math.inf else "-inf" if x == -math.inf else "nan"


def expected_cell(record, key):
    """(ctype, value) of the cell a record's field becomes."""
    value = record.get(key, "")
    if key == "GoodsInfos":
        return TEXT, goods_text(value if isinstance(value, list) else None)
    # Only a plain decimal of a size an invoice can have becomes a number; any
    # other amount (nan, inf, exponents) stays as printed.
    if key in AMOUNTS and isinstance(value, str) and re.fullmatch(r"-?[0-9]+(\.[0-9]+)?", value.strip()):
        if abs(float(value.strip())) < 1e13:
            value = float(value.strip()) + 0.0
    if value is None or value == "":
        return BLANK, ""
    if isinstance(value, float):
        return (NUMBER, value) if math.isfinite(value) else (TEXT, number_text(value))
    if isinstance(value, list):
        return TEXT, "\n".join(value)
    return TEXT, value


def open_book(path):
    log = io.StringIO()
    book = xlrd.open_workbook(path, formatting_info=True, logfile=log, verbosity=1)
    notes = [line for line in log.getvalue().splitlines() if "NOTE ***" in line]
    check(not notes, "%s: xlrd notes %r" % (path, notes))
    return book


def cell_state(sheet, r, c):
    if r >= sheet.nrows or c >= sheet.ncols:
        return (EMPTY, "", None)
    cell = sheet.cell(r, c)
    return (cell.ctype, cell.value, cell.xf_index)


def check_records(name, out, template, records):
    sheet = out.sheet_by_name("发票信息")
    tsheet = template.sheet_by_name("发票信息")
    header = tsheet.row_values(0)
    check(sheet.row_values(0) == header, "%s: header row changed" % name)
    check(sheet.nrows >= len(records) + 1, "%s: %d rows for %d records" % (name, sheet.nrows, len(records)))
    for r, record in enumerate(records, start=1):
        for c, title in enumerate(header):
            ctype, value = expected_cell(record, TITLES[title])
            got = sheet.cell(r, c)
            want_xf = tsheet.cell_xf_index(1, c) if tsheet.nrows > 1 and c < tsheet.row_len(1) else None
            if got.ctype != ctype or got.value != value:
                check(False, "%s: cell (%d, %d) %s is %r %r, want %r %r" % (
                    name, r, c, title, got.ctype, str(got.value)[:60], ctype, str(value)[:60]))
            if want_xf is not None:
                check(got.xf_index == want_xf, "%s: cell (%d, %d) XF %d, want %d" % (
                    name, r, c, got.xf_index, want_xf))


def check_untouched(name, out, template, first_free_row, sheets=None):
    """Every sheet but the written rows is as the template had it."""
    for tsheet in template.sheets():
        if sheets is not None and tsheet.name not in sheets:
            continue
        sheet = out.sheet_by_name(tsheet.name)
        written = tsheet.name == "发票信息"
        for r in range(tsheet.nrows):
            if written and 1 <= r < first_free_row:
                continue
            for c in range(tsheet.ncols):
                check(cell_state(sheet, r, c) == cell_state(tsheet, r, c),
                      "%s: %s cell (%d, %d) changed: %r -> %r" % (
                          name, tsheet.name, r, c, cell_state(tsheet, r, c), cell_state(sheet, r, c)))
        check(sorted(sheet.merged_cells) == sorted(tsheet.merged_cells), "%s: merged cells changed" % name)
        widths = lambda s: {c: (i.width, i.xf_index) for c, i in s.colinfo_map.items()}
        check(widths(sheet) == widths(tsheet), "%s: column widths changed" % name)
    check(len(out.xf_list) == len(template.xf_list), "%s: XF records added or lost" % name)
    check(len(out.font_list) == len(template.font_list), "%s: fonts added or lost" % name)
    check(out.format_map.keys() == template.format_map.keys(), "%s: number formats changed" % name)


def workbook_records(path):
    """(type, size) of every record of the Workbook stream."""
    ole = olefile.OleFileIO(path)
    data = ole.openstream("Workbook").read()
    records, pos = [], 0
    while pos + 4 <= len(data):
        rtype, size = struct.unpack_from("<HH", data, pos)
        records.append((rtype, size, pos))
        pos += 4 + size
    return data, records


def check_structure(name, path):
    """Records within the size limit, SST followed by EXTSST, every
    BOUNDSHEET pointing at a BOF."""
    data, records = workbook_records(path)
    check(all(size <= 8224 for _t, size, _p in records), "%s: a record exceeds 8224 bytes" % name)
    types = [t for t, _s, _p in records]
    sst = types.index(0x00FC)
    after = sst + 1
    while types[after] == 0x003C:
        after += 1
    check(types[after] == 0x00FF, "%s: no EXTSST right after the SST" % name)
    for rtype, size, pos in records:
        if rtype == 0x0085:
            (offset,) = struct.unpack_from("<I", data, pos + 4)
            check(struct.unpack_from("<H", data, offset)[0] == 0x0809, "%s: BOUNDSHEET offset stale" % name)
    check(0x020B not in types, "%s: stale INDEX record" % name)
    return after - sst - 1  # CONTINUE records of the SST


def check_container(name, path):
    """olefile in strict mode (any defect it knows of raises) opens the
    container and reads every stream whole."""
    try:
        ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    except Exception as e:  # noqa: BLE001  (olefile raises several kinds)
        check(False, "%s: olefile strict mode refuses the container: %s" % (name, e))
        return
    for entry in ole.listdir():
        size = ole.get_size(entry)
        check(len(ole.openstream(entry).read()) == size, "%s: stream %r read short" % (name, entry))


def main():
    helper, out_dir, root = sys.argv[1:4]
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    subprocess.run([helper, out_dir, root], check=True)
    for f in sorted(os.listdir(out_dir)):
        if f.endswith(".xls"):
            check_container(f, os.path.join(out_dir, f))
    fixtures = os.path.join(root, "tests", "fixtures", "xls")
    template_path = os.path.join(root, "res", "Invoice.xls")
    template = open_book(template_path)
    p = lambda n: os.path.join(out_dir, n + ".xls")

    # No records: the copy is the template, Workbook stream byte for byte.
    empty = open_book(p("empty"))
    check_untouched("empty", empty, template, 1)
    check(olefile.OleFileIO(p("empty")).openstream("Workbook").read() ==
          olefile.OleFileIO(template_path).openstream("Workbook").read(), "empty: Workbook stream differs")

    basic = open_book(p("basic"))
    check_records("basic", basic, template, basic_records())
    check_untouched("basic", basic, template, 5)
    check_structure("basic", p("basic"))

    # A repeated title, sample values in row 1, template rows below the records.
    rows_template = open_book(os.path.join(fixtures, "rows_below", "res", "Invoice.xls"))
    rows = open_book(p("rows_below"))
    check_records("rows_below", rows, rows_template, basic_records()[:3])
    check_untouched("rows_below", rows, rows_template, 4)
    sheet = rows.sheet_by_name("发票信息")
    check(sheet.cell_value(1, 0) == sheet.cell_value(1, 3) == "2020\\发票一.pdf",
          "rows_below: repeated title lacks the same value")
    check_structure("rows_below", p("rows_below"))

    # Long texts: several CONTINUE records, cuts between surrogates avoided.
    longs = open_book(p("long"))
    check_records("long", longs, template, long_records())
    continues = check_structure("long", p("long"))
    check(continues >= 8, "long: only %d CONTINUE records" % continues)

    # Over 7 MB: the container needs DIFAT sectors.
    check(os.path.getsize(p("big")) > 7 * 1024 * 1024, "big: not over 7 MB")
    big = open_book(p("big"))
    check_records("big", big, template, big_records(2500))
    check_structure("big", p("big"))

    # A Workbook stream under 4096 bytes lives in the mini stream; the cells
    # of a column without a format cell get the first cell XF.
    tiny_template = open_book(os.path.join(fixtures, "no_format_row", "res", "Invoice.xls"))
    check(olefile.OleFileIO(p("tiny")).get_size("Workbook") < 4096, "tiny: Workbook stream not small")
    tiny = open_book(p("tiny"))
    check_records("tiny", tiny, tiny_template, basic_records()[:1])
    default_xf = next(i for i, xf in enumerate(tiny.xf_list) if not xf.is_style)
    sheet = tiny.sheet_by_name("发票信息")
    check(all(sheet.cell_xf_index(1, c) == default_xf for c in range(2)), "tiny: default XF not used")

    # A template saved by LibreOffice: rich strings, EXTSST, summary streams.
    lo_path = os.path.join(fixtures, "libreoffice", "res", "Invoice.xls")
    lo_template = open_book(lo_path)
    lo = open_book(p("libreoffice"))
    check_records("libreoffice", lo, lo_template, basic_records())
    check_untouched("libreoffice", lo, lo_template, 5)
    check_structure("libreoffice", p("libreoffice"))
    src, dst = olefile.OleFileIO(lo_path), olefile.OleFileIO(p("libreoffice"))
    check(sorted(src.listdir()) == sorted(dst.listdir()), "libreoffice: streams lost")
    for stream in src.listdir():
        if stream != ["Workbook"]:
            check(src.openstream(stream).read() == dst.openstream(stream).read(),
                  "libreoffice: stream %r changed" % stream)

    for f in failures[:40]:
        print("FAIL:", f)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
