#include "readers/classic_ofd/reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "readers/choose.h"
#include "readers/record_text.h"
#include "record/keys.h"
#include "util/error.h"

namespace fapiao {
namespace {

using test_support::goods_rows;
using test_support::text;

const std::string kDir = FAPIAO_FIXTURES "/ofd/";

const GoodsList& goods(const RecordMap& m) { return std::get<GoodsList>(m.at(keys::GoodsInfos)); }

std::string goods_text(const GoodsLine& line, Key key) {
  auto* v = line.find(key);
  return v ? goods_value_text(*v) : "<absent>";
}

// The printed page is a second witness of the data: the data is kept, the
// fields the page prints otherwise are named.
TEST(OfdReader, APageThatDisagreesWithItsDataIsNamed) {
  const auto agrees = readers::read_file(kDir + "layout_with_data.ofd");
  EXPECT_EQ(field_text(agrees, keys::PageDataDifferences), "");
  EXPECT_EQ(field_text(agrees, keys::BuyerTaxID), "91110108MA01ABCDEN");
  const auto differs = readers::read_file(kDir + "layout_data_differs.ofd");
  EXPECT_EQ(field_text(differs, keys::PageDataDifferences),
            "页面与数据不一致：开票日期、购买方纳税人识别号");
  EXPECT_EQ(field_text(differs, keys::BuyerTaxID), "91110108MA01ABCDEG");  // the data's
  EXPECT_EQ(field_text(differs, keys::IssueDate), "2020年07月21日");
  // A page the rules cannot read says nothing.
  EXPECT_EQ(field_text(readers::read_file(kDir + "basic.ofd"), keys::PageDataDifferences), "");
}

TEST(OfdReader, ReadsEveryFieldAndTheTitleFromThePage) {
  const auto m = readers::read_file(kDir + "basic.ofd");
  EXPECT_EQ(m.size(), 34u);  // fileName, fileType, 31 fields, GoodsInfos
  EXPECT_EQ(text(m, keys::fileName), kDir + "basic.ofd");
  EXPECT_EQ(text(m, keys::fileType), "OFD");
  // The seller's name comes first on the page; the title is the first text with "发票".
  EXPECT_EQ(text(m, keys::headline), "深圳增值税电子普通发票");
  EXPECT_EQ(text(m, keys::InvoiceCode), "044031900111");
  EXPECT_EQ(text(m, keys::TaxControlCode), "03*4<1+/-98>7");
  EXPECT_EQ(text(m, keys::TaxInclusiveTotalAmount),
            "121.64");  // the record converts, not the reader
  EXPECT_EQ(text(m, keys::Note), "");
  EXPECT_EQ(text(m, keys::Signature), "U2lnbmF0dXJl");

  const auto& g = goods(m);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(std::get<long long>(*g[0].find(keys::orderNo)), 1);
  EXPECT_EQ(std::get<long long>(*g[1].find(keys::orderNo)), 2);
  EXPECT_EQ(goods_text(g[0], keys::Item), "*办公用品*签字笔");
  EXPECT_EQ(goods_text(g[1], keys::Specification), "");
  EXPECT_EQ(goods_text(g[1], keys::TaxAmount), "5.19");
  EXPECT_EQ(g[0].size(), 9u);
}

TEST(OfdReader, FollowsTheTextRulesOnNestedFieldsCdataEntitiesAndBlanks) {
  const auto m = readers::read_file(kDir + "nested.ofd");
  struct Case {
    Key key;
    const char* expected;
  };
  const Case cases[] = {
      {keys::InvoiceNo, "11111111"},           // first in document order, inside a group
      {keys::BuyerName, "嵌套的购买方"},       // at any depth
      {keys::InvoiceCode, "  044031900111 "},  // blanks kept
      {keys::SellerName, "A&B<C> 行\"i'"},     // references resolved
      {keys::Note, "备注<含尖括号>&amp;"},     // a leading CDATA section, taken as is
      {keys::Payee, ""},                       // no child nodes
      {keys::Checker, ""},
      {keys::BuyerAddrTel, "地址"},  // up to the first nested markup
      {keys::Issuea1, ""},           // begins with a nested element
      {keys::Tpvn, "093062"},        // a comment is no content
      {keys::Issuea2, "ab"},
      {keys::InvoiceClerk, "   "},  // blanks without a line feed are a value
      {keys::TaxInclusiveTotalAmount, " 113.00 "},
      {keys::DocID, ""},  // absent element
      // No text on the page contains "发票" outside nested markup: the attachment's title stays.
      {keys::headline, "附件中的标题"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(m, c.key), c.expected) << c.key;

  const auto& g = goods(m);  // only the first goods list
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(goods_text(g[0], keys::Specification), "规格一");
  // Looked for only inside its own goods element, not after it.
  EXPECT_EQ(goods_text(g[1], keys::Specification), "");
  EXPECT_EQ(goods_text(g[1], keys::Item), "乙");
  EXPECT_EQ(goods_text(g[1], keys::Price), "");
}

TEST(OfdReader, PrettyPrintedAttachmentGivesCleanValuesAndGoods) {
  const auto m = readers::read_file(kDir + "pretty.ofd");
  EXPECT_EQ(text(m, keys::Note), "");  // indentation only
  EXPECT_EQ(text(m, keys::Payee), "  ");
  EXPECT_EQ(text(m, keys::SellerName), " 有空格的销售方 ");
  EXPECT_EQ(text(m, keys::headline), " 上海增值税电子普通发票 ");  // untrimmed
  const auto& g = goods(m);
  ASSERT_EQ(g.size(), 3u);
  for (std::size_t i = 0; i < g.size(); ++i)
    EXPECT_EQ(std::get<long long>(*g[i].find(keys::orderNo)), static_cast<long long>(i + 1));
  EXPECT_EQ(goods_text(g[0], keys::Specification), "");
  EXPECT_EQ(goods_text(g[2], keys::Item), "*服务*会议费");
}

TEST(OfdReader, GoodsListsThatAreEmptyOrAbsent) {
  EXPECT_TRUE(goods(readers::read_file(kDir + "empty_goods.ofd")).empty());
  EXPECT_TRUE(goods(readers::read_file(kDir + "no_goods.ofd")).empty());
}

TEST(OfdReader, TitleComesFromThePageElseFromTheTemplatePage) {
  struct Case {
    const char* file;
    const char* headline;
  };
  const Case cases[] = {
      // The page prints no title: the template page draws it.
      {"template_title.ofd", "重庆增值税电子普通发票"},
      // The page's own title wins over the template's.
      {"page_and_template_title.ofd", "深圳增值税电子普通发票"},
      {"basic.ofd", "深圳增值税电子普通发票"},
      // A label that says 发票 is no title, on the page or in the template.
      {"label_first.ofd", "广东增值税电子普通发票"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(text(readers::read_file(kDir + c.file), keys::headline), c.headline);
  }
}

TEST(OfdReader, MissingAttachmentWithoutAReadablePageBecomesTheTitleMessage) {
  const std::string message(classic_ofd::kOfdMemberMissing);
  const auto no_attachment = readers::read_file(kDir + "missing_attachment.ofd");
  EXPECT_EQ(no_attachment.size(), 3u);
  EXPECT_EQ(text(no_attachment, keys::headline), message);
  EXPECT_EQ(text(no_attachment, keys::fileType), "OFD");

  const auto encrypted = readers::read_file(kDir + "encrypted_attachment.ofd");
  EXPECT_EQ(text(encrypted, keys::headline), message);
}

// The attachment holds every field; only the title comes from the page.
TEST(OfdReader, AttachmentWithoutItsPageIsReadAndOnlyTheTitleIsLeftOut) {
  struct Case {
    const char* file;
    const char* headline;
  };
  const Case cases[] = {
      // No page at all: the title, which only the page prints, stays empty.
      {"missing_page.ofd", ""},
      // A page under another name, which the document's index gives.
      {"indexed_page.ofd", "广东增值税电子普通发票"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto m = readers::read_file(kDir + c.file);
    EXPECT_EQ(m.size(), 34u);
    EXPECT_EQ(text(m, keys::headline), c.headline);
    EXPECT_EQ(text(m, keys::BuyerName), "广州某某有限公司");
    EXPECT_EQ(text(m, keys::TaxInclusiveTotalAmount), "10.60");
    EXPECT_EQ(text(m, keys::DocID), "55555555A5F0C3E1B2D4");
    EXPECT_EQ(goods(m).size(), 2u);
  }
}

TEST(OfdReader, LegacyEncodingsAreConverted) {
  for (const char* name : {"gbk.ofd", "utf16.ofd"}) {
    const auto m = readers::read_file(kDir + name);
    EXPECT_EQ(text(m, keys::BuyerName), "广州某某有限公司") << name;
    EXPECT_EQ(goods_text(goods(m)[0], keys::Item), "*办公用品*签字笔") << name;
  }
}

TEST(OfdReader, StopsOnDamagedOrHostileFiles) {
  struct Case {
    const char* file;
    const char* detail_part;
  };
  const Case cases[] = {
      {"not_zip.ofd", "压缩包"},
      {"truncated.ofd", "压缩包"},
      {"crc_error.ofd", "损坏"},
      {"malformed.ofd", "original_invoice.xml"},
      {"malformed_page.ofd", "Content.xml"},
      {"external_entity.ofd", "secret"},
      {"internal_entity.ofd", "co"},
      {"text_between_goods.ofd", "说明文字"},
      {"oversized.ofd", "64 MiB"},
      {"oversized_lying.ofd", "64 MiB"},
      {"no-such-file.ofd", "不存在"},
  };
  for (const auto& c : cases) {
    try {
      readers::read_file(kDir + c.file);
      ADD_FAILURE() << c.file << " did not stop";
    } catch (const StopError& e) {
      EXPECT_NE(e.detail().find(c.detail_part), std::string::npos) << c.file << ": " << e.detail();
    }
  }
}

// A zip member of a few kilobytes can hold millions of goods elements: the
// lines are capped as they are counted, before any line is built.
TEST(OfdReader, GoodsLinesAboveTheCapStop) {
  std::ifstream in(kDir + "many_goods.ofd", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(bytes.empty());
  try {
    readers::read_bytes(bytes, "many_goods.ofd");
    ADD_FAILURE() << "no stop";
  } catch (const StopError& e) {
    EXPECT_NE(e.detail().find("10000"), std::string::npos) << e.detail();
  }
}

TEST(OfdReader, InMemoryArchiveReadsLikeAFile) {
  std::ifstream in(kDir + "basic.ofd", std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  auto m = readers::read_bytes(bytes, "memory.ofd");
  EXPECT_EQ(text(m, keys::fileName), "memory.ofd");
  // The run's way in also names the family.
  EXPECT_EQ(text(m, keys::ReaderFamily), "classic_ofd");
  m.erase(keys::ReaderFamily);
  EXPECT_EQ(m, [&] {
    auto from_file = readers::read_file(kDir + "basic.ofd");
    from_file[keys::fileName] = std::string("memory.ofd");
    return from_file;
  }());
  EXPECT_THROW(readers::read_bytes("not a zip", "memory.ofd"), StopError);
}

}  // namespace
}  // namespace fapiao
