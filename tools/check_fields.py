#!/usr/bin/python3
"""Developer check (not CI): reads sample PDF invoices with fapiao-inspect and
compares the header, party, amount and signatory fields with the .truth.json
files beside them, printing every disagreement and the agreement per field.

For generated samples the "expected" record (what the extraction rules must
give) is the reference; for real invoices it is what is printed on them, so a
few differences there are the rules' own (spaces kept or removed, full-width
parentheses turned into ASCII ones).

usage: tools/check_fields.py [--inspect build/fapiao-inspect] [CORPUS_DIR]
"""
import argparse
import collections
import glob
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402  (the field catalogue, from src/record/catalogue.tsv)

FIELDS = [
    "headline", "InvoiceCode", "InvoiceNo", "IssueDate", "InvoiceCheckCode", "MachineNo",
    "TaxControlCode", "BuyerName", "BuyerTaxID", "BuyerAddrTel", "BuyerFinancialAccount",
    "SellerName", "SellerTaxID", "SellerAddrTel", "SellerFinancialAccount",
    "TaxInclusiveTotalAmount", "TaxTotalAmount", "TaxExclusiveTotalAmount",
    "Payee", "Checker", "InvoiceClerk",
]
AMOUNTS = set(catalogue.AMOUNTS)
RECORD_HEADING = "== 字段记录 =="


def read_record(inspect, path):
    """The record map that fapiao-inspect prints, or the error it printed."""
    proc = subprocess.run([inspect, path], capture_output=True, text=True, timeout=120)
    out = proc.stdout
    if RECORD_HEADING not in out:
        return None, "no record section (exit %d): %s" % (proc.returncode, proc.stderr.strip())
    section = out.split(RECORD_HEADING, 1)[1].strip()
    try:
        return json.loads(section), None
    except json.JSONDecodeError:
        return None, section.splitlines()[0] if section else "empty record section"


def as_number(value):
    try:
        return float(value)
    except (TypeError, ValueError):
        return None


def agrees(key, expected, got, reference):
    if key == "headline" and "headline_startswith" in reference:
        return isinstance(got, str) and got.startswith(reference["headline_startswith"])
    if expected is None or expected == "":
        return got in ("", None)
    if key in AMOUNTS:
        a, b = as_number(expected), as_number(got)
        if a is not None and b is not None:
            return a == b
    return expected == got


def pdf_files(corpus):
    real = sorted(glob.glob(os.path.join(corpus, "real", "pdf", "*.pdf")))
    synth = sorted(
        f for f in glob.glob(os.path.join(corpus, "synth", "**", "*"), recursive=True)
        if os.path.isfile(f) and f.lower().endswith(".pdf") and os.path.basename(f) != ".pdf")
    return real + synth


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--inspect", default=os.path.join(here, "..", "build", "fapiao-inspect"))
    parser.add_argument("corpus", nargs="?", default=os.path.join(here, "..", "..", "shared", "corpus"))
    args = parser.parse_args()

    agree = collections.Counter()
    total = collections.Counter()
    stops = 0
    files = pdf_files(args.corpus)
    for path in files:
        rel = os.path.relpath(path, args.corpus)
        record, error = read_record(args.inspect, path)
        truth_path = path + ".truth.json"
        if error:
            stops += 1
            print("STOP  %s: %s" % (rel, error))
            continue
        if not os.path.exists(truth_path):
            continue
        truth = json.load(open(truth_path, encoding="utf-8"))
        reference = truth.get("expected", truth)
        kind = "synth" if "expected" in truth else "real "
        for key in FIELDS:
            if key not in reference and not (key == "headline" and "headline_startswith" in reference):
                continue
            expected = reference.get(key)
            got = record.get(key, "")
            total[key] += 1
            if agrees(key, expected, got, reference):
                agree[key] += 1
            else:
                print("DIFF  %s %s %s: expected %r, got %r" % (kind, rel, key, expected, got))

    print("\n%d PDF files, %d without a record" % (len(files), stops))
    for key in FIELDS:
        if total[key]:
            print("%-26s %3d/%-3d" % (key, agree[key], total[key]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
