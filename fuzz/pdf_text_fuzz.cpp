// Any text as a page's extracted text: normalisation, gate, security-code
// zone, cut and every field rule (on a page without graphics, so no table).
#include "eInvoice/eInvoice.h"
#include "fuzz_support.h"
#include "pdf_reader/page_text.h"
#include "pdf_reader/reader_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  static const pdf::Page no_graphics;
  fuzz::stop_is_fine([&] {
    std::string txt = normalise_page_text(fuzz::bytes_of(data, size));
    eInvoice record(read_pdf_invoice("fuzz.pdf", std::move(txt), no_graphics));
  });
  return 0;
}
