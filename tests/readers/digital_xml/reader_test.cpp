/*
 * Feeds heads, fixture files and documents built in memory to the reader of EInvoice XML and
 * compares the resulting records as text. A file passes through open_file, which stops loading
 * just past a cap, then choose, then the reader chosen. Faults in the content end as a message
 * under keys::headline, whereas a file that no reader takes makes choose throw StopError. Some
 * cases call read_einvoice directly, to get past choose or to do without a file on disk.
 */
#include "readers/digital_xml/reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "platform/xml.h"
#include "readers/choose.h"
#include "readers/digital_fields/fields.h"
#include "readers/digital_xml/sniff.h"
#include "readers/record_text.h"
#include "record/keys.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao {
namespace {

using test_support::goods_rows;
using test_support::text;

const std::string kDir = FAPIAO_FIXTURES "/digital_xml/";

TEST(DigitalXml, SniffsTheRootElement) {
  struct Case {
    std::string head;
    bool einvoice;
  };
  // The two UTF-16 heads pass their length, 22: a mark of two bytes and ten characters of two
  // bytes each. Without it the string would end at the first zero byte. A head cut right after
  // <EInvoice is refused because the name could still go on, as in <EInvoices>. The bracketed part
  // of the DOCTYPE holds a > that must not end the declaration.
  const Case cases[] = {
      {"<?xml version=\"1.0\"?>\n<EInvoice>", true},
      {"\xEF\xBB\xBF<EInvoice><Header>", true},
      {"  \r\n<EInvoice\n>", true},
      {"<!-- made by x --><?pi x?><!DOCTYPE EInvoice [<!ELEMENT a ANY>]><EInvoice/>", true},
      {"<inv:EInvoice xmlns:inv=\"u\">", true},
      {std::string("\xFF\xFE<\0E\0I\0n\0v\0o\0i\0c\0e\0>\0", 22), true},
      {std::string("\xFE\xFF\0<\0E\0I\0n\0v\0o\0i\0c\0e\0>", 22), true},
      {"<?xml version=\"1.0\"?><Invoice>", false},
      {"<EInvoices>", false},
      {"<eInvoice xmlns:fp=\"x\">", false},  // the classic attachment's root
      {"<EInvoice", false},                  // cut before the name ends
      {"<?xml version=\"1.0\"", false},
      {"<!-- never closed", false},
      {"%PDF-1.7", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(digital_xml::is_einvoice_head(c.head), c.einvoice) << printable(c.head);
}

TEST(DigitalXml, ReadsEveryMappedElementInAnyOrder) {
  struct Case {
    std::string file;
    std::map<Key, std::string> fields;
    std::vector<std::string> goods;
  };
  // Expected of all four files, whatever their encoding and order of blocks. "<absent>" is a
  // different result from an empty string: InvoiceCode is not in the record at all, while
  // BuyerAddrTel of the third file is there and empty.
  const std::map<Key, std::string> common = {
      {keys::fileType, "XML"},
      {keys::BuyerName, "北京某某科技有限公司"},
      {keys::BuyerTaxID, "91110000MA0123456P"},
      {keys::SellerName, "深圳某某贸易有限公司"},
      {keys::SellerTaxID, "91440300MA5F000007"},
      {keys::SellerAddrTel, "深圳市南山区科技园 0755-87654321"},
      {keys::SellerFinancialAccount, "招商银行深圳分行 7550000000"},
      {keys::InvoiceCode, "<absent>"},
      {keys::DocID, "<absent>"},
  };
  const Case cases[] = {
      {"full.xml",
       {{keys::headline, "电子发票（普通发票）"},
        {keys::InvoiceNo, "26347000000117550001"},
        {keys::IssueDate, "2026年05月05日"},
        {keys::BuyerAddrTel, "010-12345678"},               // the empty address part is skipped
        {keys::BuyerFinancialAccount, "中国银行北京分行"},  // so is the empty account
        {keys::TaxExclusiveTotalAmount, "113.00"},
        {keys::TaxTotalAmount, "8.64"},
        {keys::TaxInclusiveTotalAmount, "121.64"},
        {keys::InvoiceClerk, "王五"},
        {keys::Note, "收款人：张三; 复核人：李四;"},
        {keys::Payee, "张三"},
        {keys::Checker, "李四"}},
       {"1|*办公用品*签字笔|0.5mm|支|10|2.65|26.55|13%|3.45",
        "2|*餐饮服务*餐费|||||86.45|6%|5.19"}},
      // Blocks in another order, the telephone before the address, CRLF and tabs.
      {"reordered.XML",
       {{keys::headline, "电子发票（增值税专用发票）"},
        {keys::InvoiceNo, "26347000000117550002"},
        {keys::IssueDate, "2025年12月18日"},
        {keys::TaxInclusiveTotalAmount, "44.66"},
        {keys::Note, "订单号:122993712050"},
        {keys::Payee, "<absent>"}},
       {"1|*运输服务*客运服务费||次|1|44.00|44.00|1.5%|0.66"}},
      // A byte order mark, no declaration, one line; tax-exempt.
      {"bom_no_declaration.xml",
       {{keys::InvoiceNo, "26347000000117550003"},
        {keys::TaxTotalAmount, "***"},
        {keys::BuyerAddrTel, ""}},
       {"1|*汽油*95号车用汽油(VIB)|95号|升|56.88126982|7.57965169|431.14|免税|***"}},
      {"utf16.xml", {{keys::InvoiceNo, "26347000000117550001"}, {keys::Payee, "张三"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto source = readers::open_file(kDir + c.file);
    ASSERT_EQ(readers::choose(source).name, "digital_xml");
    const RecordMap m = readers::read_with(readers::choose(source), source);
    for (const auto& [key, value] : common) EXPECT_EQ(text(m, key), value) << key;
    for (const auto& [key, value] : c.fields) EXPECT_EQ(text(m, key), value) << key;
    // The UTF-16 case lists no goods, and comparing would turn that into a demand that the file
    // has none.
    if (c.file != "utf16.xml") {
      EXPECT_EQ(goods_rows(m), c.goods);
    }
  }
}

TEST(DigitalXml, MissingBlocksLeaveFieldsEmptyAndBrokenFilesGetAMessage) {
  const auto minimal = readers::read_file(kDir + "minimal.xml");
  EXPECT_EQ(text(minimal, keys::headline), "电子发票（增值税专用发票）");  // by its code
  EXPECT_EQ(text(minimal, keys::InvoiceNo), "26347000000117550004");       // the header's EIid
  EXPECT_EQ(text(minimal, keys::IssueDate), "");
  EXPECT_EQ(text(minimal, keys::TaxInclusiveTotalAmount), "");
  EXPECT_EQ(text(minimal, keys::SellerName), "");
  EXPECT_TRUE(goods_rows(minimal).empty());

  // A missing number costs just the title: the message takes the headline and the total is still
  // read.
  const auto no_number = readers::read_file(kDir + "no_number.xml");
  EXPECT_EQ(text(no_number, keys::headline), digital_fields::kNoInvoiceNo);
  EXPECT_EQ(text(no_number, keys::TaxInclusiveTotalAmount), "1.00");

  // Only the start of the message is compared, since details of the fault may follow it. fileType
  // is set even though the document could not be parsed.
  const auto cut = readers::read_file(kDir + "cut.xml");
  EXPECT_TRUE(text(cut, keys::headline).starts_with("数电票解析失败：XML文件不完整或格式错误"))
      << text(cut, keys::headline);
  EXPECT_EQ(text(cut, keys::fileType), "XML");

  // XML that is no EInvoice is no invoice: no reader takes it.
  const auto other = readers::open_file(kDir + "not_einvoice.xml");
  EXPECT_THROW(readers::choose(other), StopError);
  // Should one reach the reader anyway, it says what it is.
  EXPECT_EQ(text(digital_xml::read_einvoice("<Invoice/>"), keys::headline),
            "数电票解析失败：XML文件的根元素不是EInvoice");
}

TEST(DigitalXml, AFileLargerThanTheCapIsNotReadWhole) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("fapiao-big-" + std::to_string(std::random_device{}()) + ".xml");
  {
    // The inner block closes the stream at its end, so the file is complete on disk before
    // open_file reads it.
    std::ofstream out(path, std::ios::binary);
    out << "<EInvoice>";
    const std::string block(1 << 20, ' ');
    for (int i = 0; i < 65; ++i) out << block;
    out << "</EInvoice>";
  }
  const auto source = readers::open_file(path.string());
  // The file has 65 MiB of blanks and 21 bytes of tags, but just one byte beyond the cap is held.
  // That extra byte is what tells a file over the cap from one that exactly fills it.
  EXPECT_EQ(source.bytes.size(), zip::kMaxMemberSize + 1);
  EXPECT_EQ(text(readers::choose(source).read(source), keys::headline),
            "数电票解析失败：XML文件超过64 MiB，不是发票数据文件");
  std::filesystem::remove(path);
}

// A few kilobytes of XML can hold more goods lines than any invoice, and a
// document more tags than any invoice: above either cap the file is not read
// on (it would fill memory) and its title says why; like every failure of a
// fully digital invoice, it does not stop the run.
TEST(DigitalXml, GoodsOrTagsAboveTheirCapsFailInTheTitle) {
  const std::string line = "<IssuItemInformation><ItemName>x</ItemName></IssuItemInformation>";
  auto invoice = [&](std::size_t lines) {
    std::string xml = "<EInvoice><EInvoiceData>";
    for (std::size_t i = 0; i < lines; ++i) xml += line;
    return xml + "</EInvoiceData></EInvoice>";
  };
  // Exactly the cap is accepted. Each goods line is four tags, so 10001 of them make 40008 with
  // the four outer ones, far below the tag cap: it is the goods cap that stops the second
  // document.
  EXPECT_EQ(goods_rows(digital_xml::read_einvoice(invoice(kMaxGoodsLines))).size(), kMaxGoodsLines);
  const RecordMap over = digital_xml::read_einvoice(invoice(kMaxGoodsLines + 1));
  EXPECT_EQ(text(over, keys::headline),
            "数电票解析失败：IssuItemInformation 中的货物行超过 10000 行的上限，不是正常的发票");
  // The lines read before the cap was passed are not kept as a partial list.
  EXPECT_EQ(over.count(keys::GoodsInfos), 0u);
  std::string many_tags = "<EInvoice>";
  // An empty element counts as one tag, and the root adds its start and its end: 1000000 + 2 gives
  // the 1000002 in the message.
  for (std::size_t i = 0; i < xml::kMaxTags; ++i) many_tags += "<a/>";
  many_tags += "</EInvoice>";
  EXPECT_EQ(
      text(digital_xml::read_einvoice(many_tags), keys::headline),
      "数电票解析失败：XML文件不完整或格式错误（XML文档有 1000002 个标签，超过上限 1000000 个）");
}

}  // namespace
}  // namespace fapiao
