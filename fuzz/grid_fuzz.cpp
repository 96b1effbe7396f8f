// Any page objects through the grid search, the note cell and the goods
// columns (the text form of a page is described in page_codec.h).
#include "PDFInvoiceUtils/grid_search.h"
#include "eInvoice/eInvoice.h"
#include "fuzz_support.h"
#include "page_codec.h"
#include "pdf_reader/table_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  auto page = fuzz::decode_page(fuzz::bytes_of(data, size));
  fuzz::stop_is_fine([&] {
    auto grid = get_point_list_from_pdf(page);
    (void)note_from_table(page, grid);
    Value goods = goods_from_table(page, grid);
    (void)GoodsInfo(goods).text();
  });
  return 0;
}
