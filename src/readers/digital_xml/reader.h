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

}  // namespace fapiao::digital_xml
