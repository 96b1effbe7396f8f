// The fully digital fixtures (tests/fixtures/make_digital_pdf_fixtures.py)
// read end to end through the reader seam: every field and the goods cell.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "inspect/inspect.h"
#include "platform/pdf.h"
#include "readers/choose.h"
#include "readers/digital_pdf/reader.h"
#include "record/goods_cell.h"
#include "record/record.h"

namespace fapiao::digital_pdf {
namespace {

std::string fixture(const std::string& name) {
  return std::string(FAPIAO_FIXTURES) + "/digital_pdf/" + name;
}

// One fixture and the record it must give. In goods_cell a ψ stands before each of nine columns:
// line number, item, specification, unit, quantity, price, amount, tax rate and tax. An empty
// column leaves two ψ side by side, so "餐费ψψψψψ99.01" skips specification, unit, quantity and
// price.
struct Expected {
  const char* file;
  std::map<Key, std::string> fields;  // every field not listed is empty
  const char* goods_cell;
};

const Expected kFixtures[] = {
    {"vertical.pdf",
     {{keys::headline, "电子发票（普通发票）"},
      {keys::InvoiceNo, "26427000000145891963"},
      {keys::IssueDate, "2026年01月08日"},
      {keys::BuyerName, "安徽燕之坊食品有限公司"},
      {keys::BuyerTaxID, "91340100728526312J"},
      {keys::SellerName, "中国石化销售股份有限公司湖北武汉石油分公司"},
      {keys::SellerTaxID, "914201006791228986"},
      {keys::TaxExclusiveTotalAmount, "181.27"},
      {keys::TaxTotalAmount, "23.57"},
      {keys::TaxInclusiveTotalAmount, "204.84"},
      {keys::Note, "收款人：熊静; 复核人：谌皋;"},
      {keys::Payee, "熊静"},
      {keys::Checker, "谌皋"},
      {keys::InvoiceClerk, "陈钢"}},
     "ψ1ψ*乙醇汽油*92号车用乙醇汽油(E10)(VIB)ψ92号ψ升ψ27.70780856ψ7.02653909ψ194.69ψ13%ψ25.31\n"
     "ψ2ψ*乙醇汽油*92号车用乙醇汽油(E10)(VIB)ψψψψψ-13.42ψ13%ψ-1.74\n"},
    {"horizontal.pdf",
     {{keys::headline, "电子发票（增值税专用发票）"},
      {keys::InvoiceNo, "24942000000003727672"},
      {keys::IssueDate, "2024年1月29日"},
      {keys::BuyerName, "杭州趣链科技有限公司第一研究院（西湖分部）"},
      {keys::BuyerTaxID, "91330108MA27Y5XH5G"},
      {keys::SellerName, "华贤（厦门）酒店管理有限公司"},
      {keys::SellerTaxID, "91350203MA31MCWW1J"},
      {keys::TaxExclusiveTotalAmount, "665.66"},
      {keys::TaxTotalAmount, "38.74"},
      {keys::TaxInclusiveTotalAmount, "704.40"},
      {keys::Note,
       "购买方地址:杭州市西湖区文一西路; 电话:0571-88886666; 购方开户银行:浙商银行杭州玉泉支行; "
       "银行账号:3310010510120100057110; 销售方地址:厦门市; 电话:-;"},
      {keys::BuyerAddrTel, "杭州市西湖区文一西路 0571-88886666"},
      {keys::BuyerFinancialAccount, "浙商银行杭州玉泉支行 3310010510120100057110"},
      {keys::SellerAddrTel, "厦门市"},
      {keys::InvoiceClerk, "林建开"}},
     "ψ1ψ*住宿服务*住宿ψψ天ψ2ψ322.83ψ645.66ψ6%ψ38.74\n"
     "ψ2ψ*生活服务*停车服务费ψψψψψ20.00ψ免税ψ***\n"},
    {"kangxi.pdf",
     {{keys::headline, "电子发票（普通发票）"},
      {keys::InvoiceNo, "25117000000512345678"},
      {keys::IssueDate, "2025年03月05日"},
      {keys::BuyerName, "高宗林（个人）"},
      {keys::SellerName, "成都市金牛区好味道餐饮店"},
      {keys::SellerTaxID, "92510106MA6CXYZ12K"},
      {keys::TaxExclusiveTotalAmount, "99.01"},
      {keys::TaxTotalAmount, "0.99"},
      {keys::TaxInclusiveTotalAmount, "100.00"},
      {keys::Note, "红字发票对应蓝字增值税电子普通发票:044001900111-12345678"},
      {keys::InvoiceClerk, "王小明"}},
     "ψ1ψ*餐饮服务*餐费ψψψψψ99.01ψ1%ψ0.99\n"},
    {"no_number.pdf",
     {{keys::headline, std::string(kNoNumberMessage)},
      {keys::IssueDate, "2025年03月05日"},
      {keys::BuyerName, "个人"},
      {keys::SellerName, "某某商店"},
      {keys::SellerTaxID, "92510106MA6CXYZ12K"},
      {keys::TaxExclusiveTotalAmount, "10.00"},
      {keys::TaxTotalAmount, "0.10"},
      {keys::TaxInclusiveTotalAmount, "10.10"}},
     "ψψψψψψψψψ\n"},
};

// A value of another type gives a marker text, so the comparison fails with a readable message
// where std::get would throw.
std::string text_of(const Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return "<not a text>";
}

// Each file goes through choose and read_with, as any input would, so a wrong choice of reader
// shows up here as well as a wrong field.
TEST(DigitalFixtures, EveryFieldAndTheGoodsCell) {
  for (const Expected& e : kFixtures) {
    const readers::Source source = readers::open_file(fixture(e.file));
    EXPECT_EQ(readers::choose(source).name, "digital_pdf") << e.file;
    RecordMap map = readers::read_with(readers::choose(source), source);
    EXPECT_EQ(text_of(map.at(keys::fileType)), "PDF") << e.file;
    for (Key key : kInvoiceKeys) {
      // The file type is compared above and the goods below in their cell form; the file name is
      // not compared.
      if (key == keys::fileName || key == keys::fileType || key == keys::GoodsInfos) continue;
      const auto want = e.fields.find(key);
      // A key missing from the map counts as empty text. A field not listed for the fixture must
      // therefore be absent or empty, and a stray value fails.
      const std::string got = map.count(key) ? text_of(map.at(key)) : std::string();
      EXPECT_EQ(got, want == e.fields.end() ? "" : want->second) << e.file << " " << key;
    }
    // The map is moved into the record, so nothing may read it after this line.
    Record record(std::move(map));
    EXPECT_EQ(goods_cell_text(record.fields[keys::GoodsInfos]), e.goods_cell) << e.file;
  }
}

// A title that is not the page's largest text alone, or not as the tax
// bureau sets it, still sends the page to these rules, which read it whole.
TEST(DigitalFixtures, TitlesBesideOtherLargeTextAreFound) {
  // The five files share one set of expected values, so a difference in any field points to how
  // that page was read. The headline must come out with full-width parentheses for each of them.
  for (const char* file : {"ascii_title.pdf", "seal_glyph.pdf", "badge_title.pdf",
                           "insurer_logo.pdf", "a4_portrait.pdf"}) {
    SCOPED_TRACE(file);
    const readers::Source source = readers::open_file(fixture(file));
    const readers::Reader& reader = readers::choose(source);
    EXPECT_EQ(reader.name, "digital_pdf");
    const RecordMap map = readers::read_with(reader, source);
    EXPECT_EQ(field_text(map, keys::headline), "电子发票（普通发票）");
    EXPECT_EQ(field_text(map, keys::InvoiceNo), "25337000000123456789");
    EXPECT_EQ(field_text(map, keys::BuyerName), "杭州某某网络科技有限公司");
    EXPECT_EQ(field_text(map, keys::SellerName), "某某财产保险股份有限公司杭州分公司");
    EXPECT_EQ(field_text(map, keys::TaxInclusiveTotalAmount), "300.00");
    EXPECT_EQ(field_text(map, keys::Note), "保单号：PDAA202533010000012345");
  }
}

// Joining every character that is not upright must give exactly the download count, so the test
// also fails if ordinary text is taken as turned.
TEST(DigitalFixtures, WatermarkIsOnItsSideAndTheCropBoxIsKept) {
  const page::Page vertical = pdf::load_first_page(fixture("vertical.pdf"));
  std::string on_side;
  for (const page::Char& c : vertical.chars)
    if (!c.upright) on_side += c.text;
  EXPECT_EQ(on_side, "下载次数：1");
  EXPECT_EQ(vertical.cropbox, (std::array<double, 4>{0, 0, 595, 397}));

  const page::Page kangxi = pdf::load_first_page(fixture("kangxi.pdf"));
  // This crop box starts at y 100 and is 595 wide, while the page width stays 695. The box is thus
  // reported beside the page size and does not replace it.
  EXPECT_EQ(kangxi.cropbox, (std::array<double, 4>{0, 100, 595, 497}));
  EXPECT_EQ(kangxi.width, 695);
}

// Runs the inspector on one fixture with its output caught in string streams. A non-zero result
// ends the test at once and prints the error stream.
TEST(DigitalFixtures, InspectShowsLinesRegionsColumnsAndTheRecord) {
  std::ostringstream out, err;
  ASSERT_EQ(inspect::run({fixture("vertical.pdf")}, out, err), 0) << err.str();
  const std::string text = out.str();
  // Each part is searched for on its own, so their order in the output is not checked. Both
  // parties' names share one text line, and the regions tell them apart: the buyer's starts at x
  // 32, the seller's at x 317 with no right limit.
  for (const char* part : {
           "== 数电票：文本行",
           "名称：安徽燕之坊食品有限公司名称：中国石化销售股份有限公司湖北武汉石油分公司\n",
           "购买方：x 32.00–",
           "销售方：x 317.00–∞",
           "  [0] ",
           "表头（项目名称）：第",
           "Amount：x 407.00–",
           "== 数电票：备注行 ==\n[0] ",
           "读取器：digital_pdf\n",
           "\"InvoiceNo\": \"26427000000145891963\"",
       }) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  EXPECT_EQ(text.find("表格网格"), std::string::npos);  // the classic table plays no part
}

}  // namespace
}  // namespace fapiao::digital_pdf
