"""Runs fapiao-inspect on the PDF fixtures and checks its output with Python's
own JSON reader: the shape the pdfminer reference prints, and the values the
fixture script drew. usage: check_inspect_json.py FAPIAO_INSPECT FIXTURE_DIR"""
import json
import os
import subprocess
import sys

inspect, fixtures = sys.argv[1], sys.argv[2]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def page_json(name):
    out = subprocess.run([inspect, os.path.join(fixtures, name), "--json"], capture_output=True, check=True)
    return json.loads(out.stdout.decode("utf-8"))


text = page_json("text.pdf")
check(set(text) == {"page", "chars", "lines", "rects", "curves", "edges", "annots"}, "top-level keys")
check(text["page"]["mediabox"] == [0, 0, 595, 842], "mediabox")
drawn = []
with open(os.path.join(fixtures, "text.expect"), encoding="ascii") as f:
    for line in f:
        cp, *box = line.split()
        drawn.append((chr(int(cp[2:], 16)), [float(v) for v in box]))
check(len(text["chars"]) == len(drawn), "char count")
for c, (t, box) in zip(text["chars"], drawn):
    check(c["text"] == t, f"text of {t}")
    check(all(abs(c[k] - v) <= 0.01 for k, v in zip(("x0", "y0", "x1", "y1"), box)), f"box of {t}")

graphics = page_json("graphics.pdf")
check([r["non_stroking_color"] for r in graphics["rects"]] == [[0.2, 0.4, 0.6], [0.2, 0.4, 0.6]], "rect fills")
check(graphics["lines"][1]["stroking_color"] == 1, "gray stroke is the number 1")
check(graphics["lines"][0]["stroking_color"] is None, "no colour set")
check(len(graphics["edges"]) == 11, "edge count")

# Without --json: the sections print, and an unreadable file reports its error.
plain = subprocess.run([inspect, os.path.join(fixtures, "encrypted.pdf")], capture_output=True)
check(plain.returncode == 1, "exit status of a failed inspection")
check("密码" in plain.stdout.decode("utf-8"), "error printed in place")
usage = subprocess.run([inspect], capture_output=True)
check(usage.returncode == 2 and "用法" in usage.stderr.decode("utf-8"), "usage")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
