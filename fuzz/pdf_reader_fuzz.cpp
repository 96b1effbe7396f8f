// Any bytes as a PDF file: MuPDF's in-memory open and page interpretation,
// then the reader's text and table stages on that page.
#include "PDFInvoiceUtils/grid_search.h"
#include "eInvoice/eInvoice.h"
#include "fuzz_support.h"
#include "pdf_reader/table_fields.h"
#include "platform/pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  fuzz::stop_is_fine([&] {
    auto page = pdf::load_first_page_from_memory(fuzz::bytes_of(data, size), "fuzz.pdf");
    (void)pdf::extract_text(page.chars);
    auto grid = get_point_list_from_pdf(page);
    (void)note_from_table(page, grid);
    Value goods = goods_from_table(page, grid);
    (void)GoodsInfo(goods).text();
  });
  return 0;
}
