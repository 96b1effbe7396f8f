// The one place where the digital OFD reader asks the layout rules of fully
// digital invoices (the rules the digital PDF reader applies to a page's
// characters) for what the tags do not give.
#pragma once

#include "platform/pdf.h"
#include "record/record.h"

namespace fapiao::digital_ofd {

// The record fields and goods lines that the layout of `page` shows. Until
// those rules are shared with this reader, the layout gives no fields: an
// OFD without tags then keeps its fields empty and its title says that no
// invoice number was found.
RecordMap read_layout(const pdf::Page& page);

}  // namespace fapiao::digital_ofd
