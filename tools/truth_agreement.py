#!/usr/bin/python3
"""Per-field agreement of the report with what the generated invoices print.

    /usr/bin/python3 tools/truth_agreement.py [--exe build/fapiao] [--skip NAME ...] CORPUS_DIR

Copies CORPUS_DIR (the generated invoice tree, each file with its .truth.json)
into a temporary folder, leaving out the files named with --skip (their base
names; they belong to other pieces of work), and runs the shared scorer on the
copy in truth mode with every goods cell as a field of its own. It prints the
scorer's per-field table, every miss, and the figure. The scorer is looked for
at ../shared/tools/score/accept.py beside the repository, or where
$FAPIAO_SCORER says.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("corpus")
    ap.add_argument("--exe", default=os.path.join(REPO, "build", "fapiao"))
    ap.add_argument("--skip", action="append", default=[], help="base name of a file to leave out")
    args = ap.parse_args()
    scorer = os.environ.get("FAPIAO_SCORER",
                            os.path.join(os.path.dirname(os.path.dirname(REPO)), "shared", "tools",
                                         "score", "accept.py"))
    if not os.path.exists(scorer):
        sys.exit("scorer not found: " + scorer + " (set FAPIAO_SCORER)")
    skipped = set(args.skip)
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "corpus")

        def ignore(_folder, names):
            return [n for n in names
                    if n in skipped or (n.endswith(".truth.json") and n[:-len(".truth.json")] in skipped)]

        shutil.copytree(args.corpus, copy, ignore=ignore)
        run = subprocess.run([sys.executable, scorer, copy, "--exe", os.path.abspath(args.exe),
                              "--mode", "truth", "--goods-cells", "--verbose"],
                             capture_output=True, text=True)
        sys.stdout.write(run.stdout.replace(copy + os.sep, ""))
        sys.stderr.write(run.stderr)
    if skipped:
        print("left out: " + ", ".join(sorted(skipped)))


if __name__ == "__main__":
    main()
