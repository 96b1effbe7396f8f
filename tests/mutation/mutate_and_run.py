"""Mutation test: damaged copies of the fixture invoices, each run through the
built fapiao in a folder of its own.

Every run must end in one of two ways:
  - a report: exit status 0 and a workbook that an independent reader
    (xlrd) opens, with one row for the file;
  - a clean stop: exit status 1, an error text that names the file, and no
    workbook or temporary file left in the folder (a stop at the totals,
    which come after the save, leaves the saved workbook alone).
Anything else fails the test: a signal, another status, a sanitizer report,
a run that outlives its timeout.

The mutants are deterministic for a given seed and fixture set: truncations,
flipped bytes, overwritten and duplicated ranges, and for the zip-based OFD
files also removed, emptied and damaged members.

    mutate_and_run.py --fapiao BIN --fixtures DIR --work DIR [--count 300]
"""
import argparse
import concurrent.futures
import io
import os
import random
import shutil
import subprocess
import sys
import zipfile

import xlrd

SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                   "runtime error:", "MemorySanitizer")


def seeds(fixtures):
    out = []
    for root, dirs, files in os.walk(fixtures):
        dirs.sort()
        for name in sorted(files):
            if name.lower().endswith((".pdf", ".ofd")):
                out.append(os.path.join(root, name))
    return out


# --- byte-level mutations ------------------------------------------------

def truncate(rng, data):
    return data[:rng.randrange(0, max(1, len(data)))], "truncated"


def flip_bytes(rng, data):
    b = bytearray(data)
    n = rng.choice((1, 2, 4, 8, 32))
    for _ in range(n):
        if b:
            b[rng.randrange(len(b))] ^= 1 << rng.randrange(8)
    return bytes(b), "flipped%d" % n


def overwrite_range(rng, data):
    if not data:
        return data, "empty"
    start = rng.randrange(len(data))
    length = rng.choice((4, 16, 64, 512))
    fill = rng.choice((b"\x00", b"\xff", b" ", b"9"))
    b = bytearray(data)
    b[start:start + length] = fill * min(length, len(data) - start)
    return bytes(b), "overwritten"


def duplicate_range(rng, data):
    if not data:
        return data, "empty"
    start = rng.randrange(len(data))
    piece = data[start:start + rng.choice((8, 100, 2000))]
    at = rng.randrange(len(data))
    return data[:at] + piece * rng.choice((1, 3)) + data[at:], "duplicated"


def pdf_number_bomb(rng, data):
    """Swaps a number in the file for a huge or negative one: lengths,
    object numbers, array sizes and coordinates all become hostile."""
    digits = [i for i in range(len(data)) if 48 <= data[i] <= 57]
    if not digits:
        return flip_bytes(rng, data)
    at = rng.choice(digits)
    end = at
    while end < len(data) and 48 <= data[end] <= 57:
        end += 1
    bomb = rng.choice((b"2147483647", b"99999999999999999999", b"-1", b"0", b"4294967296"))
    return data[:at] + bomb + data[end:], "number"


BYTE_MUTATIONS = (truncate, flip_bytes, overwrite_range, duplicate_range)


# --- zip-level mutations for OFD files -----------------------------------

def zip_members(data):
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        return [(info, z.read(info)) for info in z.infolist()]


def write_zip(members):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        for info, content in members:
            z.writestr(info, content)
    return buf.getvalue()


def remove_member(rng, members):
    i = rng.randrange(len(members))
    return members[:i] + members[i + 1:], "removed_member"


def damage_member_xml(rng, members):
    i = rng.randrange(len(members))
    info, content = members[i]
    choice = rng.randrange(4)
    if choice == 0:
        content = content[:rng.randrange(max(1, len(content)))]
    elif choice == 1:
        content = b""
    elif choice == 2:
        content = content.replace(b"><", b">\n<", rng.randrange(1, 5))
    else:
        content = b"<a>" * 5000 + b"x" + b"</a>" * 5000
    return members[:i] + [(info, content)] + members[i + 1:], "damaged_member"


def rename_member(rng, members):
    i = rng.randrange(len(members))
    info, content = members[i]
    renamed = zipfile.ZipInfo(info.filename.lower(), date_time=info.date_time)
    renamed.compress_type = info.compress_type
    return members[:i] + [(renamed, content)] + members[i + 1:], "renamed_member"


ZIP_MUTATIONS = (remove_member, damage_member_xml, rename_member)


def mutate(rng, path):
    with open(path, "rb") as f:
        data = f.read()
    ext = os.path.splitext(path)[1].lower()
    if ext == ".ofd" and rng.random() < 0.4:
        try:
            members = zip_members(data)
        except Exception:  # noqa: BLE001 - encrypted or damaged seeds get byte mutations
            members = []
        if members:
            members, kind = rng.choice(ZIP_MUTATIONS)(rng, members)
            return write_zip(members), kind
    mutations = BYTE_MUTATIONS + ((pdf_number_bomb,) if ext == ".pdf" else ())
    return rng.choice(mutations)(rng, data)


# --- running -------------------------------------------------------------

def check_run(fapiao, folder, name, timeout, env):
    try:
        run = subprocess.run([fapiao, folder], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        return "hang: no end within %d s" % timeout, None
    out = run.stdout.decode("utf-8", "replace") + run.stderr.decode("utf-8", "replace")
    for mark in SANITIZER_MARKS:
        if mark in out:
            return "sanitizer report:\n" + out[-4000:], None
    left = sorted(n for n in os.listdir(folder) if n != name)
    if run.returncode == 0:
        books = [n for n in left if n.startswith("PDF发票信息-") and n.endswith(".xls")]
        if len(books) != 1 or len(left) != 1:
            return "report run left %r in the folder" % left, None
        try:
            sheet = xlrd.open_workbook(os.path.join(folder, books[0])).sheet_by_name("发票信息")
        except Exception as e:  # noqa: BLE001 - any failure to read is the finding
            return "report unreadable by xlrd: %r" % e, None
        if sheet.nrows < 2:
            return "report has no row for the file", None
        return None, "report"
    if run.returncode == 1:
        # A stop while files are read leaves nothing behind. A stop at the
        # totals (an amount that is no number) comes after the workbook was
        # saved, and then the saved workbook is all that may stand there.
        saved = "正在写入Excel文件：" in out
        allowed = [n for n in left if saved and n.startswith("PDF发票信息-") and n.endswith(".xls")]
        if left != allowed or len(allowed) > 1:
            return "stop left %r in the folder" % left, None
        # The last progress line names the file; the error description after
        # it must name it too, so that the clerk knows what to move away.
        after_progress = out.split("正在解析：")[-1].split("\n", 1)
        if len(after_progress) < 2 or name not in after_progress[1]:
            return "stop message does not name the file:\n" + out[-2000:], None
        return None, "stop"
    if run.returncode < 0:
        return "killed by signal %d:\n%s" % (-run.returncode, out[-4000:]), None
    return "exit status %d:\n%s" % (run.returncode, out[-4000:]), None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--fapiao", required=True)
    ap.add_argument("--fixtures", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--seed", type=int, default=20200815)
    ap.add_argument("--timeout", type=int, default=60)
    ap.add_argument("--jobs", type=int, default=2)
    args = ap.parse_args()

    sources = seeds(args.fixtures)
    if not sources:
        print("no PDF or OFD fixtures under", args.fixtures)
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    rng = random.Random(args.seed)
    jobs = []
    for n in range(args.count):
        source = sources[n % len(sources)]
        data, kind = mutate(rng, source)
        ext = os.path.splitext(source)[1]
        name = "m%03d_%s_%s%s" % (n, os.path.splitext(os.path.basename(source))[0], kind, ext)
        folder = os.path.join(args.work, "%03d" % n)
        os.makedirs(folder)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        jobs.append((folder, name, source))

    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    # Every allocation sized by file content must be bounded: a request above
    # this is reported by the sanitizer build as an error.
    env["ASAN_OPTIONS"] += ":max_allocation_size_mb=1024:allocator_may_return_null=0"
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")

    failures, outcomes = [], {"report": 0, "stop": 0}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = pool.map(lambda j: (j, check_run(args.fapiao, j[0], j[1], args.timeout, env)),
                           jobs)
        for (folder, name, source), (failure, outcome) in results:
            if failure:
                failures.append("%s (from %s): %s" % (os.path.join(folder, name), source, failure))
            else:
                outcomes[outcome] += 1
                shutil.rmtree(folder)
    print("%d mutants of %d fixtures: %d reports, %d clean stops, %d failures" % (
        len(jobs), len(sources), outcomes["report"], outcomes["stop"], len(failures)))
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
