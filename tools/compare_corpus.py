#!/usr/bin/python3
"""Runs fapiao over sample invoices and compares each record with its .truth.json.

Usage: tools/compare_corpus.py [--bin build/fapiao] [--verbose] CORPUS_DIR

Every invoice file is read in a folder of its own (so one file that stops the
run does not hide the others); the report workbook is read back with xlrd.
Files with a `.truth.json` are compared field by field: real invoices against
what is printed ("truth" keys at the top level), generated ones against their
"expected" record. A synthetic tree with a manifest.json is also run whole, and
the printed totals are compared with the manifest's.
"""
import argparse
import ast
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import xlrd

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402  (the field catalogue, from src/record/catalogue.tsv)

FIELDS = ["InvoiceCode", "InvoiceNo", "IssueDate", "InvoiceCheckCode", "MachineNo", "BuyerName",
          "BuyerTaxID", "SellerName", "SellerTaxID", "TaxInclusiveTotalAmount", "TaxTotalAmount",
          "TaxExclusiveTotalAmount", "GoodsCount", "GoodsAmounts", "Note", "Payee", "Checker",
          "InvoiceClerk"]

TITLES = catalogue.TITLE_OF


def run_fapiao(binary, folder):
    proc = subprocess.run([binary, folder], stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=120)
    return proc


def read_report(folder):
    books = sorted(glob.glob(os.path.join(folder, "PDF发票信息-*.xls")))
    if not books:
        return None
    book = xlrd.open_workbook(books[-1], formatting_info=True)
    sheet = book.sheet_by_name("发票信息")
    header = [sheet.cell_value(0, c) for c in range(sheet.ncols)]
    rows = []
    for r in range(1, sheet.nrows):
        row = {}
        for c, title in enumerate(header):
            for key, t in TITLES.items():
                if t == title:
                    cell = sheet.cell(r, c)
                    row[key] = cell.value if cell.ctype in (1, 2) else ""
        rows.append(row)
    return rows


def goods_lines(cell):
    lines = [l for l in cell.split("\n") if l != ""]
    return [l.split("ψ")[1:] for l in lines]


def normalise(key, value):
    """What the report holds, in the form the truth files use."""
    if key in catalogue.AMOUNTS:
        if isinstance(value, float):
            return round(value, 2)
        return value if value != "" else None
    if value == "":
        return None
    return value


def compare_real(row, truth):
    out = {}
    goods = goods_lines(row.get("GoodsInfos", ""))
    real_goods = [g for g in goods if any(x != "" for x in g)]
    for key in FIELDS:
        if key not in truth:
            continue
        want = truth[key]
        if key == "GoodsCount":
            got = len(real_goods)
        elif key == "GoodsAmounts":
            got = []
            for g in real_goods:
                try:
                    got.append(float(g[6]))
                except (ValueError, IndexError):
                    got.append(g[6] if len(g) > 6 else None)
        else:
            got = normalise(key, row.get(key, ""))
        if key == "IssueDate" and isinstance(got, str):
            got = got.replace(" ", "")
        if isinstance(want, float) and isinstance(got, float):
            ok = abs(want - got) < 0.005
        else:
            ok = got == want
        out[key] = (ok, got, want)
    return out


def compare_expected(row, expected):
    out = {}
    for key, want in expected.items():
        if key in ("GoodsInfos", "fileName"):
            continue
        if key == "GoodsCellText":
            got = row.get("GoodsInfos", "")
        elif key == "headline_startswith":
            got = row.get("headline", "")
            out[key] = (got.startswith(want), got, want)
            continue
        elif key == "TaxControlCode" and isinstance(want, list):
            got = row.get(key, "")
            want = "\n".join(want)
        else:
            got = row.get(key, "")
        if isinstance(want, float) and isinstance(got, float):
            ok = want == got
        else:
            ok = got == want
        out[key] = (ok, got, want)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.path.join(os.path.dirname(__file__), "..", "build", "fapiao"))
    ap.add_argument("--verbose", action="store_true")
    ap.add_argument("corpus")
    args = ap.parse_args()
    binary = os.path.abspath(args.bin)

    files = []
    for path in sorted(glob.glob(os.path.join(args.corpus, "**", "*"), recursive=True)):
        if os.path.isfile(path) and re.search(r"\.(pdf|ofd)$", path, re.I):
            files.append(path)

    per_field = {}
    stops = []
    mismatches = []
    for path in files:
        rel = os.path.relpath(path, args.corpus)
        truth_path = path + ".truth.json"
        truth = json.load(open(truth_path, encoding="utf-8")) if os.path.exists(truth_path) else None
        with tempfile.TemporaryDirectory() as tmp:
            shutil.copy(path, tmp)
            proc = run_fapiao(binary, tmp)
            if proc.returncode != 0:
                err = proc.stderr.decode("utf-8", "replace").strip().splitlines()
                stops.append((rel, proc.returncode, err[-1] if err else ""))
                continue
            rows = read_report(tmp)
        if truth is None or not rows:
            continue
        row = rows[0]
        result = compare_expected(row, truth["expected"]) if "expected" in truth else \
            compare_real(row, truth)
        for key, (ok, got, want) in result.items():
            agg = per_field.setdefault(key, [0, 0])
            agg[0 if ok else 1] += 1
            if not ok:
                mismatches.append((rel, key, got, want))

    print(f"files: {len(files)}, stopped: {len(stops)}")
    for rel, code, msg in stops:
        print(f"  STOP {rel} (exit {code}): {msg}")
    print(f"{'field':28} agree  differ")
    for key, (ok, bad) in sorted(per_field.items()):
        print(f"{key:28} {ok:5}  {bad:6}")
    for rel, key, got, want in mismatches:
        print(f"  DIFF {rel} {key}: got {got!r}, want {want!r}")

    manifest = os.path.join(args.corpus, "manifest.json")
    if os.path.exists(manifest):
        expected = json.load(open(manifest, encoding="utf-8"))["expected_totals"]
        with tempfile.TemporaryDirectory() as tmp:
            tree = os.path.join(tmp, "tree")
            shutil.copytree(args.corpus, tree)
            proc = run_fapiao(binary, tree)
            out = proc.stdout.decode("utf-8", "replace")
            m = re.search(r"^ (\{.*\}) $", out, re.M)
            got = ast.literal_eval(m.group(1)) if m else None
            print("totals:", "agree" if got == expected else f"differ: got {got}, want {expected}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
