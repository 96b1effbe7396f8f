// Writes the report workbooks that check_report_workbooks.py reads back with
// an independent reader. The same records are spelled out in that script.
//
//   report_samples OUT_DIR SOURCE_ROOT          the test cases
//   report_samples OUT_DIR SOURCE_ROOT ROWS     only rows.xls, ROWS records
//   report_samples OUT_DIR SOURCE_ROOT xlsx     each case as NAME.xls and
//                                               NAME.xlsx (with 汇总), and
//                                               many.xlsx beyond .xls's rows
//
// SOURCE_ROOT holds res/Invoice.xls and tests/fixtures/xls/<case>/res/.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "record/keys.h"
#include "report/workbook.h"
#include "util/error.h"

using namespace fapiao;

namespace {

// n counts copies of s, not bytes: 20000 copies of 长 are 60000 bytes of UTF-8. Zero or less gives
// an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The order matters: main cuts this list by position, keeping the first three records for
// rows_below and only the first for tiny.
std::vector<Record> basic_records() {
  std::vector<Record> list;
  GoodsList goods;
  goods.push_back(GoodsLine{{keys::orderNo, 1LL},
                            {keys::Item, std::string("*信息技术服务*软件")},
                            {keys::Quantity, std::string("1")},
                            {keys::Amount, std::string("100.00")},
                            {keys::TaxScheme, std::string("13%")},
                            {keys::TaxAmount, std::string("13.00")}});
  goods.push_back(GoodsLine{{keys::orderNo, 2LL},
                            {keys::Item, std::string("办公用品")},
                            {keys::Specification, std::string("A4")}});
  // Holds text in several forms: accented Latin letters, Chinese, an emoji that takes two UTF-16
  // units, a list value, a line break, and amounts that are *** or empty.
  list.emplace_back(RecordMap{
      {keys::fileName, std::string("2020\\发票一.pdf")},
      {keys::fileType, std::string("PDF")},
      {keys::headline, std::string("上海增值税电子普通发票")},
      {keys::InvoiceCode, std::string("031001900111")},
      {keys::InvoiceNo, std::string("01234567")},
      {keys::IssueDate, std::string("2020年08月15日")},
      {keys::TaxControlCode, TextList{"03*<8+6-/<4>2*>", "<>+-9/1*<3", "/+>9-1"}},
      {keys::BuyerName, std::string("Café Zürich 有限公司")},
      {keys::SellerName, std::string("签名😀测试")},
      {keys::TaxInclusiveTotalAmount, std::string("113.00")},
      {keys::TaxTotalAmount, std::string("***")},
      {keys::TaxExclusiveTotalAmount, std::string("")},
      {keys::Note, std::string("第一行\n第二行")},
      {keys::GoodsInfos, goods},
  });
  // Has no GoodsInfos key at all; the next record holds an empty value there and the last an empty
  // list, so three ways of having no goods are covered.
  list.emplace_back(RecordMap{{keys::fileName, std::string("损坏.pdf")},
                              {keys::fileType, std::string("PDF")},
                              {keys::headline, std::string("该文件不是增值税电子普通发票")}});
  // inf and NaN are spellings that strtod accepts as numbers, yet a number cell in Excel cannot
  // hold them.
  list.emplace_back(RecordMap{{keys::fileName, std::string("inf.ofd")},
                              {keys::fileType, std::string("OFD")},
                              {keys::TaxInclusiveTotalAmount, std::string("inf")},
                              {keys::TaxTotalAmount, std::string("NaN")},
                              {keys::TaxExclusiveTotalAmount, std::string("-100.00")},
                              {keys::GoodsInfos, std::monostate{}}});
  // 0.1 has no exact binary form, and strtod would read the padded 1e3 as 1000.
  list.emplace_back(RecordMap{{keys::fileName, std::string("0.1.pdf")},
                              {keys::TaxInclusiveTotalAmount, std::string("0.1")},
                              {keys::TaxTotalAmount, std::string(" 1e3 ")},
                              {keys::Signature, repeat("x", 300)},
                              {keys::GoodsInfos, GoodsList{}}});
  return list;
}

std::vector<Record> long_records() {
  std::vector<Record> list;
  // 20000 units are well below the limit, but they are 60000 bytes in UTF-8, so a length taken in
  // bytes would give a wrong answer.
  list.emplace_back(
      RecordMap{{keys::fileName, std::string("long.pdf")},
                {keys::GoodsInfos,
                 GoodsList{GoodsLine{{keys::orderNo, 1LL}, {keys::Item, repeat("长", 20000)}}}}});
  list.emplace_back(
      RecordMap{{keys::fileName, std::string("limit.pdf")}, {keys::Note, repeat("a", 32767)}});
  // Each emoji takes two units: 16383 * 2 = 32766, one below the limit.
  list.emplace_back(
      RecordMap{{keys::fileName, std::string("emoji.pdf")}, {keys::Note, repeat("😀", 16383)}});
  // ab长 mixes characters that fit in one byte with one that needs two, 9000 * 3 = 27000 units,
  // while é fits in one byte of Latin-1 but takes two in UTF-8.
  list.emplace_back(RecordMap{{keys::fileName, std::string("mixed.pdf")},
                              {keys::Note, repeat("ab长", 9000)},
                              {keys::Signature, repeat("é", 20000)}});
  return list;
}

// Puts k into names, goods, notes and amounts, so these texts differ between records and cannot be
// stored once and shared. Each Note is 1400 characters plus the number.
std::vector<Record> big_records(int n) {
  std::vector<Record> list;
  list.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    GoodsList goods;
    for (long long line = 1; line <= 3; ++line)
      goods.push_back(
          GoodsLine{{keys::orderNo, line},
                    {keys::Item, "货物" + std::to_string(k) + "-" + std::to_string(line)},
                    {keys::Amount, std::to_string(k) + ".50"}});
    // Whole-number division picks the folder: records 0 to 999 go under 0, 1000 to 1999 under 1.
    list.emplace_back(RecordMap{
        {keys::fileName, std::to_string(k / 1000) + "\\发票" + std::to_string(k) + ".pdf"},
        {keys::fileType, std::string("PDF")},
        {keys::Note, repeat("备注", 700) + std::to_string(k)},
        {keys::TaxInclusiveTotalAmount, std::to_string(k) + ".25"},
        {keys::GoodsInfos, goods},
    });
  }
  return list;
}

// Few fields, many rows: more than an .xls sheet holds.
std::vector<Record> many_records(int n) {
  std::vector<Record> list;
  list.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    list.emplace_back(RecordMap{{keys::fileName, "发票" + std::to_string(k) + ".pdf"},
                                {keys::TaxInclusiveTotalAmount, std::to_string(k) + ".25"}});
  return list;
}

void write_xlsx(const std::string& out, const std::string& name, std::vector<Record> records,
                const std::string& res_path, bool with_xls = true) {
  if (with_xls) {
    // The .xls is written from a copy, so changes made to its records while writing do not reach
    // the .xlsx.
    auto copy = records;
    write_report(out + "/" + name + ".xls", copy, res_path, true);
  }
  ReportWriter writer(res_path, ReportFormat::xlsx, out);
  // Rows go in one at a time in list order, and they must be in before save, which takes the full
  // list again.
  for (auto& record : records) writer.add_row(record);
  writer.save(out + "/" + name + ".xlsx", records, true);
}

// A StopError in one case is caught in main, so the cases after it are not written.
int write_xlsx_cases(const std::string& out, const std::string& root) {
  const std::string fixtures = root + "/tests/fixtures/xls/";
  write_xlsx(out, "empty", {}, root);
  write_xlsx(out, "basic", basic_records(), root);
  write_xlsx(out, "long", long_records(), root);
  write_xlsx(out, "big", big_records(300), root);
  // Unlike tiny.xls in main, which gets one record, this case writes the whole basic list.
  write_xlsx(out, "tiny", basic_records(), fixtures + "no_format_row");
  write_xlsx(out, "libreoffice", basic_records(), fixtures + "libreoffice");
  write_xlsx(out, "dates", basic_records(), fixtures + "dates_and_heights");
  // 70000 rows exceed the 65536 of an .xls sheet, so with_xls is false and only the .xlsx is
  // written.
  write_xlsx(out, "many", many_records(70000), root, false);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: report_samples OUT_DIR SOURCE_ROOT [ROWS]\n";
    return 2;
  }
  const std::string out = argv[1];
  const std::string root = argv[2];
  const std::string fixtures = root + "/tests/fixtures/xls/";
  std::filesystem::create_directories(out);
  try {
    // Must come before the number case, since std::stoi throws on a word such as xlsx.
    if (argc == 4 && std::string(argv[3]) == "xlsx") return write_xlsx_cases(out, root);
    if (argc == 4) {
      auto rows = big_records(std::stoi(argv[3]));
      write_report(out + "/rows.xls", rows, root);
      return 0;
    }
    std::vector<Record> none;
    write_report(out + "/empty.xls", none, root);
    auto basic = basic_records();
    write_report(out + "/basic.xls", basic, root);
    auto three = basic_records();
    three.erase(three.begin() + 3, three.end());
    write_report(out + "/rows_below.xls", three, fixtures + "rows_below");
    auto longs = long_records();
    write_report(out + "/long.xls", longs, root);
    // 2500 notes of over 1400 characters make about 3.5 million characters of text.
    auto big = big_records(2500);
    write_report(out + "/big.xls", big, root);
    auto one = basic_records();
    one.erase(one.begin() + 1, one.end());
    write_report(out + "/tiny.xls", one, fixtures + "no_format_row");
    auto lo = basic_records();
    write_report(out + "/libreoffice.xls", lo, fixtures + "libreoffice");
  } catch (const StopError& e) {
    // Workbooks finished before the error stay in OUT_DIR; exit code 1 tells this from wrong
    // usage, which gives 2.
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
