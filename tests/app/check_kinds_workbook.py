#!/usr/bin/python3
"""End to end for the kinds beside the ordinary invoices: runs the built
program on a folder of tests/fixtures/kinds/ (red-letter invoices of both
families in a sub-folder of their own: classic PDF and OFD, fully digital PDF, OFD
and XML) and reads the report back with
python3-xlrd: signed amounts, the 核对 mark, the toll columns, the fiscal
receipts' rows, the signed console totals and the sheet 汇总's sums.

    check_kinds_workbook.py FAPIAO_BIN FIXTURES_DIR WORK_DIR
"""
import glob
import os
import shutil
import subprocess
import sys

import xlrd

# file -> (发票标题, 不含税金额, 税额合计, 价税合计, 核对)
EXPECTED = {
    "red/classic_red.pdf": ("北京增值税电子普通发票", -100.0, -13.0, -113.0, "红字发票；一致"),
    "red/digital_red.pdf": ("电子发票（普通发票）", -99.01, -0.99, -100.0, "红字发票；一致"),
    "red/classic_red.ofd": ("增值税电子普通发票", -113.0, -8.64, -121.64, "红字发票；一致"),
    "red/digital_red.ofd": ("电子发票（普通发票）", -99.01, -0.99, -100.0, "红字发票；一致"),
    "red/digital_red.xml": ("电子发票（普通发票）", -113.0, -8.64, -121.64, "红字发票；一致"),
    "toll_classic.pdf": ("北京增值税电子普通发票", 95.15, 2.85, 98.0, "一致"),
    "toll_untaxed.pdf": ("北京增值税电子普通发票", 50.0, "***", 50.0, "一致"),
    "toll_digital.pdf": ("电子发票（普通发票）", 127.09, 2.91, 130.0, "一致"),
    "toll_not_taxed.pdf": ("北京增值税电子普通发票", 20.0, "不征税", 20.0, "一致"),
    "shenzhen.pdf": ("深圳电子普通发票", 47.26, 6.14, 53.4, "一致"),
    "fiscal_nontax.pdf": ("浙江省非税收入统一票据（电子）", "", "", 120.0, "一致"),
    "fiscal_medical.pdf": ("浙江省医疗门诊收费票据（电子）", "", "", 196.3, "一致"),
    "fiscal_nontax.ofd": ("中央非税收入统一票据（电子）", "", "", 30.0, "一致"),
}
# Each folder's sums: root 98 + 50 + 20 + 130 + 53.4 + 120 + 196.3 + 30; red -113 - 121.64 - 100 -
# 100 - 121.64, one red-letter invoice of each family.
TOTALS = "{'----汇总': 141.42, '----根目录': 697.7, 'red': -556.28}"
# 汇总 rows: folder -> (invoices, net, tax, total); amounts kept as text count nothing.
SUMMARY = {
    "----根目录": (8, 339.5, 11.9, 697.7),
    "red": (5, -524.02, -32.26, -556.28),
    "----汇总": (13, -184.52, -20.36, 141.42),
}
# The goods cell of the toll rows: 车牌号, 类型, 通行日期起, 通行日期止 in the
# places of 规格型号, 单位, 数量, 单价; each line ends in a line feed.
GOODS = {
    "toll_classic.pdf": "ψ1ψ*经营租赁*通行费ψ鄂A12345ψ货车ψ20240101ψ20240131ψ95.15ψ3%ψ2.85\n",
    "toll_untaxed.pdf": "ψ1ψ*经营租赁*通行费ψ鄂A12345ψ客车ψ20240201ψ20240202ψ50.00ψ不征税ψ***\n",
    "toll_not_taxed.pdf": "ψ1ψ*经营租赁*通行费ψ鄂A54321ψ客车ψ20240301ψ20240301ψ20.00ψ***ψ不征税\n",
    "fiscal_nontax.pdf": "ψ1ψ考试费ψψ人次ψ2ψ50.00ψ100.00ψψ\nψ2ψ报名费ψψ人次ψ2ψ10.00ψ20.00ψψ\n",
}
NOTES = {
    "red/classic_red.ofd": "对应正数发票代码:044031900111号码:12345678",
    "red/classic_red.pdf": "对应正数发票代码:011001900111号码:51142414",
    "red/digital_red.pdf": "被红冲蓝字数电发票号码：25442000000012345678 红字发票信息确认单编号：4401162500000001234",
}


def main():
    binary, fixtures, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    folder = os.path.join(work, "kinds")
    os.makedirs(os.path.join(folder, "red"))
    for path in glob.glob(os.path.join(fixtures, "kinds", "*.*")):
        if path.endswith(".py"):
            continue
        name = os.path.basename(path)
        shutil.copyfile(path, os.path.join(folder, "red" if "red" in name else "", name))
    run = subprocess.run([binary, "-y", folder], stdin=subprocess.DEVNULL, capture_output=True)
    out = run.stdout.decode("utf-8", "replace")
    err = run.stderr.decode("utf-8", "replace")
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    check(run.returncode == 0, "exit status %d: %s" % (run.returncode, out[-300:]))
    check(TOTALS in out, "totals line: %s" % out[-300:])
    check("核对不一致：0 个文件" in err, "summary: %s" % err[-400:])
    reports = glob.glob(os.path.join(folder, "PDF发票信息-" + "[0-9]" * 14 + ".xls"))
    check(len(reports) == 1, "reports written: %r" % reports)
    if reports:
        book = xlrd.open_workbook(reports[0])
        sheet = book.sheet_by_name("发票信息")
        header = sheet.row_values(0)
        rows = {}
        for r in range(1, sheet.nrows):
            values = dict(zip(header, sheet.row_values(r)))
            rows[values["文件名"]] = values
        check(sorted(rows) == sorted(EXPECTED), "rows: %r" % sorted(rows))
        for name, (title, net, tax, total, checks) in EXPECTED.items():
            row = rows.get(name)
            if row is None:
                continue
            got = (row["发票标题"], row["不含税金额"], row["税额合计"], row["价税合计"], row["核对"])
            check(got == (title, net, tax, total, checks), "%s: %r" % (name, got))
        for name, goods in GOODS.items():
            if name in rows:
                check(rows[name]["货物清单"] == goods, "%s goods: %r" % (name, rows[name]["货物清单"]))
        for name, note in NOTES.items():
            if name in rows:
                check(rows[name]["备注"] == note, "%s note: %r" % (name, rows[name]["备注"]))
        summary = book.sheet_by_name("汇总")
        head = summary.row_values(0)
        got = {}
        for r in range(1, summary.nrows):
            v = dict(zip(head, summary.row_values(r)))
            got[v["文件夹"]] = (int(v["发票数"]), round(v["不含税金额"], 2), round(v["税额合计"], 2),
                              round(v["价税合计"], 2))
        check(got == SUMMARY, "汇总: %r" % got)
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
