// What the rules of fully digital invoices saw on a page, for fapiao-inspect.
#pragma once

#include <ostream>

#include "page/page.h"
#include "readers/reader.h"

namespace fapiao::digital_pdf {

// The text lines (top and bottom, text), the party regions with their lines,
// the goods columns, the goods rows' anchors and the note's lines.
void print_digital_steps(const page::Page& page, std::ostream& out);

// Reader::inspect: the steps on the first page.
bool inspect(const readers::Source& source, const readers::Shown& out);

}  // namespace fapiao::digital_pdf
