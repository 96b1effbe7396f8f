// Any page (in the text form of page_codec.h, glyphs upright or not and a
// crop box) through the digital rules: glyphs, lines, title, parties, goods
// columns, sums, note, and the goods cell of the record.
#include "fuzz_support.h"
#include "page_codec.h"
#include "readers/digital_pdf/reader.h"
#include "record/goods_cell.h"
#include "record/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  const auto page = fuzz::decode_page(fuzz::bytes_of(data, size));
  (void)digital_pdf::has_digital_title(page);
  Record record(digital_pdf::read_page(page));
  (void)goods_cell_text(record.fields[keys::GoodsInfos]);
  return 0;
}
