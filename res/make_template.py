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
# Column width in characters and kind of cell, by field key; the titles and
# their order come from the catalogue.
LAYOUT = {
    "fileName": (36, "text"),
    "fileType": (10, "text"),
    "headline": (34, "text"),
    "DocID": (24, "code"),
    "InvoiceCode": (15, "code"),
    "InvoiceNo": (12, "code"),
    "TypeCode": (14, "code"),
    "IssueDate": (18, "text"),
    "InvoiceCheckCode": (26, "code"),
    "MachineNo": (15, "code"),
    "TaxControlCode": (32, "wrap"),
    "BuyerName": (30, "text"),
    "BuyerTaxID": (22, "code"),
    "BuyerAddrTel": (34, "text"),
    "BuyerFinancialAccount": (34, "text"),
    "Tpvn": (16, "text"),
    "SellerName": (30, "text"),
    "SellerTaxID": (22, "code"),
    "SellerAddrTel": (34, "text"),
    "SellerFinancialAccount": (34, "text"),
    "Issuea1": (18, "text"),
    "Issuea2": (18, "text"),
    "TaxInclusiveTotalAmount": (14, "amount"),
    "Note": (30, "text"),
    "InvoiceClerk": (10, "text"),
    "Payee": (10, "text"),
    "Checker": (10, "text"),
    "TaxTotalAmount": (14, "amount"),
    "TaxExclusiveTotalAmount": (14, "amount"),
    "GraphCode": (30, "code"),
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
