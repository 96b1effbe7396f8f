// A classic OFD invoice without its data attachment: its first page and
// template pages still print every field, so the classic page rules read
// their text objects and path objects as they read a PDF page.
#pragma once

#include <ostream>
#include <string>

#include "page/page.h"
#include "readers/ofd_layout/package.h"
#include "record/record.h"

namespace fapiao::classic_ofd {

// The record of what the layout prints. Fields that only the attachment
// holds (DocID, TypeCode, the signatures) are left out. A page without an
// invoice title, or one the rules cannot read, gives the member message in
// `headline` and nothing else; damaged zip data throws StopError.
// The header's values may stand without their labels (see
// classic_pdf/unlabelled_header.h).
RecordMap read_from_layout(const ofd_layout::Package& package);

// The first page with its templates as the rules read it: texts that
// overprint one another drawn apart (see ofd_layout/overprint.h).
page::Page rules_layout(const ofd_layout::Package& package);

// For fapiao-inspect: what the classic page rules see on that layout, and
// where they stop.
bool inspect_layout(const ofd_layout::Package& package, std::ostream& out);

}  // namespace fapiao::classic_ofd
