// Any bytes as a PDF file: MuPDF's in-memory open and page interpretation,
// then the reader's text stage, field rules and table stage on that page.
#include "eInvoice/eInvoice.h"
#include "fuzz_support.h"
#include "pdf_reader/page_text.h"
#include "pdf_reader/reader_frame.h"
#include "platform/pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  fuzz::stop_is_fine([&] {
    auto page = pdf::load_first_page_from_memory(fuzz::bytes_of(data, size), "fuzz.pdf");
    eInvoice record(read_pdf_invoice("fuzz.pdf", page_text(page), page));
    (void)GoodsInfo(record.col_dict["GoodsInfos"]).text();
  });
  return 0;
}
