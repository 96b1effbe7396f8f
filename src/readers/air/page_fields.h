// What an air itinerary's printed page shows, read by where its labels are:
// an A5 page turned 90°, free-standing labels with their values to the
// right (a long value wraps onto a line above and one below the label's),
// a passenger box and an amounts row whose headings stand over their
// values, and each flight between its 自 and 至 lines.
#pragma once

#include "page/page.h"
#include "readers/air/itinerary.h"

namespace fapiao::air {

// The fields the page shows; what is not found stays empty. `page` is a PDF
// page or an OFD page's layout, in points with y upwards.
Itinerary read_page(const page::Page& page);

// The page's text as the rules above see it, one line per text line, for
// fapiao-inspect.
std::string page_text(const page::Page& page);

}  // namespace fapiao::air
