// The digital rules one by one, on pages and lines written out in the test.
#include <gtest/gtest.h>

#include "readers/digital_pdf/fields.h"
#include "readers/digital_pdf/goods.h"
#include "readers/digital_pdf/page_builder.h"
#include "readers/digital_pdf/parties.h"
#include "readers/digital_pdf/reader.h"
#include "readers/digital_pdf/text_lines.h"
#include "readers/digital_pdf/title.h"
#include "record/keys.h"
#include "util/text.h"

namespace fapiao::digital_pdf {
namespace {

using testing::PageBuilder;

std::vector<TextLine> lines_of(const PageBuilder& b) { return make_lines(form_glyphs(b.page)); }

// A line made of one text, as the lines of a page give it.
TextLine line_of(std::string_view utf8) {
  PageBuilder b;
  b.text(20, 100, utf8);
  return lines_of(b).at(0);
}

TEST(DigitalGlyphs, LeaveOutWhatIsNotPrintedOnTheForm) {
  PageBuilder b;
  // The builder turns tops into a y that grows upwards: top 50 gives y 338 to 347. Top -40 gives
  // 428 to 437, over the page height of 397, and top 390 gives -2 to 7, under the crop box's
  // bottom of 17.
  b.text(20, 50, "名称");
  b.text(585, 200, "下载次数：1", 8, 0, /*upright=*/false);  // a watermark on its side
  b.text(55, -40, "开票人：陈钢");                           // above the page
  b.text(20, 60, " ");
  b.page.cropbox = {0, 17, 595, 397};  // and the bottom 17 pt cut off
  b.text(300, 390, "didi");
  std::string kept;
  for (const Glyph& g : form_glyphs(b.page)) kept += to_utf8(g.text) + (g.space ? "_" : "");
  EXPECT_EQ(kept, "名称 _");
}

TEST(DigitalGlyphs, FoldRadicalsToIdeographs) {
  PageBuilder b;
  b.text(20, 50, "电\u2F26发票 纳税\u2F08识别号 \u2FA6额 \u2E9F");
  EXPECT_EQ(line_text(lines_of(b).at(0)), "电子发票纳税人识别号金额母");
}

TEST(DigitalLines, ChainOnCentresSoATallerIdentifierKeepsItsLabel) {
  // A 9-pt label whose 12-pt identifier starts 0.6 pt higher, and the last
  // character of the party label column 2.7 pt above the identifier.
  PageBuilder b;
  // With y growing upwards the centres are 271.1 for 信, 267.8 for the label and 266.9 for the
  // identifier. The last two lie 0.9 apart and chain, while 信 is 3.3 from the label and stays
  // alone. Lines come out from the top down, so 信 is first.
  b.text(17, 121.4, "信");
  b.text(33, 124.7, "纳税人识别号：");
  b.text(168, 124.1, "91340100728526312J", 12, 7.2);
  const auto lines = lines_of(b);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(line_text(lines[0]), "信");
  EXPECT_EQ(line_text(lines[1]), "纳税人识别号：91340100728526312J");
}

TEST(DigitalTitle, IsTheLargestTextWhateverShareItsLine) {
  struct Case {
    const char* title;
    const char* seal;  // smaller text on the title's line
    bool digital;
  };
  const Case cases[] = {
      {"电子发票（普通发票）", "国家税务总局", true},
      {"电子发票(增值税专用发票)", "全国统一发票监制", true},
      {"电\u2F26发票（普通发票）", "", true},
      {"电子发票（铁路电子客票）", "", false},
      {"浙江增值税电子普通发票", "", false},
  };
  for (const Case& c : cases) {
    PageBuilder b;
    // The title starts at x 193 with characters up to 20 wide and the seal at 230 with characters
    // of 12, so the two interleave by x and only the size tells them apart. An empty seal adds no
    // glyph.
    b.text(193, 23, c.title, 20);
    b.text(230, 20, c.seal, 12);
    b.text(438, 32, "发票号码：26427000000145891963");
    const std::string title = largest_text(form_glyphs(b.page));
    EXPECT_EQ(is_digital_title(title), c.digital) << c.title;
    EXPECT_EQ(has_digital_title(b.page), c.digital) << c.title;
  }
}

TEST(DigitalFields, NumberAndDateAsPrinted) {
  struct Case {
    const char* line;
    const char* number;
    const char* date;
  };
  // Each line goes through both functions, so a number line must also give an empty date, and the
  // reverse. Values are kept as printed: 1月9日 gains no zeros, while a three-digit month empties
  // the whole date instead of being cut to two digits.
  const Case cases[] = {
      {"发票号码：26427000000145891963", "26427000000145891963", ""},
      {"发票号码: 24942000000003727672", "24942000000003727672", ""},
      {"发票号码2642700000014589196", "", ""},  // 19 digits
      {"开票日期：2026年01月08日", "", "2026年01月08日"},
      {"开票日期:2024年1月9日", "", "2024年1月9日"},
      {"开票日期：2024年123月9日", "", ""},
  };
  for (const Case& c : cases) {
    const std::vector<TextLine> lines = {line_of(c.line)};
    EXPECT_EQ(invoice_number(lines), c.number) << c.line;
    EXPECT_EQ(issue_date(lines), c.date) << c.line;
  }
}

TEST(DigitalFields, SumsOfTheTotalLine) {
  struct Case {
    const char* line;
    const char* without_tax;
    const char* tax;
  };
  // The sign may stand on either side of ¥ and ends up before the figure: -¥13.42 gives -13.42.
  // Stars count as tax only after the amount, and wide ones become plain. A bad first amount
  // leaves its own place empty, so the second does not slide into it: ¥1.2.3¥0.10 still gives 0.10
  // as the tax.
  const Case cases[] = {
      {"合计¥194.69¥25.31", "194.69", "25.31"},
      {"合 计 ¥ 645.66 ¥ 38.74", "645.66", "38.74"},
      {"合计￥902.57***", "902.57", "***"},
      {"合计¥902.57＊＊＊", "902.57", "***"},
      // A single star printed for the tax is written as printed.
      {"合计¥902.57*", "902.57", "*"},
      {"合计¥902.57＊¥", "902.57", "*"},
      {"合计*住宿*¥902.57", "902.57", ""},  // stars of a name are no tax
      {"合计-¥13.42¥-1.74", "-13.42", "-1.74"},
      {"合计¥100.00", "100.00", ""},
      {"合计¥1.2.3¥0.10", "", "0.10"},  // not a plain number: left empty
      {"合计", "", ""},
  };
  for (const Case& c : cases) {
    const Sums sums = total_line_sums(line_of(c.line));
    EXPECT_EQ(sums.without_tax, c.without_tax) << c.line;
    EXPECT_EQ(sums.tax, c.tax) << c.line;
  }
  EXPECT_EQ(amount_in_figures({line_of("价税合计（大写）ⓧ贰佰贰拾圆整（小写）¥220.00")}), "220.00");
  EXPECT_EQ(amount_in_figures({line_of("价税合计（大写）(小写)-5")}), "-5");
  EXPECT_EQ(amount_in_figures({line_of("价税合计（大写）（小写）¥")}), "");
}

TEST(DigitalFields, NoteFieldsInThePlatformsWording) {
  struct Case {
    const char* note;
    std::map<Key, std::string> fields;
  };
  // Address and telephone, like bank and account, are joined by one blank. A part that is just "-"
  // counts as empty and takes the blank with it, while the hyphen inside 123-456 stays. 开户行 is not
  // the accepted wording 开户银行, so that account is empty, yet its key must still be in the record.
  const Case cases[] = {
      {"收款人：熊静; 复核人：谌皋;", {{keys::Payee, "熊静"}, {keys::Checker, "谌皋"}}},
      {"收款人熊静", {{keys::Payee, ""}}},  // no colon: not the field
      {"购买方地址:杭州市西湖区; 电话:0571-88886666; 购方开户银行:浙商银行; 银行账号:3310;",
       {{keys::BuyerAddrTel, "杭州市西湖区 0571-88886666"},
        {keys::BuyerFinancialAccount, "浙商银行 3310"}}},
      {"销售方地址:厦门市; 电话:-; 销方开户银行:-; 银行账号:123-456;",
       {{keys::SellerAddrTel, "厦门市"}, {keys::SellerFinancialAccount, "123-456"}}},
      {"销方开户行：工商银行 账号：123 行号：9", {{keys::SellerFinancialAccount, ""}}},
  };
  for (const Case& c : cases) {
    RecordMap record;
    read_note_fields(c.note, record);
    for (const auto& [key, want] : c.fields)
      EXPECT_EQ(std::get<std::string>(record.at(key)), want) << c.note << " " << key;
  }
  EXPECT_EQ(note_text({line_of("收款人：熊静;"), line_of("复核人：谌皋;")}),
            "收款人：熊静;复核人：谌皋;");
}

TEST(DigitalGoods, WordsGoToTheColumnOfTheirLabel) {
  PageBuilder b;
  b.text(44, 150, "项目名称");
  b.text(116, 150, "规格型号");
  b.text(191, 150, "单位", 9, 13.5);
  b.text(265, 150, "数量", 9, 13.5);
  b.text(336, 150, "单价", 9, 13.5);
  b.text(407, 150, "金额", 9, 13.5);
  b.text(444, 150, "税率/征收率", 9, 8.3);
  b.text(550, 150, "税额", 9, 13.5);
  const std::vector<Column> columns = heading_columns(lines_of(b).at(0));
  ASSERT_EQ(columns.size(), 8u);
  struct Case {
    double x0, x1;
    const char* text;
    Key key;
  };
  // The labels span 44-80, 116-152, 191-218, 265-292, 336-363, 407-434, 444-493.8 and 550-577. The
  // long price at 286-363 overlaps 数量 by 6 points and 单价 by 27, and belongs to the latter. The
  // bare 13 lies under the rate label but goes to 金额, 36 points away, rather than 税额, 72 away.
  const Case cases[] = {
      {15, 110, "*乙醇汽油*92号车用乙醇", keys::Item},
      {116, 134, "92号", keys::Specification},
      {200, 209, "升", keys::MeasurementDimension},
      {244, 292, "27.70780856", keys::Quantity},
      {286, 363, "26.5339805825243", keys::Price},  // long: starts far left of its label
      {410, 434, "194.69", keys::Amount},
      {460, 478, "13%", keys::TaxScheme},
      {470, 478, "13", keys::Amount},  // a plain number is never a tax rate
      {560, 582, "25.31", keys::TaxAmount},
      {590, 600, "0", keys::TaxAmount},  // beyond every label: the nearest
  };
  for (const Case& c : cases) {
    const Word w{to_u32(c.text), c.x0, c.x1};
    const std::size_t i = column_of(w, columns);
    ASSERT_NE(i, npos) << c.text;
    EXPECT_EQ(columns[i].key, c.key) << c.text;
  }
}

TEST(DigitalGoods, WrappedTextContinuesItsLineAndEachAmountStartsOne) {
  PageBuilder b;
  b.text(44, 150, "项目名称");
  b.text(407, 150, "金额", 9, 13.5);
  b.text(15, 160, "*乙醇汽油*92号车用乙醇");
  b.text(407, 160, "194.69");
  b.text(15, 172.7, "汽油(E10)(VIB)");
  b.text(15, 185.4, "*乙醇汽油*92号车用乙醇");
  b.text(407, 185.4, "-13.42");
  const auto lines = lines_of(b);
  const auto columns = heading_columns(lines.at(0));
  // The heading line is left out. The line at 160 has an amount and opens item 1, the one at 172.7
  // has none and is appended to that name without a blank, and the one at 185.4 opens item 2, a
  // negative amount counting as well.
  const GoodsList goods = goods_lines({lines.begin() + 1, lines.end()}, columns);
  ASSERT_EQ(goods.size(), 2u);
  EXPECT_EQ(std::get<std::string>(*goods[0].find(keys::Item)),
            "*乙醇汽油*92号车用乙醇汽油(E10)(VIB)");
  EXPECT_EQ(std::get<std::string>(*goods[1].find(keys::Amount)), "-13.42");
  EXPECT_EQ(std::get<long long>(*goods[1].find(keys::orderNo)), 2);
}

TEST(DigitalParties, SellerLabelIsSoughtOnlyInsideThePartyBlock) {
  // Labels written across: 销售方信息 on the line above the seller's 名称, at
  // its x; below the goods, a note holding 销售方地址 near the left edge.
  PageBuilder b;
  b.text(33, 87, "购买方信息");
  b.text(318, 87, "销售方信息");
  b.text(33, 97, "名称：杭州趣链科技有限公司");
  b.text(318, 97, "名称：华贤酒店");
  b.text(60, 108, "（西湖分部）");
  b.text(33, 123, "统一社会信用代码/纳税人识别号：");
  b.text(168, 121.5, "91330108MA27Y5XH5G", 12, 7.2);
  b.text(318, 123, "统一社会信用代码/纳税人识别号：");
  b.text(453, 121.5, "91350203MA31MCWW1J", 12, 7.2);
  b.text(44, 150, "项目名称");
  b.text(40, 300, "销售方地址:厦门市; 电话:-;");
  const auto lines = lines_of(b);
  // 150 is the top given to 项目名称 above, which puts the note at 300 outside the party block.
  // Without that bound its 销售方地址 at x 40 could pass for the seller's label and move the split
  // between the two parties.
  const Parties p = read_parties(lines, form_glyphs(b.page), 150);
  ASSERT_TRUE(p.buyer && p.seller);
  EXPECT_EQ(p.buyer->name, "杭州趣链科技有限公司（西湖分部）");
  EXPECT_EQ(p.buyer->tax_id, "91330108MA27Y5XH5G");
  EXPECT_EQ(p.seller->name, "华贤酒店");
  EXPECT_EQ(p.seller->tax_id, "91350203MA31MCWW1J");
}

TEST(DigitalParties, APersonHasNoIdentifier) {
  Party party;
  // One Party serves three calls with just its lines replaced, so read_party has to overwrite the
  // name left by the call before. Here nothing follows the identifier's label and no further line
  // comes, hence the empty tax_id; the bracketed 个人 stays in the name.
  party.lines = {line_of("名称：高宗林（个人）"), line_of("统一社会信用代码/纳税人识别号：")};
  read_party(party);
  EXPECT_EQ(party.name, "高宗林（个人）");
  EXPECT_EQ(party.tax_id, "");
  party.lines = {line_of("名称:某店"), line_of("纳税人识别号:"), line_of("92510106MA6CXYZ12K")};
  read_party(party);
  EXPECT_EQ(party.tax_id, "92510106MA6CXYZ12K");  // wrapped onto the next line
  // The label's colon set after the name.
  party.lines = {line_of("名称某某信息技术有限公司："), line_of("纳税人识别号:92510106MA6CXYZ12K")};
  read_party(party);
  EXPECT_EQ(party.name, "某某信息技术有限公司");
}

TEST(DigitalReader, AnEmptyOrStrangePageGivesMessagesNotStops) {
  for (const char* text : {"", "电子发票（普通发票）", "名称名称项目名称合计价税合计开票人备"}) {
    // The inputs are a page without glyphs, a valid title alone, and labels run together without
    // values. In the second the message takes the place of the title; comparing the whole list of
    // notices rules out a further one.
    PageBuilder b;
    b.text(20, 20, text, 20);
    const RecordMap record = read_page(b.page);
    EXPECT_EQ(std::get<std::string>(record.at(keys::headline)), kNoNumberMessage) << text;
    EXPECT_EQ(record.notices, (std::vector<Notice>{{NoticeKind::digital_failed, keys::headline}}));
  }
}

}  // namespace
}  // namespace fapiao::digital_pdf
