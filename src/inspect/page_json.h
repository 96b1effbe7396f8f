// A PDF page as JSON, in the shape of the independent pdfminer reference
// (page, chars, lines, rects, curves, edges, annots), so that the two can be
// compared object by object.
#pragma once

#include <string>

#include "page/page.h"

namespace fapiao::inspect {

std::string page_to_json(const page::Page& page);

}  // namespace fapiao::inspect
