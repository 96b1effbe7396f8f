// Any bytes as an OFD file: the zip container, both XML members, the record.
#include "eInvoice/eInvoice.h"
#include "fuzz_support.h"
#include "ofd_reader/ofd_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  fuzz::stop_is_fine([&] {
    eInvoice record(parse_ofd_bytes(std::string(fuzz::bytes_of(data, size)), "fuzz.ofd"));
    (void)GoodsInfo(record.col_dict["GoodsInfos"]).text();
  });
  return 0;
}
