// Which of a page's characters a person sees, and characters drawn over
// themselves.
#include "page/seen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/lines.h"

namespace fapiao::page {
namespace {

Char glyph(const std::string& text, double x, double y, double size = 10, double width = 10) {
  Char c;
  c.text = text;
  c.x0 = x;
  c.x1 = x + width;
  c.y0 = y;
  c.y1 = y + size;
  c.size = size;
  return c;
}

std::string texts(const Page& page) {
  std::string out;
  for (const Char& c : page.chars) out += c.text;
  return out;
}

struct OverdrawCase {
  const char* name;
  std::vector<Char> chars;
  std::string kept;
};

class Overdrawn : public ::testing::TestWithParam<OverdrawCase> {};

TEST_P(Overdrawn, ACharacterOnItselfReadsOnce) {
  Page page;
  page.width = 600;
  page.height = 400;
  page.chars = GetParam().chars;
  merge_overdrawn_chars(page);
  EXPECT_EQ(texts(page), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Overdrawn,
    ::testing::Values(
        // A template drawn three times: each character three times over.
        OverdrawCase{"thrice",
                     {glyph("电", 10, 10), glyph("子", 20, 10), glyph("电", 10, 10),
                      glyph("子", 20, 10), glyph("电", 10, 10), glyph("子", 20, 10)},
                     "电子"},
        // A bold look made by drawing again a fraction of a point aside.
        OverdrawCase{"offset bold", {glyph("税", 10, 10), glyph("税", 10.4, 10.3)}, "税"},
        // Two like digits side by side, narrow glyphs touching, are two.
        OverdrawCase{"neighbours",
                     {glyph("1", 10, 10, 10, 5), glyph("1", 15, 10, 10, 5),
                      glyph(".", 20, 10, 10, 2.8), glyph(".", 22.8, 10, 10, 2.8)},
                     "11.."},
        // Another size, or another character, at the same place is no copy.
        OverdrawCase{"other size", {glyph("票", 10, 10, 10), glyph("票", 10, 10, 20)}, "票票"},
        OverdrawCase{"other text", {glyph("9", 10, 10), glyph("5", 10, 10)}, "95"},
        // A little less than half a glyph aside is a copy no more.
        OverdrawCase{"apart", {glyph("发", 10, 10), glyph("发", 14, 10)}, "发发"}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

struct SeenCase {
  const char* name;
  std::vector<Char> chars;
  std::vector<Ink> inks;
  std::vector<PaintedArea> areas;
  bool page_image;
  std::string seen;
  bool scan_layer;
};

class Seen : public ::testing::TestWithParam<SeenCase> {};

TEST_P(Seen, OnlyWhatAPersonSeesIsKept) {
  const SeenCase& c = GetParam();
  Page page;
  page.width = 600;
  page.height = 400;
  page.chars = c.chars;
  keep_seen_chars(page, {c.inks, c.areas, c.page_image});
  EXPECT_EQ(texts(page), c.seen);
  EXPECT_EQ(page.text_from_scan_layer, c.scan_layer);
  EXPECT_EQ(page.hidden_chars, c.chars.size() - page.chars.size());
}

const std::vector<Char> kTwo = {glyph("5", 10, 10), glyph("9", 10, 10)};
// A dark band behind the second character, painted before it (after one character).
const PaintedArea kBand{5, 5, 30, 30, 1, true, false};
// An opaque box over both, painted after both.
const PaintedArea kBox{0, 0, 40, 40, 2, false, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, Seen,
    ::testing::Values(
        SeenCase{"invisible over shown", kTwo, {Ink::shown, Ink::invisible}, {}, false, "5", false},
        SeenCase{"white on the page", kTwo, {Ink::shown, Ink::white}, {}, false, "5", false},
        SeenCase{"white on a band", kTwo, {Ink::shown, Ink::white}, {kBand}, false, "59", false},
        // The band comes after the white character: it hides it, never shows it.
        SeenCase{"white under a band", kTwo, {Ink::white, Ink::shown}, {kBand}, false, "9", false},
        SeenCase{"clipped", kTwo, {Ink::clipped, Ink::shown}, {}, false, "9", false},
        SeenCase{"covered", kTwo, {Ink::shown, Ink::shown}, {kBox}, false, "", false},
        // A box painted before the text is its background.
        SeenCase{"drawn on a box",
                 kTwo,
                 {Ink::shown, Ink::shown},
                 {{0, 0, 40, 40, 0, false, true}},
                 false,
                 "59",
                 false},
        // A box that covers a corner only hides nothing.
        SeenCase{"box on a corner",
                 kTwo,
                 {Ink::shown, Ink::shown},
                 {{0, 0, 15, 15, 2, false, true}},
                 false,
                 "59",
                 false},
        // A searchable scan: the invisible layer over the page image is read.
        SeenCase{"scan layer", kTwo, {Ink::invisible, Ink::invisible}, {}, true, "59", true},
        // Without the image it is text nobody sees.
        SeenCase{"invisible only", kTwo, {Ink::invisible, Ink::invisible}, {}, false, "", false},
        // With visible text beside it, the invisible layer stays unread.
        SeenCase{"scan with shown text", kTwo, {Ink::shown, Ink::invisible}, {}, true, "5", false}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST(Overdrawn, CopiesOfOneCharacterInOneColumnMergeIntoOne) {
  Page page;
  for (int i = 0; i < 100000; ++i) page.chars.push_back(glyph("1", 10, (i % 1000) * 0.001, 10, 5));
  merge_overdrawn_chars(page);
  EXPECT_EQ(page.chars.size(), 1u);
}

TEST(Overdrawn, GlyphsWithoutWidthAHairApartAreNoCopies) {
  // A hostile page: a hundred thousand like glyphs without width, each a
  // hair beside the last, crowd one place; none is a copy of another.
  Page page;
  for (int i = 0; i < 100000; ++i) page.chars.push_back(glyph("1", 10 + i * 1e-5, 10, 10, 0));
  EXPECT_EQ(merge_overdrawn_chars(page), 0u);
  EXPECT_EQ(page.chars.size(), 100000u);
}

}  // namespace
}  // namespace fapiao::page
