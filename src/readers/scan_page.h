// A page that is only a picture (a photo or scan of an invoice, or a PDF
// page that holds nothing but one): its QR code decoded from the pixels and
// its text recognised into the positioned characters every reader reads.
#pragma once

#include <optional>
#include <string>

#include "page/page.h"
#include "platform/gray_image.h"
#include "platform/ocr.h"

namespace fapiao::readers {

// True when some character of the page maps to a real character (not white
// space, U+FFFD, a control or a private-use code point): a text layer the
// rules can read.
bool has_usable_text(const page::Page& page);

// The recogniser's lines as a page in points (origin lower left, y up): each
// character boxed from its left edge to the next one's within a word, and
// from the line's descent to its height over the baseline, as a PDF's
// glyphs are. The image's dpi sets the scale; without one the page is taken
// to be 210 mm wide.
page::Page page_from_reading(const ocr::Reading& reading);

// The QR code printed on the picture, if one decodes.
std::optional<page::QrCode> find_qr_in(const GrayImage& image);

// The picture's page: its QR code (found_in "scan") and its recognised text.
// Where recognition cannot run (no model, over time), the page has no
// characters and `failure` says why.
struct ScannedPage {
  page::Page page;
  std::string failure;
};
ScannedPage read_scanned_page(GrayImage image, std::optional<page::QrCode> known_qr);

}  // namespace fapiao::readers
