// The files embedded in a PDF document, read while the document is open.
#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <vector>

#include "platform/pdf.h"

namespace fapiao::pdf::detail {

// The files of the document's EmbeddedFiles name tree, in tree order, within
// the caps of platform/pdf.h. Never throws for a damaged tree or stream: what
// cannot be read is left out (a broken tree) or listed as skipped (a file).
std::vector<page::EmbeddedFile> read_embedded_files(fz_context* ctx, pdf_document* doc);

}  // namespace fapiao::pdf::detail
