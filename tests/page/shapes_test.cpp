// Painted paths into the page's lines, rects and curves.
#include "page/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace fapiao::page {
namespace {

using Pts = std::vector<std::pair<double, double>>;

// The third member is the point count, so an 'h' carries 0 and a 'c' carries 3. The copy does not
// check it, so pts must hold no more points than pt has room for; slots that are not filled keep
// the value the empty braces gave them.
PathOp op(char o, const Pts& pts = {}) {
  PathOp out{o, {}, static_cast<int>(pts.size())};
  std::copy(pts.begin(), pts.end(), out.pt.begin());
  return out;
}

TEST(PaintedPath, Classification) {
  struct Case {
    const char* name;
    std::vector<PathOp> ops;
    std::size_t lines, rects, curves;
  };
  const Case cases[] = {
      {"move and line", {op('m', {{0, 0}}), op('l', {{10, 0}})}, 1, 0, 0},
      {"move, line, close", {op('m', {{0, 0}}), op('l', {{10, 5}}), op('h')}, 1, 0, 0},
      {"rectangle operator",
       {op('m', {{0, 0}}), op('l', {{10, 0}}), op('l', {{10, 5}}), op('l', {{0, 5}}), op('h')},
       0,
       1,
       0},
      {"four lines back to the start",
       {op('m', {{0, 0}}), op('l', {{0, 5}}), op('l', {{10, 5}}), op('l', {{10, 0}}),
        op('l', {{0, 0}})},
       0,
       1,
       0},
      {"four lines not back to the start",
       {op('m', {{0, 0}}), op('l', {{0, 5}}), op('l', {{10, 5}}), op('l', {{10, 0}}),
        op('l', {{0, 1}})},
       0,
       0,
       1},
      {"explicit return and close",
       {op('m', {{0, 0}}), op('l', {{10, 0}}), op('l', {{10, 5}}), op('l', {{0, 5}}),
        op('l', {{0, 0}}), op('h')},
       0,
       0,
       1},
      {"two sub-paths",
       {op('m', {{0, 0}}), op('l', {{10, 0}}), op('m', {{0, 5}}), op('l', {{10, 5}})},
       2,
       0,
       0},
      {"a lone move paints nothing",
       {op('m', {{0, 0}}), op('m', {{1, 1}}), op('l', {{2, 2}})},
       1,
       0,
       0},
      {"a curve", {op('m', {{0, 0}}), op('c', {{1, 1}, {2, 2}, {3, 0}})}, 0, 0, 1},
      {"nothing before a move", {op('l', {{1, 1}}), op('h')}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Page page;
    // The page is new for each case because add_painted_path appends to it; a shared one would
    // carry the counts of earlier cases along.
    add_painted_path(c.ops, {}, page);
    EXPECT_EQ(page.lines.size(), c.lines) << c.name;
    EXPECT_EQ(page.rects.size(), c.rects) << c.name;
    EXPECT_EQ(page.curves.size(), c.curves) << c.name;
  }
}

TEST(PaintedPath, RectFromAPathDrawnTheOtherWayRound) {
  Page page;
  add_painted_path(
      {op('m', {{10, 5}}), op('l', {{10, 0}}), op('l', {{0, 0}}), op('l', {{0, 5}}), op('h')}, {},
      page);
  ASSERT_EQ(page.rects.size(), 1u);
  const Object& r = page.rects[0];
  // The path starts at its far corner (10, 5), yet x0, y0 is the smallest corner (0, 0), so width
  // and height come out positive: 10 and 5.
  EXPECT_EQ((std::vector<double>{r.x0, r.y0, r.x1, r.y1, r.width, r.height}),
            (std::vector<double>{0, 0, 10, 5, 10, 5}));
  // The starting corner stays first, but the second and fourth corners trade places against the
  // path: (0, 5) now comes before (10, 0).
  EXPECT_EQ(page.rects[0].pts, (Pts{{10, 5}, {0, 5}, {0, 0}, {10, 0}}));
}

}  // namespace
}  // namespace fapiao::page
