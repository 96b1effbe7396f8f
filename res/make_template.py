#!/usr/bin/python3
"""Writes res/Invoice.xls, the template of the report workbook.

Row 0 of sheet "发票信息" holds the display titles of the 34 invoice fields
in catalogue order, then the run's own columns 重复 and 核对; row 1 holds the cell formats that every written row
receives (its cells are empty). Run with Debian's python3 (python3-xlwt):

    /usr/bin/python3 res/make_template.py

The output is byte-for-byte the same on every run.
"""
import os
import sys

import xlwt

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tools"))
import catalogue  # noqa: E402  (the field catalogue, from src/record/catalogue.tsv)

#   code   text format "@", wrapped: identifiers that must not turn into numbers
#   wrap   text format "@", wrapped: multi-line texts (security-code zone, goods)
#   amount number format "0.00"
#   text   general format

# A column's width counts the default font's "0" (Arial 10 pt, 5.56 pt wide).
# The cells' font is 11-point 宋体, whose Latin is narrow; where it is missing
# (LibreOffice, Gnumeric, WPS on most systems) the substitute's digits are up
# to 0.64 em and its capitals 0.70 em, so a code is measured in those: what
# fits there fits in 宋体 too.
ZERO_PT = 5.56
CELL_PT = 11.0
EM = {"digit": 0.64, "upper": 0.70, "lower": 0.60, "space": 0.32, "punct": 0.40, "math": 0.84,
      "wide": 1.0}
PADDING = 1.5  # the cell's margins and its border


def em_of(ch):
    if ch.isdigit():
        return EM["digit"]
    if ch == " ":
        return EM["space"]
    if ch in "+<>=":
        return EM["math"]
    if ord(ch) >= 0x2E80:
        return EM["wide"]
    if ch.isupper():
        return EM["upper"]
    if ch.islower():
        return EM["lower"]
    return EM["punct"]


def fit(*longest):
    """The width, in characters, that shows the longest value of its kind on one line."""
    widest = max(sum(em_of(ch) for ch in text) for text in longest)
    return int(-(-(widest * CELL_PT / ZERO_PT + PADDING) // 1))


# Column width in characters and kind of cell, by field key; the titles and
# their order come from the catalogue. Codes, numbers, dates and check codes
# are as wide as their longest form (the samples below); the texts keep a
# width a clerk can read and wrap where they are longer.
LAYOUT = {
    "fileName": (36, "text"),
    "fileType": (10, "text"),
    "headline": (34, "text"),
    # An OFD's document ID, e.g. 10000001A5F0C3E1B2D4.
    "DocID": (fit("10000001A5F0C3E1B2D4"), "code"),
    # 10 digits on older paper-form invoices, 12 on electronic ones.
    "InvoiceCode": (fit("011001900111"), "code"),
    # 8 digits, 20 on a fully digital invoice.
    "InvoiceNo": (fit("24442000000123456789"), "code"),
    "TypeCode": (14, "code"),
    "IssueDate": (fit("2020年07月20日"), "text"),
    # 20 digits, printed in groups of five.
    "InvoiceCheckCode": (fit("65431 82477 18471 14698", "12345678901234567890"), "code"),
    "MachineNo": (fit("661616310606"), "code"),
    # The security-code zone: four lines of 27 or 28 characters each (a line
    # read from the page may keep a gap or two).
    "TaxControlCode": (fit("0696/79+6663/1*8*04624057947", "+0+72243>6>- 817</15<*25<>707",
                           "<>+<>+<>+<>+<>+<>+<>+<>+<>+"), "wrap"),
    "BuyerName": (30, "text"),
    # 15, 18 (the unified social credit code) or 20 characters.
    "BuyerTaxID": (fit("91110108690017781B", "12345678901234567890"), "code"),
    "BuyerAddrTel": (34, "text"),
    "BuyerFinancialAccount": (34, "text"),
    "Tpvn": (16, "text"),
    "SellerName": (30, "text"),
    "SellerTaxID": (fit("91110108690017781B", "12345678901234567890"), "code"),
    "SellerAddrTel": (34, "text"),
    "SellerFinancialAccount": (34, "text"),
    "Issuea1": (18, "text"),
    "Issuea2": (18, "text"),
    "TaxInclusiveTotalAmount": (fit("-12345678.90"), "amount"),
    "Note": (30, "text"),
    "InvoiceClerk": (10, "text"),
    "Payee": (10, "text"),
    "Checker": (10, "text"),
    "TaxTotalAmount": (fit("-12345678.90"), "amount"),
    "TaxExclusiveTotalAmount": (fit("-12345678.90"), "amount"),
    # The QR code's text: kind, type, code, number, net amount, date, check
    # code and a digest, comma-separated.
    "GraphCode": (fit("01,10,044031900111,10000001,200.00,20210520,12345678901234567890,ABCD,"),
                  "code"),
    "InvoiceSIA1": (22, "text"),
    "InvoiceSIA2": (22, "text"),
    "Signature": (20, "text"),
    "GoodsInfos": (60, "wrap"),
}
assert set(LAYOUT) == set(catalogue.INVOICE_KEYS), "LAYOUT must name every catalogue field"
# The run's own columns after the fields: the earlier file an invoice repeats,
# and the result of the checks of its figures.
RUN_COLUMNS = [
    ("DuplicateOf", "重复", 30, "wrap"),
    ("Checks", "核对", 30, "wrap"),
]
COLUMNS = [(key, title) + LAYOUT[key] for key, title in catalogue.INVOICE_FIELDS] + RUN_COLUMNS

BORDERS = "borders: left thin, right thin, top thin, bottom thin;"
FONT = "font: name 宋体, height 220;"
HEADER = xlwt.easyxf(
    FONT.replace(";", ", bold on;") + BORDERS +
    "align: horiz center, vert center, wrap on;"
    "pattern: pattern solid, fore_colour gray25;")
FORMATS = {
    "text": xlwt.easyxf(FONT + BORDERS + "align: vert top;"),
    "code": xlwt.easyxf(FONT + BORDERS + "align: vert top, wrap on;", num_format_str="@"),
    "wrap": xlwt.easyxf(FONT + BORDERS + "align: vert top, wrap on;", num_format_str="@"),
    "amount": xlwt.easyxf(FONT + BORDERS + "align: vert top;", num_format_str="0.00"),
}


def build(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("发票信息")
    for col, (_key, title, width, kind) in enumerate(COLUMNS):
        sheet.col(col).width = width * 256
        sheet.write(0, col, title, HEADER)
        sheet.write(1, col, None, FORMATS[kind])
    sheet.row(0).height_mismatch = True
    sheet.row(0).height = 2 * 300
    sheet.set_panes_frozen(True)
    sheet.set_horz_split_pos(1)
    sheet.set_remove_splits(True)
    book.save(path)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    build(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "Invoice.xls"))
