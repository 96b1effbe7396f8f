#include "readers/classic_pdf/table/grid_search.h"

#include <gtest/gtest.h>

#include <cmath>

#include "form_page.h"

namespace fapiao {
namespace {

using testing::Segment;

page::Object box(std::string_view type, double x0, double y0, double x1, double y1) {
  return testing::segment_object({x0, y0, x1, y1}, *page::object_type_named(type),
                                 {{x0, y0}, {x1, y1}});
}

TEST(GetPointFromObjTest, SizeAndPositionFilters) {
  struct Case {
    const char* name;
    page::Object obj;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {"short segment", box("line", 10, 20, 24.99, 20), {}},
      {"segment exactly 15 long", box("line", 10, 20, 25, 20), {{10, 20}, {25, 20}}},
      {"long thin segment", box("line", 10, 20, 210, 20), {{10, 20}, {210, 20}}},
      {"rect 601 wide", box("rect", 0, 0, 601, 20), {}},
      {"rect exactly 600 wide", box("rect", 0, 0, 600, 20), {{0, 0}, {0, 20}, {600, 0}, {600, 20}}},
      {"tall curve", box("curve", 5, 5, 6, 700), {}},
      {"below the page", box("line", 10, -0.01, 10, 100), {}},
      {"on the page edge", box("line", 10, 0, 10, 100), {{10, 0}, {10, 100}}},
      {"curve corners", box("curve", 1, 2, 3, 40), {{1, 2}, {1, 40}, {3, 2}, {3, 40}}},
      {"annotation ends", box("annot", 1, 2, 30, 4), {{1, 2}, {30, 4}}},
      {"rect side is an edge", box("rect_edge", 1, 2, 30, 2), {{1, 2}, {30, 2}}},
  };
  for (const auto& c : cases) EXPECT_EQ(candidate_points(c.obj), c.points) << c.name;
}

TEST(IsLineColorOkTest, FillSequencesAndGrayStroke) {
  using Fill = std::vector<double>;
  struct Case {
    page::Color fill;
    page::Color stroke;
    std::optional<bool> ok;
  };
  const Case cases[] = {
      {Fill{1, 1, 1}, {}, false},
      {Fill{0, 0, 1}, {}, false},
      {Fill{0, 1.0}, {}, false},  // stops at the 1 before running out
      {Fill{0.2, 0.4, 0.6}, {}, true},
      {Fill{0, 0, 0, 1}, {}, true},  // only three components are tried
      {Fill{0, 0}, {}, std::nullopt},
      {Fill{}, {}, std::nullopt},
      {1.0, {}, true},  // a gray fill is not tested
      {{}, 1.0, false},
      {{}, 0.0, true},
      {{}, 0.5, true},
      {{}, Fill{1, 1, 1}, true},  // a stroke sequence is not tested
  };
  for (const auto& c : cases) {
    page::Object o = box("line", 0, 0, 100, 0);
    o.non_stroking_color = c.fill;
    o.stroking_color = c.stroke;
    EXPECT_EQ(has_rule_colour(o), c.ok);
  }
}

TEST(IsPtsInXyTest, VerticesMustSitOnTheBoxValues) {
  page::Object o = box("curve", 10, 20, 30, 40);
  o.pts = {{10, 20}, {30, 40}, {10, 40}};
  EXPECT_TRUE(vertices_on_box(o));
  o.pts = {{40, 10}};  // axes do not matter
  EXPECT_TRUE(vertices_on_box(o));
  o.pts = {{10, 20}, {15, 25}};
  EXPECT_FALSE(vertices_on_box(o));
  o.pts.clear();
  EXPECT_TRUE(vertices_on_box(o));
}

std::string winner(const page::Page& page) {
  GridStrategy strategy{};
  return find_grid(page, &strategy) ? strategy_number(strategy) : "none";
}

TEST(GetPointListFromPdfTest, FormDrawnWithLinesGivesTheFormGrid) {
  GridStrategy strategy{};
  const auto grid = find_grid(testing::form_page_with_lines(), &strategy);
  ASSERT_TRUE(grid);
  EXPECT_EQ(strategy, GridStrategy::edges);
  const std::vector<std::size_t> counts = {5, 12, 9, 6, 5};
  ASSERT_EQ(grid->size(), counts.size());
  for (std::size_t r = 0; r < counts.size(); ++r) EXPECT_EQ((*grid)[r].size(), counts[r]) << r;
  EXPECT_EQ((*grid)[1][2].y, 250);
  EXPECT_EQ((*grid)[2][1], (Point{176, 125}));  // added below row 1's third point
  // 42 and 45 (buyer and seller label borders) straighten to one x.
  EXPECT_EQ((*grid)[0][1].x, 43.5);
  EXPECT_EQ((*grid)[4][3].x, 362.5);  // note cell's lower-left corner
}

TEST(GetPointListFromPdfTest, StrategyOrder) {
  using testing::form_segments;
  // Extra white rules spoil the count for "1"; "2" drops them.
  page::Page white = testing::form_page_with_lines();
  white.edges.push_back(testing::line({120, 125, 120, 250}, std::vector<double>{1, 1, 1}));
  white.edges.push_back(testing::line({23, 180, 592, 180}, {}, 1.0));

  page::Page curves;
  for (const Segment& s : form_segments()) curves.curves.push_back(testing::curve(s));

  // Curves whose vertices sit on their box corners, with a two-component
  // fill: the colour test cannot complete for "3", the vertex test of "4" passes.
  page::Page vertex_curves;
  for (const Segment& s : form_segments()) {
    vertex_curves.curves.push_back(testing::segment_object(
        s, page::ObjectType::curve, {{s.x0, s.y0}, {s.x1, s.y1}, {s.x0, s.y0}},
        std::vector<double>{0, 0}));
  }
  // Only rects: no edges or curves for "1" to "4". (The PDF layer also
  // reports a rect's sides as edges; a hand-built page can leave them out.)
  page::Page rects;
  for (const Segment& s : form_segments()) {
    rects.rects.push_back(
        testing::segment_object(s, page::ObjectType::rect, {{s.x0, s.y0}, {s.x1, s.y1}}));
  }
  // A curve with a vertex off its box is left out by "4"; losing the rule at
  // x 219 spoils rows 1 and 2 beyond repair.
  page::Page spoiled_vertex = vertex_curves;
  spoiled_vertex.curves[11].pts[1] = {219, 200};

  page::Page annots;
  for (const Segment& s : form_segments()) annots.annots.push_back(testing::annot(s));

  page::Page text_only;
  testing::put_text(text_only, "电子普通发票", 200, 350);
  text_only.edges.push_back(testing::line({196, 340, 418, 340}));  // the title's underline

  EXPECT_EQ(winner(testing::form_page_with_lines()), "1");
  EXPECT_EQ(winner(white), "2");
  EXPECT_EQ(winner(curves), "3");
  EXPECT_EQ(winner(vertex_curves), "4");
  EXPECT_EQ(winner(spoiled_vertex), "none");
  EXPECT_EQ(winner(rects), "5");
  EXPECT_EQ(winner(annots), "6");
  EXPECT_EQ(winner(text_only), "none");
  EXPECT_EQ(winner(page::Page{}), "none");
}

TEST(GetPointListTest, AttemptFailuresAreReportedAndAbsorbed) {
  page::Page page = testing::form_page_with_lines();
  EXPECT_EQ(try_strategy(page, GridStrategy::coloured_curves).failure, kWrongRowCount);
  page.edges.push_back(testing::line({120, 125, 120, 250}));
  EXPECT_EQ(try_strategy(page, GridStrategy::edges).failure, kWrongPointCount);
  page.edges.back().non_stroking_color = std::vector<double>{0.5};
  EXPECT_FALSE(try_strategy(page, GridStrategy::coloured_edges)
                   .failure.empty());  // colour test cannot complete
  page.edges.back().x0 = NAN;
  EXPECT_FALSE(try_strategy(page, GridStrategy::edges).failure.empty());
  EXPECT_FALSE(find_grid(page));
}

TEST(GetPointListTest, TooManyCandidatePointsEndTheAttempt) {
  page::Page page = testing::form_page_with_lines();
  for (std::size_t i = 0; i <= kMaxCandidatePoints / 2; ++i) {
    const double y = 400 + 20.0 * static_cast<double>(i);
    page.edges.push_back(testing::line({0, y, 100, y}));
  }
  EXPECT_EQ(try_strategy(page, GridStrategy::edges).failure, "页面上的候选点过多");
  EXPECT_FALSE(find_grid(page));
}

}  // namespace
}  // namespace fapiao
