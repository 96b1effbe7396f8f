// Characters and page text read from fixtures drawn with known metrics.
#include <gtest/gtest.h>

#include "page/lines.h"
#include "pdf_fixture.h"
#include "platform/pdf.h"
#include "util/text.h"

namespace fapiao {
namespace {

using testing::drawn_glyphs;
using testing::pdf_fixture;

// Slack for box edges and sizes only; glyph counts and texts must match exactly.
constexpr double kTol = 0.01;

// Pairs glyph i of the page with glyph i of the expectation file, so a change in content order
// fails even when every box is right. An empty expectation is refused first, since a page without
// characters would otherwise match it.
void expect_glyphs_as_drawn(const std::string& pdf, const std::string& expect) {
  const page::Page page = pdf::load_first_page(pdf_fixture(pdf));
  const auto drawn = drawn_glyphs(expect);
  ASSERT_FALSE(drawn.empty());
  // Must stop here on a mismatch: the loop indexes page.chars by the drawn count and would run
  // past its end if the page had fewer.
  ASSERT_EQ(page.chars.size(), drawn.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const page::Char& c = page.chars[i];
    const auto& d = drawn[i];
    SCOPED_TRACE("glyph " + std::to_string(i) + " " + d.text);
    EXPECT_EQ(c.text, d.text);
    EXPECT_NEAR(c.x0, d.x0, kTol);
    EXPECT_NEAR(c.y0, d.y0, kTol);
    EXPECT_NEAR(c.x1, d.x1, kTol);
    EXPECT_NEAR(c.y1, d.y1, kTol);
    // The expected size is the height of the drawn box, not a separate value in the expectation.
    EXPECT_NEAR(c.size, d.y1 - d.y0, kTol);
  }
}

// Helvetica (standard font, Adobe descent), an embedded TrueType subset and
// a non-embedded CID font on the predefined UniGB-UCS2-H CMap, space glyph
// included, in content order.
TEST(PdfChars, BoxesAndTextsAsDrawn) { expect_glyphs_as_drawn("text.pdf", "text.expect"); }

TEST(PdfChars, GlyphsDrawnOneByOne) {
  expect_glyphs_as_drawn("spaced_title.pdf", "spaced_title.expect");
}

TEST(PdfText, SpacesFromGapsAndLinesFromTops) {
  const page::Page page = pdf::load_first_page(pdf_fixture("text.pdf"));
  EXPECT_EQ(page::extract_text(page.chars),
            "AB C\n"
            "D EF\n"          // a gap of 3.5 gives a space, one of 2.9 none
            "G H\n"           // tops 2 apart share a line
            "I\n"             // 3.5 below the previous top starts a new one
            "电子普通发票\n"  // embedded subset font
            "价税合计\n"      // predefined CMap, font not embedded
            "0123456789012345678901234567890123456789");
}

// The gaps between the title's glyphs are wide enough to become spaces, so a search for the plain
// title only works once remove_spaces has run.
TEST(PdfText, TitleWithSpacesBetweenItsCharacters) {
  const page::Page page = pdf::load_first_page(pdf_fixture("spaced_title.pdf"));
  const auto text = page::extract_text(page.chars);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "某 省 增 值 税 电 子 普 通 发 票\n价税合计");
  EXPECT_TRUE(contains(remove_spaces(*text), "电子普通发票"));
}

TEST(PdfText, NonInvoicePage) {
  const page::Page page = pdf::load_first_page(pdf_fixture("non_invoice.pdf"));
  EXPECT_EQ(page::extract_text(page.chars), "会议通知\n请各部门于周五下午三点到三楼会议室开会。");
}

// A page without characters gives nullopt, not an empty string.
TEST(PdfText, ImageOnlyPageHasNoCharactersAndNoText) {
  const page::Page page = pdf::load_first_page(pdf_fixture("image_only.pdf"));
  EXPECT_TRUE(page.chars.empty());
  EXPECT_EQ(page::extract_text(page.chars), std::nullopt);
}

// Builds a character 10 high with y growing upwards: top 100 gives y1 = 100 and y0 = 90.
page::Char ch(std::string text, double x0, double x1, double top) {
  page::Char c;
  c.text = std::move(text);
  c.x0 = x0;
  c.x1 = x1;
  c.y1 = top;
  c.y0 = top - 10;
  return c;
}

TEST(ExtractText, Rules) {
  struct Case {
    const char* name;
    std::vector<page::Char> chars;
    std::optional<std::string> text;
  };
  // Both limits compare with the previous character. In the chain, tops 100, 98, 96 and 94 fall 2
  // at a time, so "d" stays on the line though it is 6 below "a". In the right-edge case, "c" at
  // 16 is 4 past the end of "b" at 12 and gets a space, although "a" reaches to 50.
  const Case cases[] = {
      {"no characters", {}, std::nullopt},
      {"gap exactly 3 gives no space", {ch("a", 0, 5, 100), ch("b", 8, 12, 100)}, "ab"},
      {"gap just above 3 gives one space", {ch("a", 0, 5, 100), ch("b", 8.01, 12, 100)}, "a b"},
      {"a wide gap still gives one space", {ch("a", 0, 5, 100), ch("b", 300, 305, 100)}, "a b"},
      {"left to right whatever the content order",
       {ch("c", 10, 15, 100), ch("a", 0, 5, 100), ch("b", 5, 10, 100)},
       "abc"},
      {"top exactly 3 lower stays on the line", {ch("a", 0, 5, 100), ch("b", 5, 10, 97)}, "ab"},
      {"top more than 3 lower starts a line", {ch("a", 0, 5, 100), ch("b", 5, 10, 96.99)}, "a\nb"},
      {"tops chain within the tolerance",
       {ch("a", 0, 5, 100), ch("b", 5, 10, 98), ch("c", 10, 15, 96), ch("d", 15, 20, 94)},
       "abcd"},
      {"lines come top-down", {ch("low", 0, 5, 10), ch("high", 0, 5, 700)}, "high\nlow"},
      {"gap measured from the previous character's right edge",
       {ch("a", 0, 50, 100), ch("b", 10, 12, 100), ch("c", 16, 20, 100)},
       "ab c"},
      {"a glyph with several code points", {ch("ffi", 0, 5, 100), ch("x", 5, 9, 100)}, "ffix"},
  };
  for (const auto& c : cases) EXPECT_EQ(page::extract_text(c.chars), c.text) << c.name;
}

// Tops and left edges all tie, so sorting must be stable to give "123"; the overlap is a negative
// gap and adds no space.
TEST(ExtractText, EqualPositionsKeepContentOrder) {
  EXPECT_EQ(page::extract_text({ch("1", 0, 5, 100), ch("2", 0, 5, 100), ch("3", 0, 5, 100)}),
            "123");
}

// The first tolerance is for gaps, the second for tops. Here "b" starts 1 after "a" ends and its
// top is 1 lower: a top tolerance of 0.5 breaks the line, while 3 keeps it and the gap of 1, above
// 0.5, becomes a space.
TEST(ExtractText, ToleranceArguments) {
  const std::vector<page::Char> chars = {ch("a", 0, 5, 100), ch("b", 6, 10, 99)};
  EXPECT_EQ(page::extract_text(chars, 0.5, 0.5), "a\nb");
  EXPECT_EQ(page::extract_text(chars, 0.5, 3), "a b");
}

}  // namespace
}  // namespace fapiao
