// What the digital OFD reader saw in one file: its title, the custom tags it
// found and the text lines of the page with its template.
#pragma once

#include <ostream>

#include "page/page.h"
#include "platform/zip.h"

namespace fapiao::inspect {

void print_digital_ofd(const zip::Archive& archive, std::ostream& out);

// The first page of an OFD file with its templates, as a PDF page.
page::Page ofd_layout(const zip::Archive& archive);

}  // namespace fapiao::inspect
