// The reader of fully digital invoices (数电票) delivered as OFD: files
// without the classic data attachment whose template or first page carries
// a digital title. Values come from the custom tags; what they lack comes
// from the layout of the page and its template.
#pragma once

#include "readers/reader.h"
#include "record/record.h"

namespace fapiao::digital_ofd {

// An OFD container without Doc_0/Attachs/original_invoice.xml whose
// template or first page carries a digital title. Never throws: a file it
// cannot look into is left to the classic reader.
bool accepts(const readers::Source& source);

// Reads the invoice. Never throws for the file's content: damaged parts
// leave their fields empty, and without an invoice number the title says so.
RecordMap read(const readers::Source& source);

}  // namespace fapiao::digital_ofd
