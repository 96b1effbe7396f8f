// Any bytes as an OFD file, through the reader seam: sniffing, the zip
// container, both XML members, the record and its goods cell.
#include "fuzz_support.h"
#include "readers/choose.h"
#include "record/record.h"
#include "report/goods_cell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  fuzz::stop_is_fine([&] {
    Record record(readers::read_bytes(std::string(fuzz::bytes_of(data, size)), "fuzz.ofd"));
    (void)goods_cell_text(record.fields["GoodsInfos"]);
  });
  return 0;
}
