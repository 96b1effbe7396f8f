// The reader of fully digital invoices delivered as XML (root EInvoice):
// every value comes from its element, nothing from a layout.
#pragma once

#include "readers/reader.h"
#include "record/record.h"

namespace fapiao::digital_xml {

// An XML file whose start names EInvoice as its root element.
bool accepts(const readers::Source& source);

// Reads the file; a file that is cut, not well-formed or larger than a
// container member may be (64 MiB) gets a failure message in `headline`.
// Never throws for the file's content.
RecordMap read(const readers::Source& source);

// The record map of an EInvoice document held in `bytes`.
RecordMap read_einvoice(std::string_view bytes);

// A tax rate as the invoice prints it: a decimal fraction "0.13" becomes
// "13%"; anything else ("*", "免税", "13%") stays as given.
std::string rate_text(std::string_view rate);

// "2026-05-05" (time of day after it ignored) -> "2026年05月05日"; anything
// else stays as given.
std::string date_text(std::string_view date);

}  // namespace fapiao::digital_xml
