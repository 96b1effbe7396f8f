#include "readers/scan_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/lines.h"
#include "readers/pdf_text/page_text.h"
#include "readers/qr_rescue.h"
#include "record/keys.h"
#include "report/checks.h"

namespace fapiao::readers {
namespace {

page::Char glyph(const std::string& text) {
  page::Char ch;
  ch.text = text;
  ch.x1 = ch.y1 = ch.size = 10;
  return ch;
}

TEST(ScanPage, UsableTextIsAnyRealCharacter) {
  struct Case {
    std::vector<std::string> texts;
    bool usable;
  };
  const Case cases[] = {
      {{}, false},
      {{" ", "\u3000", "\t"}, false},
      {{"\uFFFD", "\uFFFD"}, false},  // glyphs that map to nothing
      {{"\uE001", "\uF8FF"}, false},  // private use
      {{"\uFFFD", "发"}, true},
      {{"7"}, true},
  };
  for (const Case& c : cases) {
    page::Page page;
    for (const auto& t : c.texts) page.chars.push_back(glyph(t));
    EXPECT_EQ(has_usable_text(page), c.usable) << c.texts.size();
  }
}

ocr::Symbol symbol(const std::string& text, int x0, int x1, bool word = true) {
  return ocr::Symbol{text, x0, 100, x1, 130, word};
}

ocr::Reading reading_of(std::vector<ocr::Line> lines, double dpi) {
  ocr::Reading r;
  r.image.width = 1240;
  r.image.height = 827;
  r.image.dpi = dpi;
  r.lines = std::move(lines);
  return r;
}

ocr::Line line_of(std::vector<ocr::Symbol> symbols) {
  ocr::Line line;
  line.symbols = std::move(symbols);
  line.x0 = 0;
  line.x1 = 1240;
  line.baseline_y0 = line.baseline_y1 = 130;
  line.height = 30;
  return line;
}

TEST(ScanPage, PixelsBecomePointsWithTheOriginBottomLeft) {
  const page::Page page = page_from_reading(reading_of({line_of({symbol("名", 100, 130)})}, 150));
  ASSERT_EQ(page.chars.size(), 1u);
  EXPECT_DOUBLE_EQ(page.width, 1240 * 72.0 / 150);
  EXPECT_DOUBLE_EQ(page.chars[0].x0, 100 * 72.0 / 150);
  // The baseline at 130 px from the top, the box from its descent upwards.
  EXPECT_GT(page.chars[0].y1, page.height - 130 * 72.0 / 150);
  EXPECT_LT(page.chars[0].y0, page.height - 130 * 72.0 / 150);
  EXPECT_NEAR(page.chars[0].size, 30 * 72.0 / 150, 1e-9);
  // Without a resolution the picture is taken to be 210 mm wide.
  EXPECT_DOUBLE_EQ(page_from_reading(reading_of({}, 0)).width, 595.0);
}

// The text of a page made from recognised lines, as the rules read it.
std::string text_of(std::vector<ocr::Symbol> symbols) {
  return page_text(page_from_reading(reading_of({line_of(std::move(symbols))}, 150)));
}

TEST(ScanPage, TextReadsAsTheRulesExpect) {
  struct Case {
    std::vector<ocr::Symbol> symbols;
    std::string text;
  };
  const Case cases[] = {
      // Ideographs recognised as words of their own, a narrow gap apart: one word.
      {{symbol("有", 0, 28), symbol("限", 34, 62), symbol("公", 68, 96), symbol("司", 102, 130)},
       "有限公司"},
      // A wide gap stays a space.
      {{symbol("名", 0, 28), symbol("称", 90, 118)}, "名 称"},
      // A figure the recogniser split around its point is one figure.
      {{symbol("5", 0, 14), symbol("3", 16, 30), symbol(".", 44, 48), symbol("4", 60, 74),
        symbol("0", 76, 90)},
       "53.40"},
      // The yuan sign read as a look-alike ideograph before an amount.
      {{symbol("计", 0, 28), symbol("王", 60, 88), symbol("7", 90, 104), symbol(".", 106, 110),
        symbol("5", 112, 126), symbol("9", 128, 142)},
       "计 ￥7.59"},  // normalised to the full-width sign
      // ... but an ideograph before a figure that is no amount stays.
      {{symbol("王", 0, 28), symbol("7", 30, 44), symbol("号", 46, 74)}, "王7号"},
      // A label read with one character wrong, or one left out, is repaired...
      {{symbol("开", 0, 28), symbol("昧", 30, 58), symbol("日", 60, 88), symbol("期", 90, 118)},
       "开票日期"},
      {{symbol("纳", 0, 28), symbol("税", 30, 58), symbol("人", 60, 88), symbol("识", 90, 118),
        symbol("别", 120, 148)},
       "纳税人识别号"},
      // ... and another label one character away stays itself.
      {{symbol("发", 0, 28), symbol("票", 30, 58), symbol("代", 60, 88), symbol("码", 90, 118)},
       "发票代码"},
      {{symbol("发", 0, 28), symbol("票", 30, 58), symbol("号", 60, 88), symbol("码", 90, 118)},
       "发票号码"},
  };
  for (const Case& c : cases) {
    std::string text = text_of(c.symbols);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    EXPECT_EQ(text, c.text);
  }
}

TEST(TakeScan, TheQrCodeWinsAndTheRestIsMarked) {
  const std::string qr = "01,10,012001900111,51142414,47.26,20190720,65431824771847114698,8BDD,";
  RecordMap record;
  record[keys::InvoiceNo] = std::string("51142474");  // misread
  record[keys::IssueDate] = std::string("2019年07月20日");
  record[keys::SellerName] = std::string("天津京东达业贸易有限公司");
  record[keys::TaxTotalAmount] = std::string("6.14");
  record.notice(NoticeKind::table_failed, keys::Note, "程序未能正确解析文件中的表格");
  take_scan(record, qr, Scan{"JPG", ""});
  EXPECT_EQ(field_text(record, keys::InvoiceNo), "51142414");
  EXPECT_EQ(field_text(record, keys::InvoiceCode), "012001900111");
  EXPECT_EQ(field_text(record, keys::TaxExclusiveTotalAmount), "47.26");
  EXPECT_EQ(field_text(record, keys::QrText), qr);
  const auto* recognised = std::get_if<TextList>(field(record, keys::OcrFields));
  ASSERT_NE(recognised, nullptr);
  // The QR code's fields and a reader's message are not recognised values.
  EXPECT_EQ(*recognised, (TextList{"销售方名称", "税额合计"}));

  Record row(record);
  mark_check(row);
  const std::string checks = field_text(row.fields, keys::Checks);
  EXPECT_EQ(checks.rfind("图像识别，请核对：销售方名称、税额合计", 0), 0u) << checks;
  EXPECT_EQ(checks_result("图像识别，请核对：销售方名称"), "");
  EXPECT_EQ(checks_result("图像识别，请核对：销售方名称；一致"), "一致");
  EXPECT_EQ(checks_result("一致"), "一致");
}

TEST(TakeScan, APictureOfNoInvoiceIsNoRow) {
  struct Case {
    std::string type;
    std::string qr;
    bool row;
  };
  const Case cases[] = {
      {"PNG", "", false},
      {"JPG", "https://example.com/menu", false},  // a QR code of something else
      {"JPG", "01,32,,26427000000145891963,220.00,20260108,,b517", true},
      {"PDF", "", true},  // a PDF keeps its row, as it always had
  };
  for (const Case& c : cases) {
    RecordMap record;
    record.notice(NoticeKind::not_an_invoice, keys::headline, "不是发票");
    take_scan(record, c.qr, Scan{c.type, ""});
    EXPECT_EQ(!record.has_notice(NoticeKind::image_not_invoice), c.row) << c.type << c.qr;
  }
}

}  // namespace
}  // namespace fapiao::readers
