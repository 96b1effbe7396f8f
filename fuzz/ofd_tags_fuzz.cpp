// An OFD page's content and its custom tags, given as two XML documents
// separated by the first NUL byte: the page's objects, its layout as a PDF
// page, the tag values resolved against it, and the page as the classic
// rules read an OFD without its data (texts drawn apart, header values that
// may stand unlabelled). Neither part may stop, except for tags that hold
// more goods lines or take more text than any invoice, and the classic rules
// where a label is missing.
#include "fuzz_support.h"
#include "page/lines.h"
#include "platform/xml.h"
#include "readers/classic_pdf/reader.h"
#include "readers/digital_ofd/tags.h"
#include "readers/ofd_layout/content.h"
#include "readers/ofd_layout/overprint.h"
#include "readers/ofd_layout/page.h"
#include "readers/pdf_text/page_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  const std::string_view input = fuzz::bytes_of(data, size);
  const auto nul = input.find('\0');
  const std::string_view page_xml = input.substr(0, nul);
  const std::string_view tag_xml = nul == std::string_view::npos ? "" : input.substr(nul + 1);
  ofd_layout::Content page;
  fuzz::stop_is_fine([&] { page = ofd_layout::read_content(xml::Document::parse(page_xml)); });
  const auto area = ofd_layout::page_area(page, {}, "");
  const page::Page layout = ofd_layout::to_pdf_page(page, {&page}, area);
  (void)page::extract_text(layout.chars);
  fuzz::stop_is_fine([&] {
    const auto tags = digital_ofd::tags_from_xml(tag_xml, page, "1");
    (void)tags.goods.size();
  });
  ofd_layout::Content apart = page;
  ofd_layout::separate_overprinted_texts({&apart});
  const page::Page classic = ofd_layout::to_pdf_page(apart, {}, area);
  fuzz::stop_is_fine([&] {
    (void)classic_pdf::read_page(page_text(classic), classic, HeaderLabels::may_be_missing);
  });
  return 0;
}
