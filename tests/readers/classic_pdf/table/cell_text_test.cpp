/*
 * Checks how characters are gathered into text lines and how a rectangle picks characters off a
 * page. Each character joins the first made line whose key is less than 3 from its y0, or else
 * starts a line keyed by its own y0; within a line the text runs by x0. Results are copied into a
 * vector so that comparisons also pin the map's order, highest line first.
 */
#include "readers/classic_pdf/table/cell_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "form_page.h"

namespace fapiao {
namespace {

using testing::ch;
using Lines = std::vector<std::pair<double, std::string>>;

Lines lines_of(const LineTextMap& m) { return {m.begin(), m.end()}; }

TEST(OrderCharsTest, WorkedExampleKeysAreFixedByTheFirstCharacter) {
  // E lies exactly 3 from 100.0 and starts its own line; D joins 100.0 at 2.9.
  const std::vector<page::Char> chars = {ch("A", 10, 100.0), ch("B", 5, 101.5), ch("C", 20, 90.0),
                                         ch("D", 1, 102.9), ch("E", 3, 103.0)};
  EXPECT_EQ(lines_of(lines_of_chars(chars)), (Lines{{103.0, "E"}, {100.0, "DBA"}, {90.0, "C"}}));
}

TEST(OrderCharsTest, FirstMadeLineWinsAndEqualXKeepsOrder) {
  // 101.6 is within 3 of both 100 and 103.1; the line made first takes it.
  const std::vector<page::Char> chars = {ch("a", 0, 100), ch("b", 0, 103.1), ch("c", 5, 101.6),
                                         ch("d", 5, 100.5), ch("e", 20, 97.01)};
  EXPECT_EQ(lines_of(lines_of_chars(chars)), (Lines{{103.1, "b"}, {100, "acde"}}));
  // z is 0.01 from y but exactly 3 from the key 10, which y did not move, so z starts its own
  // line.
  EXPECT_EQ(lines_of(lines_of_chars({ch("x", 0, 10), ch("y", 0, 12.99), ch("z", 0, 13)})),
            (Lines{{13, "z"}, {10, "xy"}}));
  EXPECT_EQ(lines_of(lines_of_chars({ch("3", 30, 1), ch("2", 20, 1), ch("1", 10, 1)})),
            (Lines{{1, "123"}}));
  EXPECT_TRUE(lines_of_chars({}).empty());
}

TEST(RangeTest, ClosedAndNotReordered) {
  const Range r{{10, 20}, {30, 40}};
  EXPECT_TRUE(r.contains({10, 20}));
  EXPECT_TRUE(r.contains({30, 40}));
  EXPECT_TRUE(r.contains({20, 30}));
  EXPECT_FALSE(r.contains({9.99, 30}));
  EXPECT_FALSE(r.contains({20, 40.01}));
  // With the x sides swapped, x would have to be at least 30 and at most 10, so no point fits.
  const Range reversed{{30, 20}, {10, 40}};
  EXPECT_FALSE(reversed.contains({20, 30}));
}

TEST(GetCharListFromRangeTest, OnlyTheLowerLeftCornerCountsAndSharedSidesBelongToBoth) {
  page::Page page;
  // "reaches in" spans x 5 to 14 and overlaps the left range, yet its corner at 5 is outside. NAN
  // fails every comparison, so that character lands in neither range.
  page.chars = {ch("in", 15, 25), ch("reaches in", 5, 25), ch("side", 30, 30), ch("out", 31, 30),
                ch("nan", NAN, 30)};
  const Range left{{10, 20}, {30, 40}};
  const Range right{{30, 20}, {50, 40}};
  auto texts = [&page](const Range& r) {
    std::vector<std::string> t;
    for (const auto& c : chars_in_range(page, r)) t.push_back(c.text);
    return t;
  };
  EXPECT_EQ(texts(left), (std::vector<std::string>{"in", "side"}));
  EXPECT_EQ(texts(right), (std::vector<std::string>{"side", "out"}));
  EXPECT_TRUE(texts(Range{{50, 20}, {10, 40}}).empty());
}

}  // namespace
}  // namespace fapiao
