#!/usr/bin/python3
"""Developer check (not CI): the OFD invoices of the synthetic corpus against
the records and totals their truth files expect.

    /usr/bin/python3 tools/check_synth.py [--build build] [--corpus DIR]

1. Every OFD file listed in manifest.json is read by `fapiao-inspect FILE`;
   the record map it prints is completed the way the record completes it
   (missing keys empty, amounts to numbers) and compared with the
   "expected" object of FILE.truth.json, goods cell text included.
2. `fapiao` runs over a copy of the whole tree (standard input closed) and its
   totals line is compared with manifest.json. When the run stops (a reader
   not yet available, say), the stop is shown and the totals are checked on a
   copy holding only the OFD files, against sums of their expected amounts.
"""
import argparse
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402  (the field catalogue, from src/record/catalogue.tsv)

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
AMOUNTS = tuple(catalogue.AMOUNTS)
GOODS_KEYS = ("orderNo", "Item", "Specification", "MeasurementDimension", "Quantity", "Price",
              "Amount", "TaxScheme", "TaxAmount")


def record_of(inspect_bin, path):
    run = subprocess.run([inspect_bin, path], capture_output=True, text=True)
    out = run.stdout
    start = out.find("{", out.find("== 字段记录 =="))
    if start < 0:
        return None, (run.stdout + run.stderr).strip()
    record, _ = json.JSONDecoder().raw_decode(out[start:])
    return record, None


def complete(record):
    for key in AMOUNTS:
        value = record.get(key, "")
        if isinstance(value, str):
            try:
                record[key] = float(value)
            except ValueError:
                pass
    return record


def goods_cell_text(goods):
    if not goods:
        goods = [{}]
    lines = []
    for line in goods:
        lines.append("".join("ψ" + str(line.get(k, "")) for k in GOODS_KEYS) + "\n")
    return "".join(lines)


def same(a, b):
    if isinstance(a, float) and isinstance(b, (int, float)):
        return a == b or (math.isnan(a) and math.isnan(b))
    return a == b


def check_records(corpus, manifest, inspect_bin):
    bad = 0
    checked = 0
    for entry in manifest["files"]:
        if entry["fileType"] != "OFD":
            continue
        rel = entry["relPath"]
        path = os.path.join(corpus, rel)
        with open(path + ".truth.json", encoding="utf-8") as f:
            expected = json.load(f)["expected"]
        record, error = record_of(inspect_bin, path)
        checked += 1
        if record is None:
            print(f"FAIL {rel}: no record ({error})")
            bad += 1
            continue
        record = complete(record)
        diffs = []
        for key, want in expected.items():
            if key == "GoodsCellText":
                got = goods_cell_text(record.get("GoodsInfos"))
            else:
                got = record.get(key, "")
            if not same(got, want):
                diffs.append(f"  {key}: got {got!r}, expected {want!r}")
        if diffs:
            bad += 1
            print(f"FAIL {rel}")
            print("\n".join(diffs))
        else:
            print(f"ok   {rel}")
    print(f"records: {checked - bad} of {checked} OFD files as expected")
    return bad == 0


def totals_of(output):
    m = re.search(r"\n \{(.*)\} \n\n", output)
    if not m:
        return None
    totals = {}
    for key, value in re.findall(r"'([^']*)': ([^,]+)(?:, |$)", m.group(1)):
        totals[key] = float(value)
    return totals


def run_fapiao(fapiao_bin, folder):
    return subprocess.run([fapiao_bin, folder], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True)


def compare_totals(got, want):
    ok = got is not None and list(got) == list(want)
    for key in want:
        g = None if got is None else got.get(key)
        exact = g == want[key]
        close = g is not None and abs(g - want[key]) < 1e-6
        ok = ok and close
        print(f"  {key}: got {g!r}, expected {want[key]!r}"
              f"{'' if exact else ' (last digits differ)' if close else '  <-- WRONG'}")
    return ok


def walk_order(rel_paths):
    """Relative paths in the tool's walk order: a folder's files (byte order)
    before its sub-folders (byte order), depth first."""
    def key(rel):
        parts = rel.encode().split(b"/")
        return [(1, p) for p in parts[:-1]] + [(0, parts[-1])]
    return sorted(rel_paths, key=key)


def check_totals(corpus, manifest, fapiao_bin):
    with tempfile.TemporaryDirectory(prefix="fapiao-synth-") as tmp:
        tree = os.path.join(tmp, "synth")
        shutil.copytree(corpus, tree, symlinks=True)
        run = run_fapiao(fapiao_bin, tree)
        if run.returncode == 0:
            print("totals over the whole tree:")
            return compare_totals(totals_of(run.stdout), manifest["expected_totals"])
        print("the run over the whole tree stopped:")
        print("  " + run.stdout.strip().splitlines()[-1])
        print("  " + " / ".join(run.stderr.strip().splitlines()))

        ofd_tree = os.path.join(tmp, "ofd-only")
        want = {"----汇总": 0.0, "----根目录": 0.0}
        rels = [e["relPath"] for e in manifest["files"] if e["fileType"] == "OFD"]
        for rel in walk_order(rels):
            os.makedirs(os.path.dirname(os.path.join(ofd_tree, rel)), exist_ok=True)
            shutil.copy(os.path.join(corpus, rel), os.path.join(ofd_tree, rel))
            with open(os.path.join(corpus, rel) + ".truth.json", encoding="utf-8") as f:
                amount = json.load(f)["expected"].get("TaxInclusiveTotalAmount", "")
            amount = 0.0 if amount in ("", None) else amount
            key = rel.split("/")[0] if "/" in rel else "----根目录"
            want[key] = want.get(key, 0.0) + amount
            want["----汇总"] += amount
        run = run_fapiao(fapiao_bin, ofd_tree)
        print(f"totals over the OFD files only (exit status {run.returncode}):")
        return run.returncode == 0 and compare_totals(totals_of(run.stdout), want)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(REPO, "build"))
    ap.add_argument("--corpus", default=os.path.join(REPO, "..", "shared", "corpus", "synth"))
    args = ap.parse_args()
    corpus = os.path.abspath(args.corpus)
    with open(os.path.join(corpus, "manifest.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    ok = check_records(corpus, manifest, os.path.join(args.build, "fapiao-inspect"))
    ok = check_totals(corpus, manifest, os.path.join(args.build, "fapiao")) and ok
    print("ALL OK" if ok else "DIFFERENCES FOUND")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
