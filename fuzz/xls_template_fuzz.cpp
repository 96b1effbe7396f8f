// Any bytes as the template workbook: the report writer opens it, copies it,
// reads its header and format rows, writes one record and saves; the saved
// workbook is read back.
#include <filesystem>
#include <fstream>
#include <vector>

#include "fuzz_support.h"
#include "platform/xls.h"
#include "record/record.h"
#include "report/workbook.h"

namespace {

fapiao::Record sample_record() {
  using namespace fapiao;
  GoodsLine line;
  line.set(keys::orderNo, 1LL);
  line.set(keys::Item, std::string("*餐饮服务*餐费"));
  line.set(keys::Amount, std::string("100.00"));
  RecordMap map{{keys::fileName, std::string("a\\b.pdf")},
                {keys::fileType, std::string("PDF")},
                {keys::InvoiceNo, std::string("12345678")},
                {keys::TaxInclusiveTotalAmount, std::string("113.00")},
                {keys::TaxTotalAmount, std::string("***")},
                {keys::TaxControlCode, TextList{"0123456789+-*/<>", "9876543210<>/*-+"}},
                {keys::GoodsInfos, GoodsList{line}}};
  return Record(std::move(map));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  fuzz::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/res");
  std::ofstream(dir.path() + "/res/Invoice.xls", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  fuzz::stop_is_fine([&] {
    std::vector<Record> records{sample_record()};
    const std::string out = dir.path() + "/out.xls";
    write_report(out, records, dir.path());
    auto saved = xls::Workbook::open(out);
    if (auto sheet = saved.sheet("发票信息")) (void)sheet->row(1);
  });
  return 0;
}
