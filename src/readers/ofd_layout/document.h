// The parts of an OFD file that a reader of its layout looks at: the
// document index, the first page with the template pages it names, and the
// pages after it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "page/page.h"
#include "platform/zip.h"
#include "readers/ofd_layout/content.h"
#include "readers/ofd_layout/package.h"

namespace fapiao::ofd_layout {

struct OfdDocument {
  DocumentIndex index;
  PartRef first_page;
  // Whether the first page's member is in the container at all; a missing
  // page reads as an empty one.
  bool page_found = false;
  Content page;
  std::vector<Content> templates;
  std::optional<page::QrCode> qr;  // Package::qr, as the file was opened

  // The page and its templates as one PDF page.
  page::Page layout() const;
  // Templates first (they lie beneath the page), then the page.
  std::vector<const Content*> contents() const;
};

// Reads the index, the first page and its templates (Package::document
// keeps what this gives). A missing or malformed page reads as an empty one;
// damaged zip data throws StopError.
OfdDocument load(const Package& package);

// The pages after the first, in document order, each with its templates,
// as PDF pages; at most `max` of them.
std::vector<page::Page> load_later_pages(const Package& package, int max);

}  // namespace fapiao::ofd_layout
