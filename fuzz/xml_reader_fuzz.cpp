// Any bytes as an XML file: through the reader seam (sniffing, the EInvoice
// test, the digital XML reader, the record, its goods cell), and straight
// into the EInvoice mapping, which a sniffed-away input would not reach.
#include "fuzz_support.h"
#include "readers/choose.h"
#include "readers/digital_xml/reader.h"
#include "record/goods_cell.h"
#include "record/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  const std::string bytes(fuzz::bytes_of(data, size));
  fuzz::stop_is_fine([&] {
    Record record(readers::read_bytes(bytes, "fuzz.xml"));
    (void)goods_cell_text(record.fields[keys::GoodsInfos]);
  });
  // More goods lines than any invoice holds stop the run.
  fuzz::stop_is_fine([&] {
    Record direct(digital_xml::read_einvoice(bytes));
    (void)goods_cell_text(direct.fields[keys::GoodsInfos]);
  });
  return 0;
}
