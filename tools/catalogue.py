"""The field catalogue for the project's scripts, read from src/record/catalogue.tsv.

The C++ catalogue (src/record/catalogue.cpp) holds the same table; the test
record/catalogue_test keeps the two equal, so scripts never spell it out again.

    sys.path.insert(0, os.path.join(ROOT, "tools")); import catalogue
"""
import os

PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "src", "record",
                    "catalogue.tsv")


def _rows():
    with open(PATH, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            yield line.rstrip("\n").split("\t")


_ROWS = list(_rows())
# (key, title) in catalogue order.
INVOICE_FIELDS = [(key, title) for kind, key, title, _ in _ROWS if kind == "invoice"]
GOODS_FIELDS = [(key, title) for kind, key, title, _ in _ROWS if kind == "goods"]
INVOICE_KEYS = [key for key, _ in INVOICE_FIELDS]
GOODS_KEYS = [key for key, _ in GOODS_FIELDS]
TITLE_OF = dict(INVOICE_FIELDS)
KEY_OF_TITLE = {title: key for key, title in INVOICE_FIELDS}
AMOUNTS = [key for kind, key, _, flag in _ROWS if kind == "invoice" and flag == "amount"]
