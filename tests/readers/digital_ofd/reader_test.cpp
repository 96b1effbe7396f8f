#include "readers/digital_ofd/reader.h"

#include <gtest/gtest.h>

#include <map>

#include "page/lines.h"
#include "readers/choose.h"
#include "readers/classic_ofd/reader.h"
#include "readers/digital_fields/fields.h"
#include "readers/digital_ofd/tags.h"
#include "readers/ofd_layout/document.h"
#include "readers/record_text.h"
#include "record/keys.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao {
namespace {

using test_support::goods_rows;
using test_support::text;

const std::string kDir = FAPIAO_FIXTURES "/digital_ofd/";

TEST(DigitalOfd, ReadsEveryTaggedFieldThroughTheObjectRefs) {
  struct Case {
    std::string file;
    std::map<Key, std::string> fields;
    std::vector<std::string> goods;
  };
  const Case cases[] = {
      {"tags_template.ofd",
       {{keys::headline, "电子发票（增值税专用发票）"},  // from the template
        {keys::InvoiceNo, "24112000000048540001"},
        {keys::IssueDate, "2024年05月28日"},
        {keys::BuyerName, "海南某某科技有限公司"},
        {keys::BuyerTaxID, "91460300MAA92DJN95"},
        {keys::SellerName, "北京某某科技有限公司"},
        {keys::SellerTaxID, "91110108690017781B"},
        // "¥" and the amount are two objects of one tag.
        {keys::TaxExclusiveTotalAmount, "4197.17"},
        {keys::TaxTotalAmount, "251.83"},
        {keys::TaxInclusiveTotalAmount, "4449.00"},
        // The first clerk tag; the second points off the page.
        {keys::InvoiceClerk, "王五"},
        // One object on two lines (DeltaY); white-space runs become one space.
        {keys::Note, "收款人:张三; 复核人:李四;购买方地址:北京市海淀区; 电话:010-12345678;"},
        {keys::Payee, "张三"},
        {keys::Checker, "李四"},
        {keys::BuyerAddrTel, "北京市海淀区 010-12345678"},
        {keys::SellerAddrTel, "<absent>"},
        {keys::fileType, "OFD"},
        {keys::DocID, "<absent>"}},
       // A wrapped item in two objects; a discount line of its own.
       {"1|*信息技术服务*技术服务费|||1|4197.16981132075|4197.17|6%|251.83",
        "2|*信息技术服务*技术服务费|||||-100.00|6%|-6.00"}},
      {"tags_in_page.ofd",
       {{keys::headline, "电子发票（普通发票）"},  // a radical for 子, in a scaled object
        {keys::InvoiceNo, "24112000000048540001"},
        {keys::SellerTaxID, "91110108690017781B"},
        {keys::TaxExclusiveTotalAmount, "261.39"},  // "¥261.39" in one object
        {keys::TaxInclusiveTotalAmount, "264.00"},  // "¥ 264.00"
        {keys::InvoiceClerk, "郭正旭"},
        {keys::Note, "<absent>"}},
       {}},
      // A template that is not well-formed: the page's title and the tags still read.
      {"damaged_template.ofd",
       {{keys::headline, "电子发票（增值税专用发票）"},
        {keys::InvoiceNo, "24112000000048540001"},
        {keys::BuyerTaxID, "91460300MAA92DJN95"},
        {keys::TaxInclusiveTotalAmount, ""}},
       {}},
      // No tags: the layout alone holds the values.
      {"no_tags.ofd",
       {{keys::headline, "电子发票（普通发票）"},
        {keys::InvoiceNo, "24112000000048540001"},
        {keys::SellerName, "北京某某科技有限公司"},
        {keys::TaxInclusiveTotalAmount, "4449.00"},
        {keys::TaxTotalAmount, "251.83"}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto source = readers::open_file(kDir + c.file);
    ASSERT_EQ(readers::choose(source).name, "digital_ofd");
    const RecordMap m = readers::read_with(readers::choose(source), source);
    for (const auto& [key, value] : c.fields) EXPECT_EQ(text(m, key), value) << key;
    EXPECT_EQ(goods_rows(m), c.goods);
  }
}

// A title re-saved with ASCII parentheses and a space is the same title.
TEST(DigitalOfd, ATitleWithAsciiParenthesesIsADigitalTitle) {
  const auto source = readers::open_file(kDir + "ascii_title.ofd");
  ASSERT_EQ(readers::choose(source).name, "digital_ofd");
  const RecordMap m = readers::read_with(readers::choose(source), source);
  EXPECT_EQ(text(m, keys::headline), "电子发票（普通发票）");
  EXPECT_EQ(text(m, keys::InvoiceNo),
            text(readers::read_file(kDir + "no_tags.ofd"), keys::InvoiceNo));
}

TEST(DigitalOfd, OtherOfdFilesStayWithTheClassicReader) {
  struct Case {
    std::string path;
    std::string headline;
  };
  const Case cases[] = {
      // No attachment, and no title.
      {FAPIAO_FIXTURES "/ofd/missing_attachment.ofd", std::string(classic_ofd::kOfdMemberMissing)},
      // A digital title, but the data attachment is there.
      {kDir + "with_attachment.ofd", "电子发票（增值税专用发票）"},
      {FAPIAO_FIXTURES "/ofd/basic.ofd", "深圳增值税电子普通发票"},
  };
  for (const auto& c : cases) {
    const auto source = readers::open_file(c.path);
    EXPECT_EQ(readers::choose(source).name, "classic_ofd") << c.path;
    EXPECT_EQ(text(readers::read_file(c.path), keys::headline), c.headline) << c.path;
  }
  // A railway ticket's title is no fully digital invoice's: the railway reader takes it.
  EXPECT_EQ(readers::choose(readers::open_file(kDir + "railway.ofd")).name, "railway");
}

TEST(DigitalOfd, TheLayoutMergesTheTemplatesLabelsWithThePagesValues) {
  const auto source = readers::open_file(kDir + "no_tags.ofd");
  const auto& doc = source.ofd->document();
  const page::Page page = doc.layout();
  const std::string lines = page::extract_text(page.chars).value_or("");
  // Labels from the template and values from the page end on one line.
  EXPECT_TRUE(contains(lines, "发票号码：24112000000048540001")) << lines;
  EXPECT_TRUE(contains(lines, "合 计 ¥4197.17 ¥251.83")) << lines;
  EXPECT_FALSE(contains(lines, "下载次数")) << lines;  // turned: left out
  // The second clerk lies below the page: kept, with a box under y = 0.
  int below = 0;
  for (const auto& c : page.chars) below += c.y1 < 0 ? 1 : 0;
  EXPECT_EQ(below, 2);
}

TEST(DigitalOfd, GoodsLinesStartAtEachItemOrARepeatedKey) {
  ofd_layout::Content page;
  for (int i = 1; i <= 6; ++i)
    page.texts.push_back({std::to_string(i), "v" + std::to_string(i), 3, true, {}, true, false});
  const std::string tags =
      "<ofd:root xmlns:ofd=\"x\">\n"
      "  <ofd:Amount><ofd:ObjectRef PageRef=\"9\">1</ofd:ObjectRef></ofd:Amount>\n"
      "  <ofd:TaxScheme><ofd:ObjectRef PageRef=\"9\">2</ofd:ObjectRef></ofd:TaxScheme>\n"
      "  <ofd:Amount><ofd:ObjectRef PageRef=\"9\">3</ofd:ObjectRef></ofd:Amount>\n"
      "  <ofd:Item><ofd:ObjectRef PageRef=\"9\">4</ofd:ObjectRef>"
      "<ofd:ObjectRef PageRef=\"8\">5</ofd:ObjectRef><ofd:ObjectRef>6</ofd:ObjectRef></ofd:Item>\n"
      "  <ofd:InvoiceNo><ofd:ObjectRef PageRef=\"9\">404</ofd:ObjectRef></ofd:InvoiceNo>\n"
      "  <ofd:InvoiceNo><ofd:ObjectRef PageRef=\"9\">1</ofd:ObjectRef></ofd:InvoiceNo>\n"
      "  <ofd:Unknown><ofd:ObjectRef PageRef=\"9\">2</ofd:ObjectRef></ofd:Unknown>\n"
      "</ofd:root>";
  const auto read = digital_ofd::tags_from_xml(tags, page, "9");
  RecordMap m = read.fields;
  m[keys::GoodsInfos] = read.goods;
  EXPECT_EQ(goods_rows(m),
            (std::vector<std::string>{"1||||||v1|v2|", "2||||||v3||", "3|v4v6|||||||"}));
  // A tag whose objects are all missing does not count; the next one does.
  EXPECT_EQ(text(m, keys::InvoiceNo), "v1");
  for (const auto& [tag, value] : read.found) EXPECT_NE(tag, "Unknown");
  EXPECT_TRUE(digital_ofd::tags_from_xml("<broken", page, "9").found.empty());
}

// Tags are a few kilobytes: goods lines past the cap, and references that
// name one text object over and over, are refused rather than fill memory
// (the reader puts the reason in the file's title).
TEST(DigitalOfd, GoodsAndReferencedTextAboveTheirCapsStop) {
  ofd_layout::Content page;
  page.texts.push_back({"1", "v", 3, true, {}, true, false});
  page.texts.push_back({"2", std::string(1 << 16, 'w'), 3, true, {}, true, false});
  auto tags_of = [](std::size_t count, const char* tag, const char* ref) {
    std::string xml = "<ofd:root xmlns:ofd=\"x\">";
    for (std::size_t i = 0; i < count; ++i)
      xml += std::string("<ofd:") + tag + "><ofd:ObjectRef>" + ref +
             "</ofd:ObjectRef></ofd:" + tag + ">";
    return xml + "</ofd:root>";
  };
  EXPECT_EQ(digital_ofd::tags_from_xml(tags_of(kMaxGoodsLines, "Item", "1"), page, "").goods.size(),
            kMaxGoodsLines);
  struct Case {
    std::string xml;
    const char* detail_part;
  };
  const Case cases[] = {
      {tags_of(kMaxGoodsLines + 1, "Item", "1"), "10000 行的上限"},
      {tags_of(100, "Note", "2"), "超过 4 MiB"},
  };
  for (const auto& c : cases) {
    try {
      digital_ofd::tags_from_xml(c.xml, page, "");
      ADD_FAILURE() << "no stop: " << c.detail_part;
    } catch (const StopError& e) {
      EXPECT_NE(e.detail().find(c.detail_part), std::string::npos) << e.detail();
    }
  }
}

}  // namespace
}  // namespace fapiao
