// The one place where the digital OFD reader asks the layout rules of fully
// digital invoices (the rules the digital PDF reader applies to a page's
// characters) for what the tags do not give.
#pragma once

#include "page/page.h"
#include "record/record.h"

namespace fapiao::digital_ofd {

// The record fields and goods lines that the layout of `page` shows, read by
// the rules of fully digital PDF pages.
RecordMap read_layout(const page::Page& page);

}  // namespace fapiao::digital_ofd
