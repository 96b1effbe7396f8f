#!/usr/bin/python3
"""Writes res/Invoice.xls, the template of the report workbook.

Row 0 of sheet "发票信息" holds the display titles of the 34 invoice fields
in catalogue order; row 1 holds the cell formats that every written row
receives (its cells are empty). Run with Debian's python3 (python3-xlwt):

    /usr/bin/python3 res/make_template.py

The output is byte-for-byte the same on every run.
"""
import os
import sys

import xlwt

# (key, display title, column width in characters, kind of cell)
#   code   text format "@", wrapped: identifiers that must not turn into numbers
#   wrap   text format "@", wrapped: multi-line texts (security-code zone, goods)
#   amount number format "0.00"
#   text   general format
COLUMNS = [
    ("fileName", "文件名", 36, "text"),
    ("fileType", "文件类型", 10, "text"),
    ("headline", "发票标题", 34, "text"),
    ("DocID", "文件ID", 24, "code"),
    ("InvoiceCode", "发票代码", 15, "code"),
    ("InvoiceNo", "发票号码", 12, "code"),
    ("TypeCode", "发票类型代码", 14, "code"),
    ("IssueDate", "开票日期", 18, "text"),
    ("InvoiceCheckCode", "校验码", 26, "code"),
    ("MachineNo", "机器编号", 15, "code"),
    ("TaxControlCode", "密码区", 32, "wrap"),
    ("BuyerName", "购买方名称", 30, "text"),
    ("BuyerTaxID", "购买方纳税人识别号", 22, "code"),
    ("BuyerAddrTel", "购买方地址、电话", 34, "text"),
    ("BuyerFinancialAccount", "购买方开户行及账号", 34, "text"),
    ("Tpvn", "？暂时未知Tpvn", 16, "text"),
    ("SellerName", "销售方名称", 30, "text"),
    ("SellerTaxID", "销售方纳税人识别号", 22, "code"),
    ("SellerAddrTel", "销售方地址、电话", 34, "text"),
    ("SellerFinancialAccount", "销售方开户行及账号", 34, "text"),
    ("Issuea1", "？暂时未知Issuea1", 18, "text"),
    ("Issuea2", "？暂时未知Issuea2", 18, "text"),
    ("TaxInclusiveTotalAmount", "价税合计", 14, "amount"),
    ("Note", "备注", 30, "text"),
    ("InvoiceClerk", "开票人", 10, "text"),
    ("Payee", "收款人", 10, "text"),
    ("Checker", "复核人", 10, "text"),
    ("TaxTotalAmount", "税额合计", 14, "amount"),
    ("TaxExclusiveTotalAmount", "不含税金额", 14, "amount"),
    ("GraphCode", "二维码中的值", 30, "code"),
    ("InvoiceSIA1", "？暂时未知InvoiceSIA1", 22, "text"),
    ("InvoiceSIA2", "？暂时未知InvoiceSIA2", 22, "text"),
    ("Signature", "签名", 20, "text"),
    ("GoodsInfos", "货物清单", 60, "wrap"),
]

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
