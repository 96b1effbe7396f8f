// An OFD page's content and its custom tags, given as two XML documents
// separated by the first NUL byte: the page's objects, its layout as a PDF
// page and the tag values resolved against it. Neither part may stop, except
// for tags that hold more goods lines or take more text than any invoice.
#include "fuzz_support.h"
#include "platform/xml.h"
#include "readers/digital_ofd/tags.h"
#include "readers/ofd_layout/content.h"
#include "readers/ofd_layout/page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  const std::string_view input = fuzz::bytes_of(data, size);
  const auto nul = input.find('\0');
  const std::string_view page_xml = input.substr(0, nul);
  const std::string_view tag_xml = nul == std::string_view::npos ? "" : input.substr(nul + 1);
  ofd_layout::Content page;
  fuzz::stop_is_fine([&] { page = ofd_layout::read_content(xml::Document::parse(page_xml)); });
  const auto area = ofd_layout::page_area(page, {}, "");
  const pdf::Page layout = ofd_layout::to_pdf_page(page, {&page}, area);
  (void)pdf::extract_text(layout.chars);
  fuzz::stop_is_fine([&] {
    const auto tags = digital_ofd::tags_from_xml(tag_xml, page, "1");
    (void)tags.goods.size();
  });
  return 0;
}
