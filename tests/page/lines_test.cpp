#include "page/lines.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace fapiao::page {
namespace {

using Lines = std::vector<std::vector<std::size_t>>;

Lines items_of(const std::vector<LineIndexes>& lines) {
  Lines out;
  for (const LineIndexes& line : lines) out.push_back(line.items);
  return out;
}

// Keys 10, 8, 6, 20 and 11 in content order; x0 runs the other way, so each
// line reads back to front.
struct GroupCase {
  const char* what;
  LineRule rule;
  std::vector<double> reach;
  Lines expected;
};

TEST(GroupLines, EachRuleOnTheSameItems) {
  const std::vector<double> keys = {10, 8, 6, 20, 11};
  const std::vector<double> x0s = {5, 4, 3, 2, 1};
  const GroupCase cases[] = {
      // Sorted 6 8 10 11 20: each within 3 of the one before, but 20.
      {"chain, keys down", {Join::chain, Keys::down, 3}, {}, {{4, 2, 1, 0}, {3}}},
      // Sorted 20 11 10 8 6: the top line first.
      {"chain, keys up", {Join::chain, Keys::up, 3}, {}, {{3}, {4, 2, 1, 0}}},
      // 10 and 11 lie more than 3 from the line's first key, 6.
      {"anchored", {Join::anchored, Keys::down, 3}, {}, {{2, 1}, {4, 0}, {3}}},
      // The reach of a line's first item: 6's (4.5) takes 8 and 10 but not
      // 11, whose own (1) does not take 20.
      {"anchored with reach",
       {Join::anchored, Keys::down, 3},
       {9, 9, 4.5, 9, 1},
       {{2, 1, 0}, {4}, {3}}},
      // Content order: 8 and 11 join 10's line; 6 is 4 away from it.
      {"first made", {Join::first_made, Keys::down, 3}, {}, {{4, 1, 0}, {2}, {3}}},
      {"tolerance 1", {Join::chain, Keys::down, 1}, {}, {{2}, {1}, {4, 0}, {3}}},
  };
  for (const GroupCase& c : cases)
    EXPECT_EQ(items_of(group_lines(keys, x0s, c.rule, c.reach)), c.expected) << c.what;
}

TEST(GroupLines, ATolerancesWorthOfGapEndsOnlyAFirstMadeLine) {
  const std::vector<double> keys = {0, 3};
  const std::vector<double> x0s = {0, 1};
  EXPECT_EQ(items_of(group_lines(keys, x0s, {Join::chain, Keys::down, 3})), (Lines{{0, 1}}));
  EXPECT_EQ(items_of(group_lines(keys, x0s, {Join::first_made, Keys::down, 3})), (Lines{{0}, {1}}));
}

TEST(GroupLines, FirstMadeLeavesItemsWithoutAPositionOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> keys = {1, nan, 1};
  const std::vector<double> x0s = {0, 0, std::numeric_limits<double>::infinity()};
  const auto lines = group_lines(keys, x0s, {Join::first_made, Keys::up, 3});
  EXPECT_EQ(items_of(lines), (Lines{{0}}));
  EXPECT_EQ(lines[0].key, 1);
}

Char ch(std::string text, double x0, double y0, double x1, double y1, bool upright = true) {
  Char c;
  c.text = std::move(text);
  c.x0 = x0;
  c.y0 = y0;
  c.x1 = x1;
  c.y1 = y1;
  c.upright = upright;
  return c;
}

std::string texts(const std::vector<const Char*>& chars) {
  std::string out;
  for (const Char* c : chars) out += c->text.empty() ? "_" : c->text;
  return out;
}

TEST(SelectChars, EachFilterLeavesOutItsKind) {
  Page page;
  page.width = 100;
  page.height = 100;
  page.cropbox = {0, 0, 50, 100};
  page.chars = {
      ch("a", 10, 10, 12, 20), ch("b", 10, 10, 12, 20, false),
      ch(" ", 10, 10, 12, 20), ch("", 10, 10, 12, 20),
      ch("c", 60, 10, 62, 20), ch("d", std::numeric_limits<double>::infinity(), 10, 12, 20)};
  const struct {
    CharFilter filter;
    const char* expected;
  } cases[] = {
      {{}, "ab _cd"},
      {{.upright_only = true}, "a _cd"},
      {{.inside_crop = true}, "ab _"},
      {{.finite_box = true}, "ab _c"},
      {{.with_text = true}, "ab cd"},
      {{.skip_blank = true}, "abcd"},
  };
  for (const auto& c : cases) EXPECT_EQ(texts(select_chars(page, c.filter)), c.expected);

  page.cropbox = {};  // no crop box: the media box
  EXPECT_EQ(texts(select_chars(page, {.inside_crop = true})), "ab _c");
}

TEST(CharLines, TheKeyDecidesWhetherATallValueJoinsItsLabel) {
  // A label 100..110 and a taller amount 96..114 right of it: their tops and
  // bottoms lie 4 apart, their centres together.
  const Char label = ch("L", 0, 100, 10, 110);
  const Char value = ch("9", 20, 96, 30, 114);
  const std::vector<const Char*> chars = {&label, &value};
  const struct {
    Key key;
    std::vector<std::string> expected;
  } cases[] = {
      {Key::top, {"9", "L"}},
      {Key::centre, {"L9"}},
      {Key::bottom, {"L", "9"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const CharLine& line : char_lines(chars, c.key, Join::chain))
      got.push_back(line_text(line));
    EXPECT_EQ(got, c.expected) << static_cast<int>(c.key);
  }
}

TEST(LineText, GapsBecomeSpacesOrRuns) {
  // Gaps of 1, 3 (as 4.4 - 1.4, a hair over 3 as a difference) and 5.
  const Char a = ch("a", 0, 0, 0.4, 10);
  const Char b = ch("b", 1.4, 0, 1.4, 10);
  const Char c = ch("c", 4.4, 0, 6, 10);
  const Char d = ch("d", 11, 0, 12, 10);
  const CharLine line{0, {&a, &b, &c, &d}};
  const struct {
    std::optional<Gap> gap;
    const char* text;
    std::size_t runs;
  } cases[] = {
      {std::nullopt, "abcd", 0},
      {Gap{3, Gap::Measure::edge_plus_width}, "abc d", 2},
      {Gap{3, Gap::Measure::distance}, "ab c d", 3},
      {Gap{0.5, Gap::Measure::edge_plus_width}, "a b c d", 4},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(line_text(line, t.gap), t.text);
    if (t.gap) {
      EXPECT_EQ(runs_of(line, *t.gap).size(), t.runs) << t.text;
    }
  }
}

TEST(ExtractText, LinesByTopsWithSpacesAtGaps) {
  EXPECT_EQ(extract_text({}), std::nullopt);
  // Tops 20, 18 and 16 chain into one line although 20 and 16 lie 4 apart.
  const std::vector<Char> chars = {ch("x", 10, 0, 11, 10), ch("b", 5, 10, 6, 18),
                                   ch("a", 0, 10, 1, 20), ch("c", 6, 10, 7, 16)};
  EXPECT_EQ(extract_text(chars), "a bc\nx");
  EXPECT_EQ(extract_text(chars, 5, 3), "abc\nx");
  EXPECT_EQ(extract_text(chars, 3, 1), "a\nb\nc\nx");
}

}  // namespace
}  // namespace fapiao::page
