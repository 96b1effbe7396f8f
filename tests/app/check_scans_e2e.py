#!/usr/bin/python3
"""End to end: scans and photos. Runs the built program on copies of the
fixture folders in tests/fixtures/scans/ and reads the reports back with
python3-xlrd.

    check_scans_e2e.py FAPIAO_BIN FIXTURES_DIR WORK_DIR

- invoices/: a photo (JPEG), a quarter-turned JPEG with EXIF orientation, a
  PNG screenshot and an image-only PDF of one invoice: a row each, the QR
  code's fields exact, the file's own type, the 核对 cell starting with the
  scan's mark, the later three marked as repeats of the first.
- photos/: pictures of no invoice: no row, the summary counts them.
- hostile/: a PNG that claims 50,000 x 50,000 pixels and a damaged JPEG:
  with -k each is a stopped file with a message, the run ends normally.
"""
import glob
import json
import os
import shutil
import subprocess
import sys

import xlrd

MARK = "图像识别，请核对："


def run(binary, folder, *options):
    return subprocess.run([binary, *options, folder], stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=300)


def rows(folder):
    reports = glob.glob(os.path.join(folder, "PDF发票信息-" + "[0-9]" * 14 + ".xls"))
    if len(reports) != 1:
        return None
    sheet = xlrd.open_workbook(reports[0]).sheet_by_name("发票信息")
    header = sheet.row_values(0)
    return [dict(zip(header, sheet.row_values(r))) for r in range(1, sheet.nrows)]


def main():
    binary, fixtures, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    # Invoices as pictures.
    folder = os.path.join(work, "invoices")
    shutil.copytree(os.path.join(fixtures, "invoices"), folder)
    done = run(binary, folder, "-j", "2")
    err = done.stderr.decode("utf-8", "replace")
    check(done.returncode == 0, "invoices: exit %d: %s" % (done.returncode, err[-400:]))
    found = rows(folder) or []
    by_name = {r["文件名"].replace("\\", "/"): r for r in found}
    expected = {"photo.jpg": "JPG", "turned_exif.JPEG": "JPG", "screen.png": "PNG",
                "scan_only.pdf": "PDF"}
    check(sorted(by_name) == sorted(expected), "invoices: rows %r" % sorted(by_name))
    for name, kind in expected.items():
        r = by_name.get(name)
        if r is None:
            continue
        check(r["文件类型"] == kind, "%s: type %r" % (name, r["文件类型"]))
        check(r["发票代码"] == "012001900111", "%s: code %r" % (name, r["发票代码"]))
        check(r["发票号码"] == "51142414", "%s: number %r" % (name, r["发票号码"]))
        check(r["开票日期"] == "2019年07月20日", "%s: date %r" % (name, r["开票日期"]))
        check(r["校验码"].replace(" ", "") == "65431824771847114698",
              "%s: check code %r" % (name, r["校验码"]))
        check(str(r.get("核对", "")).startswith(MARK), "%s: 核对 %r" % (name, r.get("核对")))
        check("发票号码" not in str(r.get("核对", "")).split("；")[0],
              "%s: the number came from the QR code, yet is named as recognised" % name)
    check("重复发票：3 个文件" in err, "invoices: repeats not counted: " + err[-400:])
    # More reading threads than recognisers: the same rows as one thread.
    for jobs in ("1", "6"):
        again = os.path.join(work, "invoices-j" + jobs)
        shutil.copytree(os.path.join(fixtures, "invoices"), again)
        run(binary, again, "-j", jobs)
        check(rows(again) == found, "invoices: -j %s gives other rows than -j 2" % jobs)
    # The quarter-turned JPEG is read the way its EXIF orientation asks: as
    # upright (portrait) as the photo.
    inspect = os.path.join(os.path.dirname(binary), "fapiao-inspect")
    for name in ("photo.jpg", "turned_exif.JPEG"):
        shown = subprocess.run([inspect, os.path.join(fixtures, "invoices", name), "--json"],
                               capture_output=True, timeout=120)
        try:
            page = json.loads(shown.stdout.decode("utf-8"))["page"]
            check(page["height"] > page["width"] * 1.3, "%s: page %r" % (name, page))
        except (ValueError, KeyError) as e:
            check(False, "%s: fapiao-inspect --json: %s" % (name, e))

    # Pictures of no invoice.
    folder = os.path.join(work, "photos")
    shutil.copytree(os.path.join(fixtures, "photos"), folder)
    done = run(binary, folder)
    err = done.stderr.decode("utf-8", "replace")
    check(done.returncode == 0, "photos: exit %d: %s" % (done.returncode, err[-400:]))
    check(rows(folder) == [], "photos: rows %r" % rows(folder))
    check("图片：3 个不是发票，未写入" in err, "photos: no count in the summary: " + err[-400:])
    check("读取文件 3 个" in err, "photos: files read: " + err[-400:])

    # Hostile pictures: a message each, no crash, no runaway memory.
    folder = os.path.join(work, "hostile")
    shutil.copytree(os.path.join(fixtures, "hostile"), folder)
    done = run(binary, folder, "-k")
    err = done.stderr.decode("utf-8", "replace")
    check(done.returncode == 2, "hostile: exit %d: %s" % (done.returncode, err[-400:]))
    for name in ("huge.png", "damaged.jpg"):
        check(("hostile/" + name) in err.replace("\\", "/") or name in err,
              "hostile: %s not named: %s" % (name, err[-400:]))
    check("读取图片" in err, "hostile: the step is not named: " + err[-400:])
    done = run(binary, folder)
    check(done.returncode == 1, "hostile without -k: exit %d" % done.returncode)

    for f in failures:
        print("FAIL:", f)
    print("%d passed, %d failed" % (0 if failures else 1, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
