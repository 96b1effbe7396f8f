// Writes the report workbooks that check_report_workbooks.py reads back with
// an independent reader. The same records are spelled out in that script.
//
//   report_samples OUT_DIR SOURCE_ROOT          the test cases
//   report_samples OUT_DIR SOURCE_ROOT ROWS     only rows.xls, ROWS records
//
// SOURCE_ROOT holds res/Invoice.xls and tests/fixtures/xls/<case>/res/.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "report/workbook.h"
#include "util/error.h"

using namespace fapiao;

namespace {

// Appends whole UTF-8 strings, so n counts repeats and not bytes: 20000 times "长" is 60000 bytes
// but 20000 UTF-16 units, the measure the cell limit uses. A zero or negative n gives an empty
// string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The order matters, because main cuts this list by position: the first three records go into
// rows_below.xls and only the first into tiny.xls. A record put in anywhere but at the end changes
// what those workbooks hold.
std::vector<Record> basic_records() {
  std::vector<Record> list;
  GoodsList goods;
  goods.push_back(GoodsLine{{"orderNo", 1LL},
                            {"Item", std::string("*信息技术服务*软件")},
                            {"Quantity", std::string("1")},
                            {"Amount", std::string("100.00")},
                            {"TaxScheme", std::string("13%")},
                            {"TaxAmount", std::string("13.00")}});
  // Leaves out the quantity and both amounts on purpose. Building the goods cell text adds missing
  // keys to the record's own lines, which is why main asks for a new list for each workbook.
  goods.push_back(GoodsLine{
      {"orderNo", 2LL}, {"Item", std::string("办公用品")}, {"Specification", std::string("A4")}});
  // The three amounts cover text that parses as a number, text that does not ("***") and empty
  // text. The seller name has a character outside the basic plane, which takes two UTF-16 units.
  list.emplace_back(RecordMap{
      {"fileName", std::string("2020\\发票一.pdf")},
      {"fileType", std::string("PDF")},
      {"headline", std::string("上海增值税电子普通发票")},
      {"InvoiceCode", std::string("031001900111")},
      {"InvoiceNo", std::string("01234567")},
      {"IssueDate", std::string("2020年08月15日")},
      {"TaxControlCode", TextList{"03*<8+6-/<4>2*>", "<>+-9/1*<3", "/+>9-1"}},
      {"BuyerName", std::string("Café Zürich 有限公司")},
      {"SellerName", std::string("签名😀测试")},
      {"TaxInclusiveTotalAmount", std::string("113.00")},
      {"TaxTotalAmount", std::string("***")},
      {"TaxExclusiveTotalAmount", std::string("")},
      {"Note", std::string("第一行\n第二行")},
      {"GoodsInfos", goods},
  });
  list.emplace_back(RecordMap{{"fileName", std::string("损坏.pdf")},
                              {"fileType", std::string("PDF")},
                              {"headline", std::string("该文件不是增值税电子普通发票")}});
  // parse_number accepts both "inf" and "NaN", so parsing alone does not tell these amounts from
  // ordinary ones. The goods value is empty here and an empty list in the next record; both give
  // the placeholder line as goods text.
  list.emplace_back(RecordMap{{"fileName", std::string("inf.ofd")},
                              {"fileType", std::string("OFD")},
                              {"TaxInclusiveTotalAmount", std::string("inf")},
                              {"TaxTotalAmount", std::string("NaN")},
                              {"TaxExclusiveTotalAmount", std::string("-100.00")},
                              {"GoodsInfos", std::monostate{}}});
  // The blanks around 1e3 do not stop it from parsing as 1000.
  list.emplace_back(RecordMap{{"fileName", std::string("0.1.pdf")},
                              {"TaxInclusiveTotalAmount", std::string("0.1")},
                              {"TaxTotalAmount", std::string(" 1e3 ")},
                              {"Signature", repeat("x", 300)},
                              {"GoodsInfos", GoodsList{}}});
  return list;
}

// These texts stay within the 32767 UTF-16 units a cell can hold; one unit more in limit.pdf would
// make write_report throw.
std::vector<Record> long_records() {
  std::vector<Record> list;
  list.emplace_back(RecordMap{
      {"fileName", std::string("long.pdf")},
      {"GoodsInfos", GoodsList{GoodsLine{{"orderNo", 1LL}, {"Item", repeat("长", 20000)}}}}});
  list.emplace_back(
      RecordMap{{"fileName", std::string("limit.pdf")}, {"Note", repeat("a", 32767)}});
  // 16383 characters of two units each make 32766, the most that fit, since one more would give
  // 32768.
  list.emplace_back(
      RecordMap{{"fileName", std::string("emoji.pdf")}, {"Note", repeat("😀", 16383)}});
  // Nine thousand times three units is 27000, within the limit although the UTF-8 text has 45000
  // bytes. A check on the byte length would wrongly refuse it.
  list.emplace_back(RecordMap{{"fileName", std::string("mixed.pdf")},
                              {"Note", repeat("ab长", 9000)},
                              {"Signature", repeat("é", 20000)}});
  return list;
}

// Each record carries its index k in its name, note, amounts and goods, so a row that is lost or
// swapped shows. k / 1000 starts a new folder every thousand records: 2500 records fill folders 0,
// 1 and 2, the last file being 发票2499.pdf in folder 2.
std::vector<Record> big_records(int n) {
  std::vector<Record> list;
  list.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    GoodsList goods;
    // The counter is a long long so that orderNo holds the same type as the 1LL literals in the
    // other lists.
    for (long long line = 1; line <= 3; ++line)
      goods.push_back(GoodsLine{{"orderNo", line},
                                {"Item", "货物" + std::to_string(k) + "-" + std::to_string(line)},
                                {"Amount", std::to_string(k) + ".50"}});
    list.emplace_back(RecordMap{
        {"fileName", std::to_string(k / 1000) + "\\发票" + std::to_string(k) + ".pdf"},
        {"fileType", std::string("PDF")},
        {"Note", repeat("备注", 700) + std::to_string(k)},
        {"TaxInclusiveTotalAmount", std::to_string(k) + ".25"},
        {"GoodsInfos", goods},
    });
  }
  return list;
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
  // The first stop ends the run with status 1. Workbooks saved before it stay in the output folder
  // and the later ones are not written.
  try {
    if (argc == 4) {
      auto rows = big_records(std::stoi(argv[3]));
      write_report(out + "/rows.xls", rows, root);
      return 0;
    }
    std::vector<Record> none;
    write_report(out + "/empty.xls", none, root);
    auto basic = basic_records();
    write_report(out + "/basic.xls", basic, root);
    // Built anew instead of reusing basic, whose goods lines may have gained keys during the write
    // above.
    auto three = basic_records();
    three.erase(three.begin() + 3, three.end());
    write_report(out + "/rows_below.xls", three, fixtures + "rows_below");
    auto longs = long_records();
    write_report(out + "/long.xls", longs, root);
    auto big = big_records(2500);
    write_report(out + "/big.xls", big, root);
    auto one = basic_records();
    // Keeps only the first record, the one with goods lines and a control code of several lines.
    one.erase(one.begin() + 1, one.end());
    write_report(out + "/tiny.xls", one, fixtures + "no_format_row");
    auto lo = basic_records();
    write_report(out + "/libreoffice.xls", lo, fixtures + "libreoffice");
  } catch (const StopError& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
