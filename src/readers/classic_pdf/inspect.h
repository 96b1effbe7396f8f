// What the classic PDF rules see on a page, for fapiao-inspect: the page
// text before and after normalising, the table grid, how each gathering
// strategy fared, and the lines read from each cell.
#pragma once

#include <ostream>

#include "page/page.h"
#include "readers/reader.h"

namespace fapiao::classic_pdf {

// The stages on one page; false when one failed (shown in place).
bool inspect_page(const page::Page& page, std::ostream& out);

// Reader::inspect: the stages on the first page.
bool inspect(const readers::Source& source, const readers::Shown& out);

}  // namespace fapiao::classic_pdf
