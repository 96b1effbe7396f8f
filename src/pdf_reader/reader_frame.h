// The reader frame on a page already loaded: lets the whole sequence of
// rules run on a made-up text without a PDF file.
#pragma once

#include <string>

#include "eInvoice/eInvoice.h"
#include "platform/pdf.h"

namespace fapiao {

// `txt` is the page text as page_text() gives it; `page` supplies the grid,
// the note and the goods lines.
RecordMap read_pdf_invoice(const std::string& pdf_path, std::string txt, const pdf::Page& page);

}  // namespace fapiao
