// Any bytes as a PDF file, through the reader seam: sniffing, MuPDF's
// in-memory open and page interpretation, then the reader that accepts the
// page, and the goods cell of its record.
#include "fuzz_support.h"
#include "readers/choose.h"
#include "record/goods_cell.h"
#include "record/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  fuzz::stop_is_fine([&] {
    Record record(readers::read_bytes(std::string(fuzz::bytes_of(data, size)), "fuzz.pdf"));
    (void)goods_cell_text(record.fields[keys::GoodsInfos]);
  });
  return 0;
}
