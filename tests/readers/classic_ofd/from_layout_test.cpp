#include "readers/classic_ofd/from_layout.h"

#include <gtest/gtest.h>

#include "platform/zip.h"
#include "readers/choose.h"
#include "readers/classic_ofd/reader.h"
#include "readers/classic_pdf/table/grid_search.h"
#include "readers/ofd_layout/document.h"
#include "readers/record_text.h"
#include "record/record.h"

namespace fapiao {
namespace {

using test_support::text;

const std::string kDir = FAPIAO_FIXTURES "/ofd/";

// A goods line holds the columns that print something.
std::string goods_text(const GoodsLine& line, Key key) {
  auto* v = line.find(key);
  return v ? goods_value_text(*v) : "";
}

const GoodsList& goods(const RecordMap& m) { return std::get<GoodsList>(m.at(keys::GoodsInfos)); }

// The path objects give the form's grid wherever they draw its rules; a page
// without rules has none (its table is read from the labels' places).
TEST(OfdFromLayout, TheGridComesFromThePathObjects) {
  const std::pair<const char*, bool> cases[] = {
      {"layout_page.ofd", true},
      {"layout_template.ofd", true},
      {"layout_clipped_rules.ofd", true},
      {"layout_no_rules.ofd", false},
  };
  for (const auto& [file, has_grid] : cases) {
    const ofd_layout::Package package(zip::Archive::open_file(kDir + file));
    EXPECT_EQ(find_grid(package.document().layout()).has_value(), has_grid) << file;
  }
}

// Each member may unfold to 64 MiB and a file may name many: what one file
// keeps parsed is capped together, and passing it is a limit, not damage.
TEST(OfdFromLayout, MembersKeptTogetherAreCapped) {
  const ofd_layout::Package package(zip::Archive::open_file(kDir + "layout_large_templates.ofd"));
  try {
    (void)package.document();
    ADD_FAILURE() << "no stop";
  } catch (const StopError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::limit);
    EXPECT_NE(e.detail().find("Tpls/T2/Content.xml"), std::string::npos) << e.detail();
  }
}

// The form drawn as text objects with path objects for its rules: on the
// page, with the fixed texts and rules in the template, as clipped bars,
// without rules, and with the header's values unlabelled and the parties'
// values printed over the end of their labels.
TEST(OfdFromLayout, ReadsThePrintedFieldsWhereverTheFormIsDrawn) {
  for (const char* file : {"layout_page.ofd", "layout_template.ofd", "layout_clipped_rules.ofd",
                           "layout_no_rules.ofd", "layout_unlabelled.ofd"}) {
    SCOPED_TRACE(file);
    const auto source = readers::open_file(kDir + file);
    ASSERT_EQ(readers::choose(source).name, "classic_ofd");
    const RecordMap m = readers::read_file(kDir + file);
    const std::pair<Key, const char*> fields[] = {
        {keys::fileType, "OFD"},
        {keys::headline, "北京增值税电子普通发票"},
        {keys::MachineNo, "661911908051"},
        {keys::InvoiceCode, "011001900111"},
        {keys::InvoiceNo, "51142414"},
        {keys::IssueDate, "2020年07月20日"},
        {keys::InvoiceCheckCode, "65431 82477 18471 14698"},
        {keys::BuyerName, "北京某某科技有限公司"},
        {keys::BuyerTaxID, "91110108MA01ABCDEN"},
        {keys::SellerName, "北京示例商贸有限公司"},
        {keys::SellerTaxID, "91110105MA01ABCD26"},
        {keys::SellerAddrTel, "北京市朝阳区示例路6号010-66291117"},
        {keys::SellerFinancialAccount, "中国银行北京示例支行 280487613780"},
        {keys::Note, "订单号:100068586537"},
        {keys::Payee, "王陆"},
        {keys::Checker, "李思"},
        {keys::InvoiceClerk, "王梅"},
        // Only the attachment holds these; the record keeps the OFD's fields.
        {keys::DocID, "<absent>"},
        {keys::TypeCode, "<absent>"},
        {keys::Signature, "<absent>"},
        {keys::AmountInWords, "<absent>"},
    };
    for (const auto& [key, value] : fields) EXPECT_EQ(text(m, key), value) << key;
    EXPECT_EQ(m.at(keys::TaxInclusiveTotalAmount), Value(55.8));
    EXPECT_EQ(m.at(keys::TaxTotalAmount), Value(4.56));
    EXPECT_EQ(m.at(keys::TaxExclusiveTotalAmount), Value(51.24));
    EXPECT_EQ(m.at(keys::TaxControlCode),
              Value(TextList{"0696/79+6663/1*8*04624057947", "<>920051810-0<9>051-73675949",
                             "+0+72243>6>-817</15<*25<>707", "52>6>/620051810-0<9>0572672*"}));

    const GoodsList& g = goods(m);
    ASSERT_EQ(g.size(), 2u);
    const std::pair<Key, const char*> first[] = {
        {keys::Item, "*餐饮服务*餐费"},
        {keys::Specification, ""},
        {keys::MeasurementDimension, "次"},
        {keys::Quantity, "1"},
        {keys::Price, "30.00"},
        {keys::Amount, "30.00"},
        {keys::TaxScheme, "6%"},
        {keys::TaxAmount, "1.80"},
    };
    for (const auto& [key, value] : first) EXPECT_EQ(goods_text(g[0], key), value) << key;
    // A wrapped name comes back whole.
    EXPECT_EQ(goods_text(g[1], keys::Item), "*办公用品*打印纸A4规格七十克五百张");
    EXPECT_EQ(goods_text(g[1], keys::Price), "10.62");
    EXPECT_EQ(goods_text(g[1], keys::TaxAmount), "2.76");
  }
}

// The same invoice drawn as a PDF reads to the same record, but for the
// file's type, the amount in words that only a PDF's record carries, and the
// zone: its glyphs are set one by one, and where the PDF's font makes a gap
// wider than the text's tolerance (after a narrow "-"), the OFD, which has no
// font metrics, gives each glyph a nominal width and so no space.
TEST(OfdFromLayout, ReadsLikeThePdfOfTheSameForm) {
  RecordMap pdf = readers::read_file(kDir + "layout_twin.pdf");
  RecordMap ofd = readers::read_file(kDir + "layout_page.ofd");
  pdf.erase(keys::AmountInWords);
  for (auto* m : {&pdf, &ofd})
    for (Key key : {keys::fileName, keys::fileType, keys::TaxControlCode}) m->erase(key);
  EXPECT_EQ(ofd, pdf);
}

// A title drawn as paths leaves a page that prints every other text of the
// form: it is read all the same, with no title, as the page with its title is.
TEST(OfdFromLayout, ATitleDrawnAsPathsLeavesTheTitleEmpty) {
  const auto source = readers::open_file(kDir + "layout_title_as_paths.ofd");
  ASSERT_EQ(readers::choose(source).name, "classic_ofd");
  RecordMap drawn = readers::read_file(kDir + "layout_title_as_paths.ofd");
  RecordMap printed = readers::read_file(kDir + "layout_page.ofd");
  EXPECT_EQ(text(drawn, keys::headline), "");
  EXPECT_EQ(text(drawn, keys::InvoiceNo), "51142414");
  EXPECT_FALSE(drawn.has_notice(NoticeKind::ofd_data_missing));
  for (auto* m : {&drawn, &printed})
    for (Key key : {keys::fileName, keys::headline}) m->erase(key);
  EXPECT_EQ(drawn, printed);
}

TEST(OfdFromLayout, ReadsTheGoodsListPagesThePageReferTo) {
  const RecordMap m = readers::read_file(kDir + "layout_list_pages.ofd");
  EXPECT_EQ(m.at(keys::TaxExclusiveTotalAmount), Value(51.24));
  const GoodsList& g = goods(m);
  ASSERT_EQ(g.size(), 2u);  // one per list page; no 小计, 折扣 or 总计 row
  EXPECT_EQ(goods_text(g[0], keys::orderNo), "1");
  EXPECT_EQ(goods_text(g[0], keys::Item), "*餐饮服务*餐费");
  EXPECT_EQ(goods_text(g[1], keys::orderNo), "2");
  EXPECT_EQ(goods_text(g[1], keys::Item), "*办公用品*打印纸A4规格七十克五百张");
  EXPECT_EQ(goods_text(g[1], keys::Amount), "21.24");
}

// Without the attachment, a page that is no invoice or that the rules
// cannot read gives the member message and nothing else, never a stop.
TEST(OfdFromLayout, UnreadablePagesKeepTheMemberMessage) {
  for (const char* file : {"missing_attachment.ofd",       // a title, but no form under it
                           "layout_no_title.ofd",          // no invoice title
                           "encrypted_attachment.ofd"}) {  // an attachment that cannot be read
    SCOPED_TRACE(file);
    const RecordMap m = readers::read_file(kDir + file);
    EXPECT_EQ(text(m, keys::headline), std::string(classic_ofd::kOfdMemberMissing));
    EXPECT_EQ(text(m, keys::fileType), "OFD");
    EXPECT_EQ(m.size(), 3u);
  }
}

}  // namespace
}  // namespace fapiao
