// A classic OFD invoice without its data attachment: its first page and
// template pages still print every field, so the classic page rules read
// their text objects and path objects as they read a PDF page.
#pragma once

#include <string>

#include "platform/zip.h"
#include "record/record.h"

namespace fapiao::classic_ofd {

// The record of what the layout prints. Fields that only the attachment
// holds (DocID, TypeCode, the signatures) are left out. A page without an
// invoice title, or one the rules cannot read, gives the member message in
// `headline` and nothing else; damaged zip data throws StopError.
RecordMap read_from_layout(const zip::Archive& archive, const std::string& name);

}  // namespace fapiao::classic_ofd
