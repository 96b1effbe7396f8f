"""Reference point of the benchmark: pdfminer.six reads the layout objects of
page 1 of each PDF (characters, lines, rects, curves; no layout analysis), all
files in one process. Reads one path per line from the file named by the only
argument; prints the number of files, the failures and the total seconds."""
import sys
import time

from pdfminer.converter import PDFPageAggregator
from pdfminer.pdfdocument import PDFDocument
from pdfminer.pdfinterp import PDFPageInterpreter, PDFResourceManager
from pdfminer.pdfpage import PDFPage
from pdfminer.pdfparser import PDFParser


def page1_objects(path):
    # The resource cache is keyed by object number, so it must not outlive
    # one document.
    rsrcmgr = PDFResourceManager(caching=True)
    with open(path, "rb") as f:
        doc = PDFDocument(PDFParser(f), password="")
        device = PDFPageAggregator(rsrcmgr, laparams=None)
        interpreter = PDFPageInterpreter(rsrcmgr, device)
        for page in PDFPage.create_pages(doc):
            interpreter.process_page(page)
            return len(device.get_result()._objs)
    return 0


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        paths = [line.rstrip("\r\n") for line in f if line.strip()]
    failed = 0
    start = time.monotonic()
    for path in paths:
        try:
            page1_objects(path)
        except Exception:  # a damaged file counts as read, as in the floor
            failed += 1
    print(len(paths), failed, "%.6f" % (time.monotonic() - start))


if __name__ == "__main__":
    main()
