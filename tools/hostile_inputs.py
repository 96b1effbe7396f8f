#!/usr/bin/python3
"""Builds hostile inputs (tiny files that unfold into huge trees, pipes and
devices named like invoices, a folder deeper than the system's path limit,
names with terminal control bytes) and runs the tool on each under a 1 GiB
address-space limit, printing the exit status, the time and the peak RSS.

    /usr/bin/python3 tools/hostile_inputs.py [--exe build/fapiao] [--keep DIR]

Each case gets a folder of its own; a case passes when the run ends within
30 s in a report or a clean stop that names the file (exit status 1 with
"程序已停止"), with a peak RSS under 512 MB and no control byte on the
console. Not a test: it measures.
"""
import argparse
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
import zlib

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures")
# Attachments are added the way the railway fixtures add theirs.
sys.path.insert(0, os.path.join(FIXTURES, "railway"))
from make_railway_fixtures import attach_file  # noqa: E402
ATTACHMENT = "Doc_0/Attachs/original_invoice.xml"
PAGE = "Doc_0/Pages/Page_0/Content.xml"
LIMIT_AS = 1 << 30
TIMEOUT = 30
MAX_RSS_KB = 512 * 1000


def ofd_bytes(attachment, page=b'<ofd:Page xmlns:ofd="x"/>'):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("OFD.xml", b"<ofd:OFD/>")
        z.writestr(PAGE, page)
        z.writestr(ATTACHMENT, attachment)
    return buf.getvalue()


def pdf_bytes(content, annots=0):
    """A one-page PDF whose page content is `content` (flate-compressed), with
    `annots` square annotations."""
    stream = zlib.compress(content, 9)
    refs = b" ".join(b"%d 0 R" % (i + 5) for i in range(annots))
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Annots [" +
        refs + b"] >>",
        b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(stream) + stream +
        b"\nendstream",
    ] + [b"<< /Type /Annot /Subtype /Square /Rect [%d %d %d %d] /C [0 0 0] >>" %
         (i % 500, i % 800, i % 500 + 1, i % 800 + 1) for i in range(annots)]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    return bytes(out)


def replace_members(fixture, replacements):
    """The OFD fixture with the named members' contents replaced."""
    src = zipfile.ZipFile(os.path.join(FIXTURES, fixture))
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for info in src.infolist():
            z.writestr(info.filename, replacements.get(info.filename, src.read(info.filename)))
    return buf.getvalue()


def member_named(fixture, pattern):
    return next(n for n in zipfile.ZipFile(os.path.join(FIXTURES, fixture)).namelist()
                if re.search(pattern, n))


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def deep_folder(folder):
    """A folder nested beyond PATH_MAX (4096 bytes) holding one OFD invoice;
    made one level at a time relative to its parent."""
    os.makedirs(folder, exist_ok=True)
    fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    name = "d" * 200
    for _ in range(30):  # about 6,000 bytes of path
        os.mkdir(name, dir_fd=fd)
        nfd = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = nfd
    data = ofd_bytes(b'<fp:Invoice xmlns:fp="x"><fp:TaxInclusiveTotalAmount>12.5'
                     b'</fp:TaxInclusiveTotalAmount></fp:Invoice>')
    out = os.open("deep.ofd", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
    os.write(out, data)
    os.close(out)
    os.close(fd)


def build(root):
    """Case name -> folder to scan."""
    cases = {}

    def case(name):
        path = os.path.join(root, name)
        cases[name] = path
        return path

    # 1. Memory amplification from tiny files.
    write(case("ofd_millions_of_nodes"), "nodes.ofd",
          ofd_bytes(b"<r>" + b"<a/>" * 8_000_000 + b"</r>",
                    b"<p>" + b"<b/>" * 8_000_000 + b"</p>"))
    write(case("ofd_4m_goods_lines"), "goods.ofd",
          ofd_bytes(b'<fp:Invoice xmlns:fp="x"><fp:GoodsInfos>' +
                    b"<fp:GoodsInfo/>" * 4_300_000 + b"</fp:GoodsInfos></fp:Invoice>"))
    write(case("ofd_900k_goods_lines"), "goods.ofd",
          ofd_bytes(b'<fp:Invoice xmlns:fp="x"><fp:GoodsInfos>' +
                    b"<fp:GoodsInfo/>" * 900_000 + b"</fp:GoodsInfos></fp:Invoice>"))
    write(case("ofd_long_goods_cell"), "goods.ofd",
          ofd_bytes(b'<fp:Invoice xmlns:fp="x"><fp:GoodsInfos>' +
                    (b"<fp:GoodsInfo><fp:Item>" + b"x" * 40 + b"</fp:Item></fp:GoodsInfo>") * 9_000 +
                    b"</fp:GoodsInfos></fp:Invoice>"))
    write(case("pdf_8m_rects_one_path"), "rects.pdf",
          pdf_bytes(b"0 0 1 1 re\n" * 8_000_000 + b"f\n"))
    write(case("pdf_99k_rects_one_path"), "rects.pdf",
          pdf_bytes(b"0 0 1 1 re\n" * 99_000 + b"f\n"))
    write(case("pdf_99k_rects_each_painted"), "rects.pdf",
          pdf_bytes(b"".join(b"%d %d 1 1 re f\n" % (i % 500, i // 500) for i in range(99_000))))
    write(case("pdf_99k_lines_grid"), "lines.pdf",
          pdf_bytes(b"".join(b"%d 0 m %d 800 l S 0 %d m 500 %d l S\n" % (i % 500, i % 500,
                                                                           i % 800, i % 800)
                             for i in range(49_000))))
    # The same for the readers of fully digital invoices and railway tickets.
    write(case("xml_millions_of_nodes"), "e.xml",
          b"<EInvoice>" + b"<a/>" * 8_000_000 + b"</EInvoice>")
    write(case("xml_900k_goods_lines"), "e.xml",
          b"<EInvoice><EInvoiceData>" + b"<IssuItemInformation/>" * 900_000 +
          b"</EInvoiceData></EInvoice>")
    tags = member_named("digital_ofd/tags_in_page.ofd", r"Tags/Root\.xml$")
    write(case("ofd_tags_millions_of_nodes"), "tags.ofd",
          replace_members("digital_ofd/tags_in_page.ofd",
                          {tags: b"<r>" + b"<a/>" * 8_000_000 + b"</r>"}))
    write(case("ofd_tags_200k_goods_lines"), "tags.ofd",
          replace_members("digital_ofd/tags_in_page.ofd", {
              tags: b'<ofd:r xmlns:ofd="x">' +
                    b"<ofd:Item><ofd:ObjectRef>1</ofd:ObjectRef></ofd:Item>" * 200_000 +
                    b"</ofd:r>"}))
    page = member_named("digital_ofd/tags_in_page.ofd", r"Content\.xml$")
    with zipfile.ZipFile(os.path.join(FIXTURES, "digital_ofd", "tags_in_page.ofd")) as z:
        long_text_page = z.read(page).replace(
            b"</ofd:Layer>", b'<ofd:TextObject ID="999" Boundary="0 0 10 10" Font="1" Size="3">'
            b'<ofd:TextCode X="0" Y="1">' + b"w" * 60_000 + b"</ofd:TextCode></ofd:TextObject>"
            b"</ofd:Layer>", 1)
    write(case("ofd_tags_one_text_450k_times"), "tags.ofd",
          replace_members("digital_ofd/tags_in_page.ofd", {
              page: long_text_page,
              tags: b'<ofd:r xmlns:ofd="x"><ofd:Note>' + b"<ofd:ObjectRef>999</ofd:ObjectRef>" *
                    450_000 + b"</ofd:Note></ofd:r>"}))
    xbrl = member_named("railway/sale.ofd", r"rai_issuer.*\.xml$")
    write(case("railway_ofd_xbrl_millions"), "ticket.ofd",
          replace_members("railway/sale.ofd", {xbrl: b"<xbrl>" + b"<a/>" * 8_000_000 +
                                                     b"</xbrl>"}))
    with open(os.path.join(FIXTURES, "railway", "sale_page.pdf"), "rb") as f:
        sale_page = f.read()
    write(case("railway_pdf_xbrl_1m_nodes"), "ticket.pdf",
          attach_file(sale_page, "rai_issuer_x.xml",
                      b"<xbrl>" + b"<a/>" * 1_040_000 + b"</xbrl>"))
    # Attributes unfold like tags: millions on one element.
    write(case("ofd_12m_attributes_one_tag"), "attrs.ofd",
          ofd_bytes(b"<r" + b" a=''" * 12_000_000 + b"/>"))
    # One attribute or path text of millions of tokens, on a page read from
    # its layout (no attachment): read only as far as the glyph and point
    # budgets go.
    def layout_page(objects):
        return (b'<ofd:Page xmlns:ofd="x"><ofd:Content><ofd:Layer>' + objects +
                b"</ofd:Layer></ofd:Content></ofd:Page>")
    write(case("layout_deltax_30m_numbers"), "deltax.ofd",
          ofd_bytes(b"<x/>", layout_page(
              b'<ofd:TextObject ID="1" Boundary="0 0 100 10" Size="3"><ofd:TextCode X="0" '
              b'Y="3" DeltaX="' + b"1 " * 30_000_000 + b'">ab</ofd:TextCode></ofd:TextObject>')))
    write(case("layout_path_30m_tokens"), "path.ofd",
          ofd_bytes(b"<x/>", layout_page(
              b'<ofd:PathObject ID="1" Boundary="0 0 100 10"><ofd:AbbreviatedData>M 0 0 ' +
              b"L 1 1 C " * 10_000_000 + b"</ofd:AbbreviatedData></ofd:PathObject>")))
    # Files that are each fine alone but large once decoded, read by many
    # threads at once: the large ones wait for each other.
    padded = ofd_bytes(b'<fp:Invoice xmlns:fp="x">' + b" " * (60 << 20) +
                       b"<fp:TaxInclusiveTotalAmount>12.5</fp:TaxInclusiveTotalAmount></fp:Invoice>")
    for i in range(30):
        write(case("ofd_30_padded_j15"), "p%02d.ofd" % i, padded)
    # PDFs of 50,000 annotations: about 150 MB in the engine each, read by
    # many threads at once within the engines' cap, and what each thread
    # freed handed back.
    annotated = pdf_bytes(b"", annots=50_000)
    for i in range(15):
        if i < 6:
            write(case("pdf_6_annotated_j15"), "a%02d.pdf" % i, annotated)
        write(case("pdf_15_annotated_j15"), "a%02d.pdf" % i, annotated)
    # A report of many rows with long goods cells: 10,000 valid OFDs of 100
    # goods lines (a 112 MB workbook); its rows must not stay in memory whole.
    src = zipfile.ZipFile(os.path.join(FIXTURES, "ofd", "basic.ofd"))
    members = [(m, src.read(m)) for m in src.namelist()]
    invoice = dict(members)[ATTACHMENT].decode()
    goods = re.search(r"<fp:GoodsInfos>.*</fp:GoodsInfos>", invoice, re.S).group(0)
    for i in range(10_000):
        lines = "".join(
            "<fp:GoodsInfo><fp:Item>*办公用品*商品%05d-%03d</fp:Item><fp:Specification>规格%03d"
            "</fp:Specification><fp:MeasurementDimension>个</fp:MeasurementDimension>"
            "<fp:Quantity>%d</fp:Quantity><fp:Price>1.00</fp:Price><fp:Amount>%d.00</fp:Amount>"
            "<fp:TaxScheme>13%%</fp:TaxScheme><fp:TaxAmount>0.13</fp:TaxAmount></fp:GoodsInfo>"
            % (i, k, k, k + 1, k + 1) for k in range(100))
        text = invoice.replace(goods, "<fp:GoodsInfos>" + lines + "</fp:GoodsInfos>").replace(
            "<fp:InvoiceNo>12345678</fp:InvoiceNo>", "<fp:InvoiceNo>%08d</fp:InvoiceNo>" % i)
        buf = io.BytesIO()
        with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
            for m, d in members:
                z.writestr(m, text.encode() if m == ATTACHMENT else d)
        write(case("ofd_10000_goods_reports_j15"), "f%05d.ofd" % i, buf.getvalue())
    # 2. Hangs.
    os.makedirs(case("fifo_named_pdf"))
    os.mkfifo(os.path.join(cases["fifo_named_pdf"], "x.pdf"))
    os.makedirs(case("dev_zero_named_pdf"))
    os.symlink("/dev/zero", os.path.join(cases["dev_zero_named_pdf"], "z.pdf"))
    os.makedirs(case("dev_urandom_named_pdf"))
    os.symlink("/dev/urandom", os.path.join(cases["dev_urandom_named_pdf"], "u.pdf"))
    write(case("pdf_garbage_to_repair"), "junk.pdf",
          b"%PDF-1.4\n" + bytes((i * 7919) % 251 for i in range(8 << 20)))
    os.makedirs(case("fifo_named_xml"))
    os.mkfifo(os.path.join(cases["fifo_named_xml"], "x.xml"))
    # Four threads, each with its own engine and time budget.
    for i in range(4):
        write(case("pdf_garbage_to_repair_j4"), "junk%d.pdf" % i,
              b"%PDF-1.4\n" + bytes((j * 7919 + i) % 251 for j in range(8 << 20)))
    # 3. Silent loss: a folder beyond the path length limit.
    deep_folder(case("folder_beyond_path_max"))
    # 6. Terminal control bytes in a name.
    write(case("control_bytes_in_name"), "a\x1b]0;owned\x07\x1b[2J\nb.ofd",
          ofd_bytes(b'<fp:Invoice xmlns:fp="x"/>'))
    return cases


def run(exe, folder, name):
    jobs = (["-j", "4", "-k"] if name.endswith("_j4") else
            ["-j", "15"] if name.endswith("_j15") else [])
    # Each thread's C library arena reserves 64 MiB of address space up front:
    # fifteen threads need more than 1 GiB of it whatever they hold (the peak
    # RSS is what is measured).
    limit = LIMIT_AS * 4 if name.endswith("_j15") else LIMIT_AS
    cmd = ["/usr/bin/time", "-f", "%M %e", "prlimit", "--as=%d" % limit, "timeout",
           str(TIMEOUT), exe] + jobs + [folder]
    p = subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True)
    err_lines = p.stderr.decode("utf-8", "replace").strip().splitlines()
    rss_kb, seconds = err_lines[-1].split()
    console = p.stdout + p.stderr[:p.stderr.rfind(b"\n", 0, len(p.stderr) - 1) + 1]
    return p.returncode, int(rss_kb), float(seconds), console


def first_title(folder, report):
    """The title (发票标题) of the report's first row: a reader's message."""
    try:
        import xlrd
        sheet = xlrd.open_workbook(os.path.join(folder, report)).sheet_by_name("发票信息")
        header = sheet.row_values(0)
        return str(sheet.cell_value(1, header.index("发票标题"))) if sheet.nrows > 1 else ""
    except Exception as e:  # measuring only: say what went wrong
        return "(%s)" % e


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", default="build/fapiao")
    ap.add_argument("--keep", help="build the cases in this folder and keep them")
    args = ap.parse_args()
    exe = os.path.abspath(args.exe)
    root = args.keep or tempfile.mkdtemp(prefix="fapiao-hostile-")
    failed = 0
    try:
        cases = build(root)
        print(f"{'case':28} {'exit':>4} {'seconds':>8} {'peak RSS MB':>12}  outcome")
        for name, folder in cases.items():
            code, rss, secs, console = run(exe, folder, name)
            text = console.decode("utf-8", "replace")
            reports = [f for f in os.listdir(folder) if f.endswith(".xls")]
            if code == 0 and reports:
                outcome = "report: " + first_title(folder, reports[0])[:50]
            elif code == 2 and reports:
                outcome = "report, files skipped (-k)"
            elif code == 1 and "程序已停止" in text:
                outcome = "stop: " + next((l for l in text.splitlines() if l.startswith("原因：")),
                                          "?")[3:][:60]
            else:
                outcome = f"FAULT (exit {code})"
            controls = any(b < 0x20 and b not in (0x0A,) for b in console)
            ok = outcome != f"FAULT (exit {code})" and secs < TIMEOUT and rss < MAX_RSS_KB
            ok = ok and not controls
            failed += not ok
            print(f"{name:28} {code:>4} {secs:>8.2f} {rss / 1000:>12.1f}  {outcome}"
                  f"{'  CONTROL BYTES' if controls else ''}{'' if ok else '  <-- FAIL'}")
    finally:
        if not args.keep:
            shutil.rmtree(root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
