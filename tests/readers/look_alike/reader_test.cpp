#include "readers/look_alike/reader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "inspect/inspect.h"
#include "readers/choose.h"
#include "readers/look_alike/title.h"
#include "record/keys.h"
#include "util/text.h"

namespace fapiao::look_alike {
namespace {

TEST(LookAlike, TitlesThatAreNoInvoices) {
  const struct {
    const char* title;
    bool look_alike;
  } cases[] = {
      {"浙江省医疗门诊收费票据（电子）", true},
      {"江苏省非税收入统一票据(电子)", true},
      {"车 辆 通 行 费 电 子 票 据", true},
      {"通行费电子票据汇总单", true},
      {"滴滴出行-行程单", true},
      {"中国工商银行网上银行电子回单", true},
      // An air itinerary is an invoice, though its title holds 行程单.
      {"电子发票（航空运输电子客票行程单）", false},
      {"电子发票（普通发票）", false},
      {"增值税电子普通发票", false},
      {"报销说明", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_look_alike_title(c.title), c.look_alike) << c.title;
}

page::Char glyph(const std::string& text, double x, double y, double size) {
  page::Char c;
  c.text = text;
  c.x0 = x;
  c.x1 = x + size;
  c.y0 = y;
  c.y1 = y + size;
  c.size = size;
  return c;
}

// Glyphs of one string, left to right from x on the baseline y.
void put(page::Page& page, const std::string& text, double x, double y, double size,
         double gap = 0) {
  for (char32_t cp : to_u32(text)) {
    page.chars.push_back(glyph(to_utf8(std::u32string(1, cp)), x, y, size));
    x += size + gap;
  }
}

page::Page body_page() {
  page::Page page;
  page.width = 595;
  page.height = 842;
  put(page, "票据代码：33060122", 40, 760, 9);
  put(page, "交款人：张三", 40, 740, 9);
  put(page, "金额合计：155.60", 40, 500, 9);
  put(page, "收款单位：某某医院", 40, 300, 9);
  return page;
}

TEST(LookAlike, TheTitleIsTheLargeTextOfTheUpperHalf) {
  const struct {
    const char* name;
    const char* text;
    double y, size, gap;
    const char* beside;  // body text on the title's line, right of it
    std::optional<std::string> title;
  } cases[] = {
      {"title", "浙江省医疗门诊收费票据（电子）", 800, 18, 0, nullptr,
       "浙江省医疗门诊收费票据（电子）"},
      {"letter-spaced", "车辆通行费电子票据", 800, 18, 12, nullptr, "车辆通行费电子票据"},
      {"label beside it", "中国工商银行网上银行电子回单", 800, 16, 0, "回单编号：12",
       "中国工商银行网上银行电子回单"},
      {"body size", "附件：行程单两张", 720, 9, 0, nullptr, std::nullopt},
      {"lower half", "附：行程单", 200, 22, 0, nullptr, std::nullopt},
      {"air itinerary", "电子发票（航空运输电子客票行程单）", 800, 18, 0, nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page::Page page = body_page();
    put(page, c.text, 40, c.y, c.size, c.gap);
    if (c.beside) put(page, c.beside, 500, c.y + 4, 9);
    EXPECT_EQ(find_title(page), c.title);
  }
}

// A page that prints little but its title (the rest an image): the title is
// its largest text, though most of its glyphs are the title's.
TEST(LookAlike, APageOfLittleTextBesidesItsTitle) {
  page::Page page;
  page.width = 595;
  page.height = 842;
  put(page, "中国建设银行客户专用回单", 40, 800, 12);
  put(page, "第1页", 500, 780, 9);
  put(page, "打印时间", 40, 100, 9);
  EXPECT_EQ(find_title(page), "中国建设银行客户专用回单");
  // All in one size, nothing stands out as a title.
  for (page::Char& c : page.chars) c.y1 = c.y0 + (c.size = 9);
  EXPECT_EQ(find_title(page), std::nullopt);
}

// Each document is named by its own title; a page that only cites one keeps
// the old message, and so does every invoice.
TEST(LookAlike, FixturesAreNamedByTheirTitles) {
  const struct {
    const char* file;
    const char* family;
    const char* headline_part;
  } cases[] = {
      // A fiscal e-receipt of the standard face is the fiscal reader's; one it
      // leaves is named.
      {"look_alike/medical_receipt.pdf", "fiscal", "浙江省医疗门诊收费票据（电子）"},
      {"look_alike/irregular_receipt.pdf", "look_alike", "此文件是上海市医疗住院收费票据（电子）"},
      {"look_alike/non_tax_receipt.pdf", "fiscal", "江苏省非税收入统一票据"},
      {"look_alike/toll_receipt.pdf", "look_alike", "此文件是车辆通行费电子票据"},
      {"look_alike/toll_trip_list.pdf", "look_alike", "此文件是通行费电子票据汇总单"},
      {"look_alike/ride_trip_list.pdf", "look_alike", "此文件是滴滴出行-行程单"},
      {"look_alike/hotel_trip_list.pdf", "look_alike", "此文件是酒店住宿行程单"},
      {"look_alike/bank_receipt.pdf", "look_alike", "此文件是中国工商银行网上银行电子回单"},
      {"look_alike/fiscal_receipt.ofd", "fiscal", "福建省非税收入统一票据（电子）"},
      {"look_alike/remark_only.pdf", "classic_pdf", "解析失败:1、"},
      {"look_alike/low_title.pdf", "classic_pdf", "解析失败:1、"},
      {"invoice/invoice_complete.pdf", "classic_pdf", "电子普通发票"},
      {"digital_pdf/horizontal.pdf", "digital_pdf", "电子发票（增值税专用发票）"},
      {"ofd/basic.ofd", "classic_ofd", "电子普通发票"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const readers::Source source = readers::open_file(std::string(FAPIAO_FIXTURES "/") + c.file);
    const readers::Reader& reader = readers::choose(source);
    EXPECT_EQ(reader.name, c.family);
    const RecordMap record = readers::read_with(reader, source);
    const std::string headline = field_text(record, keys::headline);
    EXPECT_NE(headline.find(c.headline_part), std::string::npos) << headline;
    if (reader.name == "look_alike") {
      EXPECT_TRUE(headline.starts_with("解析失败：此文件是")) << headline;
      EXPECT_TRUE(headline.ends_with("，不是增值税发票")) << headline;
      EXPECT_TRUE(record.has_notice(NoticeKind::not_an_invoice));
      EXPECT_EQ(field_text(record, keys::InvoiceNo), "");
    }
  }
}

TEST(LookAlike, InspectShowsTheTitleFound) {
  std::ostringstream out, err;
  ASSERT_EQ(inspect::run({FAPIAO_FIXTURES "/look_alike/toll_trip_list.pdf"}, out, err), 0)
      << err.str();
  const std::string text = out.str();
  for (const char* part :
       {"读取器：look_alike\n", "== 不是增值税发票：页面上的标题 ==\n通行费电子票据汇总单\n",
        "解析失败：此文件是通行费电子票据汇总单，不是增值税发票"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

}  // namespace
}  // namespace fapiao::look_alike
