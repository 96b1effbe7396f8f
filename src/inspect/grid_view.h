// fapiao-inspect's view of the table geometry: how each gathering strategy
// fared, and the lines read from the note cell and the goods columns.
#pragma once

#include <ostream>

#include "page/page.h"

namespace fapiao::inspect {

void print_grid_cells(const page::Page& page, std::ostream& out);

}  // namespace fapiao::inspect
