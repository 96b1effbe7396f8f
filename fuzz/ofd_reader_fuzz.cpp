// Any bytes as an OFD file, through the reader seam: sniffing, the zip
// container, both XML members, the record and its goods cell. The same bytes
// also go straight to the XBRL parser of railway tickets (attachments inside
// a fuzzed container rarely survive as XML).
#include "fuzz_support.h"
#include "readers/choose.h"
#include "readers/railway/xbrl.h"
#include "record/goods_cell.h"
#include "record/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  fuzz::stop_is_fine([&] {
    Record record(readers::read_bytes(std::string(fuzz::bytes_of(data, size)), "fuzz.ofd"));
    (void)goods_cell_text(record.fields[keys::GoodsInfos]);
  });
  fuzz::stop_is_fine([&] { (void)railway::parse_xbrl(fuzz::bytes_of(data, size)); });
  return 0;
}
