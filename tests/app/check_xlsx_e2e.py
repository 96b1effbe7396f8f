#!/usr/bin/python3
"""End to end: a run with --xlsx writes PDF发票信息-<time>.xlsx instead of the
.xls, with the same sheets and cells (python3-openpyxl against python3-xlrd
reading the .xls of the same folder, tools/compare_xlsx_xls.py), and leaves
no temporary file.

    check_xlsx_e2e.py FAPIAO_BIN SOURCE_ROOT WORK_DIR
"""
import glob
import os
import re
import shutil
import subprocess
import sys

FAILURES = []


def check(cond, what):
    if not cond:
        FAILURES.append(what)


def run(binary, args):
    r = subprocess.run([binary] + args, capture_output=True, timeout=300)
    return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")


def reports(folder, extension):
    pattern = "PDF发票信息-" + "[0-9]" * 14 + extension
    return sorted(glob.glob(os.path.join(folder, pattern)))


def compare(compare_xlsx_xls, binary, folder, args, name):
    """Runs the folder once as .xls and once as .xlsx, and compares them."""
    status, _, err = run(binary, ["-y"] + args + [folder])
    check(status in (0, 2), "%s: .xls run %d %r" % (name, status, err[-300:]))
    status_x, out, err = run(binary, ["-y", "--xlsx"] + args + [folder])
    check(status_x == status, "%s: --xlsx run %d, .xls run %d: %r" % (name, status_x, status, err[-300:]))
    xls, xlsx = reports(folder, ".xls"), reports(folder, ".xlsx")
    check(len(xls) == 1 and len(xlsx) == 1, "%s: reports %r" % (name, os.listdir(folder)))
    if len(xls) != 1 or len(xlsx) != 1:
        return
    shown = re.search(r"正在写入Excel文件：(.*)\n", out)
    check(shown and shown.group(1) == xlsx[0], "%s: written name %r" % (name, shown and shown.group(1)))
    check(not [f for f in os.listdir(folder) if f.startswith(".")],
          "%s: temporary files left %r" % (name, os.listdir(folder)))
    a = compare_xlsx_xls.xls_cells(xls[0])
    b = compare_xlsx_xls.xlsx_cells(xlsx[0])
    check([s[0] for s in b] == ["发票信息", "汇总"], "%s: sheets %r" % (name, [s[0] for s in b]))
    diffs = compare_xlsx_xls.differences(a, b)
    check(not diffs, "%s: %s" % (name, "; ".join(diffs[:8])))
    return b


def main():
    binary, root, work = sys.argv[1:4]
    sys.path.insert(0, os.path.join(root, "tools"))
    import compare_xlsx_xls

    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    status, out, _ = run(binary, ["--help"])
    check(status == 0 and "--xlsx" in out and ".xlsx" in out, "--help: %r" % out[-600:])

    # The sample folder: duplicates, checks, sub-folders in 汇总.
    samples = os.path.join(work, "samples")
    shutil.copytree(os.path.join(root, "examples"), samples,
                    ignore=shutil.ignore_patterns("PDF发票信息-*"))
    book = compare(compare_xlsx_xls, binary, samples, [], "samples")
    if book:
        data = book[0][1]
        check(sum(1 for (r, c) in data if c == 0) == 1 + len(
            [f for _, _, fs in os.walk(samples) for f in fs if f.lower().endswith((".pdf", ".ofd", ".xml"))]),
            "samples: rows %r" % sorted(r for (r, c) in data if c == 0))

    # Fully digital invoices and a damaged file kept with -k: its row says why.
    mixed = os.path.join(work, "mixed")
    os.makedirs(os.path.join(mixed, "sub"))
    fixtures = os.path.join(root, "tests", "fixtures")
    for folder in ("digital_xml", "digital_ofd"):
        for f in sorted(os.listdir(os.path.join(fixtures, folder)))[:3]:
            shutil.copy(os.path.join(fixtures, folder, f), os.path.join(mixed, "sub", folder + "-" + f))
    shutil.copy(os.path.join(fixtures, "ofd", "basic.ofd"), os.path.join(mixed, "a.ofd"))
    shutil.copy(os.path.join(fixtures, "ofd", "crc_error.ofd"), os.path.join(mixed, "b.ofd"))
    # A control character, and the text of the format's own escape for one:
    # both read back as the name is.
    shutil.copy(os.path.join(fixtures, "ofd", "basic.ofd"), os.path.join(mixed, "c\x01d_x0041_.ofd"))
    book = compare(compare_xlsx_xls, binary, mixed, ["-k"], "mixed")
    if book:
        names = [v[1] for (r, c), v in book[0][1].items() if c == 0 and r > 0]
        check("c\x01d_x0041_.ofd" in names, "mixed: names %r" % names)

    for f in FAILURES[:40]:
        print("FAIL:", f)
    print("%d failure(s)" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
