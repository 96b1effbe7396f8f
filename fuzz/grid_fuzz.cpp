// Any page objects through the grid search, the note cell and the goods
// columns (the text form of a page is described in page_codec.h).
#include "fuzz_support.h"
#include "page_codec.h"
#include "readers/classic_pdf/table/grid_search.h"
#include "readers/classic_pdf/table_fields.h"
#include "record/goods_cell.h"
#include "record/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  auto page = fuzz::decode_page(fuzz::bytes_of(data, size));
  fuzz::stop_is_fine([&] {
    auto grid = find_grid(page);
    (void)note_from_table(page, grid);
    Value goods = goods_from_table(page, grid);
    (void)goods_cell_text(goods);
  });
  return 0;
}
