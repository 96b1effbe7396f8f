#!/usr/bin/python3
"""End to end: the options and messages of the program, and what a run adds
to its report (the columns 重复 and 核对, row heights, the sheet 汇总), read
back with python3-xlrd.

    check_options_e2e.py FAPIAO_BIN SOURCE_ROOT WORK_DIR
"""
import glob
import io
import json
import os
import shutil
import subprocess
import sys

import xlrd

FAILURES = []


def check(cond, what):
    if not cond:
        FAILURES.append(what)


def run(binary, args, stdin=b""):
    r = subprocess.run([binary] + args, input=stdin, capture_output=True, timeout=120)
    return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")


def reports(folder):
    return glob.glob(os.path.join(folder, "PDF发票信息-" + "[0-9]" * 14 + ".xls"))


def open_book(path):
    log = io.StringIO()
    book = xlrd.open_workbook(path, formatting_info=True, logfile=log, verbosity=1)
    check("NOTE ***" not in log.getvalue(), "xlrd notes: " + log.getvalue())
    return book


def options(binary, work):
    status, out, err = run(binary, ["--help"])
    check(status == 0 and "--keep-going" in out and "--no-wait" in out and "本程序" not in out,
          "--help: %d %r" % (status, out[:200]))
    status, out, err = run(binary, ["--version"])
    check(status == 0 and out.startswith("fapiao ") and out.endswith("\n"), "--version: %r" % out)

    # A missing folder: a message on standard error, the prompt as before.
    missing = os.path.join(work, "no such folder")
    status, out, err = run(binary, [missing])
    check(status == 1, "missing folder: status %d" % status)
    check("文件夹不存在：" + missing in err, "missing folder message: %r" % err)
    check(out.endswith("请输入PDF文件所在路径(如 c:\\fapiao\\2020)："), "prompt: %r" % out[-80:])
    # A typed line that names a file: said so, and asked again.
    a_file = os.path.join(work, "a file.txt")
    open(a_file, "w").close()
    status, out, err = run(binary, [], (a_file + "\n").encode())
    check("不是文件夹：" + a_file in err, "file message: %r" % err)
    check(out.count("请输入PDF文件所在路径") == 2, "asked twice: %r" % out[-200:])

    # A folder without invoice files, -y: said so, no closing prompt, no wait.
    empty = os.path.join(work, "empty")
    os.makedirs(empty)
    status, out, err = run(binary, ["-y", empty])
    check(status == 0, "empty folder: status %d %r" % (status, err))
    check("没有PDF或OFD文件：" + empty in err, "empty folder message: %r" % err)
    check("执行完毕" not in out and out.endswith(" \n\n"), "-y still prompts: %r" % out[-60:])
    check(len(reports(empty)) == 1, "empty folder: no report")


def keep_going(binary, root, work):
    folder = os.path.join(work, "keep")
    os.makedirs(os.path.join(folder, "sub"))
    fixtures = os.path.join(root, "tests", "fixtures", "ofd")
    shutil.copy(os.path.join(fixtures, "basic.ofd"), os.path.join(folder, "a.ofd"))
    shutil.copy(os.path.join(fixtures, "crc_error.ofd"), os.path.join(folder, "b.ofd"))
    shutil.copy(os.path.join(fixtures, "basic.ofd"), os.path.join(folder, "sub", "c.ofd"))

    exported = os.path.join(work, "keep.json")
    status, out, err = run(binary, [folder, "--json", exported])
    check(status == 1 and not reports(folder), "without -k the run stops: %d" % status)
    # The JSON file is saved with the report or not at all, and its
    # temporary file is gone.
    check(not [n for n in os.listdir(work) if n.startswith("keep.json")],
          "a stopped run left %r" % os.listdir(work))

    status, out, err = run(binary, ["--keep-going", "--no-wait", folder])
    check(status == 2, "-k: status %d %r" % (status, err))
    check(out.count("正在解析：") == 3, "-k reads on: %r" % out)
    check("无法读取、已跳过的文件（-k）：1 个" in err and os.path.join(folder, "b.ofd") in err,
          "-k lists the file: %r" % err)
    found = reports(folder)
    check(len(found) == 1, "-k report: %r" % found)
    if not found:
        return
    sheet = open_book(found[0]).sheet_by_name("发票信息")
    titles = sheet.row_values(0)
    row = sheet.row_values(2)
    check(row[titles.index("文件名")] == "b.ofd", "-k row: %r" % row[:3])
    check(row[titles.index("发票标题")].startswith("无法读取（"), "-k title: %r" % row[:3])
    # sub/c.ofd is the same invoice as a.ofd.
    check(sheet.cell_value(3, titles.index("重复")) == "a.ofd", "duplicate: %r" % sheet.row_values(3))


def sample(binary, root, work):
    folder = os.path.join(work, "examples")
    shutil.copytree(os.path.join(root, "examples"), folder,
                    ignore=shutil.ignore_patterns("PDF发票信息-*.xls"))
    exported = os.path.join(work, "sample.json")
    with open(exported, "w") as old:
        old.write("an earlier export, replaced\n")
    status, out, err = run(binary, ["--json=" + exported, folder])
    check(status == 0, "sample: status %d" % status)
    check(out.endswith("执行完毕，请按回车退出！"), "sample prompt: %r" % out[-40:])
    check("本次运行：读取文件 6 个" in err, "summary: %r" % err)
    check("餐饮发票.pdf 重复 示例发票.pdf" in err, "summary duplicates: %r" % err)
    check("核对不一致：0 个文件" in err, "summary checks: %r" % err)
    found = reports(folder)
    check(len(found) == 1, "sample report: %r" % found)
    if not found:
        return
    book = open_book(found[0])
    check(book.sheet_names() == ["发票信息", "汇总"], "sheets: %r" % book.sheet_names())
    sheet = book.sheet_by_name("发票信息")
    titles = sheet.row_values(0)
    check(titles[-2:] == ["重复", "核对"], "last titles: %r" % titles[-2:])
    names = [sheet.cell_value(r, 0) for r in range(1, sheet.nrows)]
    dup = {names[r - 1]: sheet.cell_value(r, titles.index("重复")) for r in range(1, sheet.nrows)}
    check(dup == {n: ("示例发票.pdf" if n == "餐饮发票.pdf" else "") for n in names}, "重复: %r" % dup)
    checks = [sheet.cell_value(r, titles.index("核对")) for r in range(1, sheet.nrows)]
    check(checks == ["一致"] * len(names), "核对: %r" % checks)

    # --json: one object a line, a file each, in the report's order, with
    # the report's values, the goods lines as a list, the marks and the
    # reader family.
    with open(exported, "rb") as f:
        data = f.read()
    lines = data.decode("utf-8").split("\n")
    check(lines[-1] == "", "JSON does not end with a line feed")
    objects = [json.loads(line) for line in lines[:-1]]
    check([o.get("fileName") for o in objects] == names, "JSON files: %r" % objects)
    code_col, total_col = titles.index("发票代码"), titles.index("价税合计")
    families = {"示例发票.pdf": "classic_pdf", "餐饮发票.pdf": "classic_pdf"}
    for r, o in enumerate(objects, start=1):
        check(o.get("InvoiceCode") == sheet.cell_value(r, code_col), "JSON code row %d" % r)
        check(o.get("TaxInclusiveTotalAmount") == sheet.cell_value(r, total_col),
              "JSON total row %d: %r" % (r, o.get("TaxInclusiveTotalAmount")))
        check(isinstance(o.get("GoodsInfos"), list) and o["GoodsInfos"]
              and all(isinstance(g, dict) and "Item" in g for g in o["GoodsInfos"]),
              "JSON goods row %d: %r" % (r, o.get("GoodsInfos")))
        check(o.get("Checks") == "一致", "JSON checks row %d" % r)
        check(o.get("DuplicateOf") == (dup[o["fileName"]] or None), "JSON duplicate row %d" % r)
        check(o.get("ReaderFamily") == families.get(o["fileName"], "classic_ofd"),
              "JSON family row %d: %r" % (r, o.get("ReaderFamily")))

    # Rows: 16 points (320 twips) a line and 2 for the margins; one line is
    # left to the reader (a height not marked as chosen), several are chosen.
    for r in range(1, sheet.nrows):
        info = sheet.rowinfo_map.get(r)
        lines = max(max(1, len(str(v).rstrip("\n").split("\n"))) for v in sheet.row_values(r))
        check(info is not None, "row %d: no ROW record" % r)
        if info is None:
            continue
        check(info.height_mismatch == (lines > 1) and info.height == lines * 320 + 40,
              "row %d: height %d (chosen: %d) for %d lines" %
              (r, info.height, info.height_mismatch, lines))

    # Columns: every code, number, date and amount shows on one line in
    # 11-point type whose digits are 0.64 em, letters 0.70 em, + < > = 0.84 em
    # and other punctuation 0.40 em wide (each line of the security-code zone),
    # counted in the default font's "0" (5.56 pt); CJK characters are 1 em.
    def needed(text):
        em = sum(1.0 if ord(ch) >= 0x2E80 else 0.64 if ch.isdigit() else 0.32 if ch == " "
                 else 0.70 if ch.isalpha() else 0.84 if ch in "+<>=" else 0.40 for ch in text)
        return em * 11 / 5.56 + 1.5
    one_line = ["发票代码", "发票号码", "开票日期", "校验码", "机器编号", "购买方纳税人识别号",
                "销售方纳税人识别号", "价税合计", "税额合计", "不含税金额", "文件ID", "二维码中的值",
                "密码区"]
    for title in one_line:
        check(title in titles, "no column %s" % title)
        if title not in titles:
            continue
        c = titles.index(title)
        width = sheet.computed_column_width(c) / 256
        for r in range(1, sheet.nrows):
            value = sheet.cell_value(r, c)
            text = ("%.2f" % value) if isinstance(value, float) and title != "开票日期" else str(value)
            if sheet.cell_type(r, c) == xlrd.XL_CELL_DATE:
                text = "2020-07-20"
            for line in text.split("\n"):
                check(needed(line) <= width, "%s row %d: %r needs %.1f, column is %.1f" %
                      (title, r, line, needed(line), width))

    summary = book.sheet_by_name("汇总")
    rows = [summary.row_values(r) for r in range(summary.nrows)]
    expected = [
        ["文件夹", "发票数", "重复", "不含税金额", "税额合计", "价税合计"],
        ["----根目录", 2, 1, 247.26, 18.14, 265.40],
        ["2021", 2, 0, 800.00, 69.00, 869.00],
        ["差旅", 1, 0, 44.00, 1.32, 45.32],
        ["----汇总", 5, 1, 1091.26, 88.46, 1179.72],
    ]
    check(rows == expected, "汇总: %r" % rows)
    for r in range(summary.nrows):
        info = summary.rowinfo_map.get(r)
        check(info is not None and info.height == 360 and not info.height_mismatch,
              "汇总 row %d: height" % r)
    for c in range(6):
        width = summary.computed_column_width(c) / 256
        for r in range(summary.nrows):
            value = summary.cell_value(r, c)
            text = ("%.2f" % value) if isinstance(value, float) else str(value)
            check(needed(text) <= width, "汇总 (%d,%d) %r needs %.1f, column is %.1f" %
                  (r, c, text, needed(text), width))
    for r in range(1, summary.nrows):
        for c in range(1, 6):
            check(summary.cell_type(r, c) == xlrd.XL_CELL_NUMBER, "汇总 (%d,%d) not a number" % (r, c))


def main():
    binary, root, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    options(binary, work)
    keep_going(binary, root, work)
    sample(binary, root, work)
    for f in FAILURES:
        print("FAIL:", f)
    print("ok" if not FAILURES else "%d failures" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
