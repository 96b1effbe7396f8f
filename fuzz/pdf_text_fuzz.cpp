// Any text as a page's extracted text: normalisation, gate, security-code
// zone, cut and every field rule (on a page without graphics, so no table).
#include "fuzz_support.h"
#include "readers/classic_pdf/reader.h"
#include "readers/pdf_text/page_text.h"
#include "record/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  static const page::Page no_graphics;
  fuzz::stop_is_fine([&] {
    std::string txt = normalise_page_text(fuzz::bytes_of(data, size));
    Record record(classic_pdf::read_page(std::move(txt), no_graphics));
  });
  return 0;
}
