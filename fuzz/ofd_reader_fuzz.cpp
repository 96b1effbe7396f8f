// Any bytes as an OFD file: the zip container, both XML members, the record.
#include "eInvoice/eInvoice.h"
#include "fuzz_support.h"
#include "ofd_reader/ofd_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  fuzz::TempInput file(fuzz::bytes_of(data, size), ".ofd");
  fuzz::stop_is_fine([&] {
    eInvoice record(parse_ofd_invoice(file.path()));
    GoodsInfo goods(record.col_dict["GoodsInfos"]);
    (void)goods.text();
  });
  return 0;
}
