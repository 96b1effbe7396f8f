// fapiao-inspect's view of a fully digital invoice: what the digital rules saw.
#pragma once

#include <ostream>

#include "page/page.h"

namespace fapiao::inspect {

// The text lines (top and bottom, text), the party regions with their lines,
// the goods columns, the goods rows' anchors and the note's lines.
void print_digital_steps(const page::Page& page, std::ostream& out);

}  // namespace fapiao::inspect
