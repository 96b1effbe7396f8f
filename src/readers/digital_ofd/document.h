// The parts of an OFD file that the digital reader looks at: the document
// index, the first page with the template pages it names, and the title.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/pdf.h"
#include "platform/zip.h"
#include "readers/ofd_layout/content.h"
#include "readers/ofd_layout/package.h"

namespace fapiao::digital_ofd {

struct OfdDocument {
  ofd_layout::DocumentIndex index;
  ofd_layout::PartRef first_page;
  ofd_layout::Content page;
  std::vector<ofd_layout::Content> templates;
  // The digital title, folded to ordinary ideographs, if one was found.
  std::optional<std::string> title;

  // The page and its templates as one PDF page.
  pdf::Page layout() const;
};

// Reads the index, the first page and its templates. A missing or
// malformed page reads as an empty one; damaged zip data throws StopError.
OfdDocument load(const zip::Archive& archive);

// The title of a fully digital invoice: the first text object, templates
// first, then the page, whose text without white space and with radicals
// folded is one of the two titles.
std::optional<std::string> find_title(const std::vector<const ofd_layout::Content*>& contents);

}  // namespace fapiao::digital_ofd
