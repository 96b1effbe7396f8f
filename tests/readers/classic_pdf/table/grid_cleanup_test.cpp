#include "readers/classic_pdf/table/grid_cleanup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace fapiao {
namespace {

using Points = std::vector<Point>;

TEST(MergeSimilarPointTest, WorkedExampleMergesAroundTheReferenceOnly) {
  // (112, 200) lies within 10 of (104, 203) but not of the reference.
  EXPECT_EQ(merge_near_points({{100, 200}, {104, 203}, {112, 200}, {100.5, 199.5}}),
            (Points{{101.5, 200.83}, {112, 200}}));
  // A and B merge; C is similar to B only.
  EXPECT_EQ(merge_near_points({{0, 0}, {8, 0}, {16, 0}}), (Points{{4, 0}, {16, 0}}));
}

TEST(MergeSimilarPointTest, ThresholdIsStrict) {
  EXPECT_EQ(merge_near_points({{0, 0}, {9.99, 9.99}}).size(), 1u);
  EXPECT_EQ(merge_near_points({{0, 0}, {10, 0}}).size(), 2u);
  EXPECT_EQ(merge_near_points({{0, 0}, {0, 10}}).size(), 2u);
  EXPECT_TRUE(merge_near_points({}).empty());
}

TEST(MergeSimilarPointTest, MeanIsRoundedToHundredthsWithTiesToEven) {
  // Mean 0.125 is an exact binary tie: the even digit wins.
  EXPECT_EQ(merge_near_points({{0.25, 0}, {0, 0}}), (Points{{0.12, 0}}));
  // 1.3 + 2.3 + 2.3 summed in that order, then divided by 3.
  EXPECT_EQ(merge_near_points({{1.3, 5}, {2.3, 5}, {2.3, 5}}), (Points{{1.97, 5}}));
}

TEST(OptimizeToStraightLineTest, WorkedExampleAlongX) {
  EXPECT_EQ(align_on_axis({{50, 10}, {55, 80}, {61, 40}, {300, 10}}, Axis::x),
            (Points{{55.33, 10}, {55.33, 80}, {55.33, 40}, {300, 10}}));
}

TEST(OptimizeToStraightLineTest, AlongYKeepsPassOrderAndStrictThreshold) {
  // 11.99 joins the reference's group, 12 does not; output is in pass order.
  EXPECT_EQ(align_on_axis({{1, 100}, {2, 112}, {3, 111.99}, {4, 88.01}}, Axis::y),
            (Points{{1, 100}, {3, 100}, {4, 100}, {2, 112}}));
  EXPECT_EQ(align_on_axis({{0, 0}, {0, 11.99}}, Axis::x), (Points{{0, 0}, {0, 11.99}}));
}

// The passes as plainly written: each takes the first remaining point and
// scans all the others. The indexed passes must give exactly the same points.
Points plain_merge(Points pts) {
  Points out;
  while (!pts.empty()) {
    const Point ref = pts.front();
    Points rest;
    double sx = ref.x, sy = ref.y, n = 1;
    for (std::size_t i = 1; i < pts.size(); ++i) {
      if (ref.is_near(pts[i])) {
        sx += pts[i].x;
        sy += pts[i].y;
        n += 1;
      } else {
        rest.push_back(pts[i]);
      }
    }
    out.push_back({round_to_hundredths(sx / n), round_to_hundredths(sy / n)});
    pts = rest;
  }
  return out;
}

Points plain_straighten(Points pts, bool along_x) {
  Points out;
  while (!pts.empty()) {
    const double ref = along_x ? pts.front().x : pts.front().y;
    Points group, rest;
    double sum = 0;
    for (const Point& p : pts) {
      const double v = along_x ? p.x : p.y;
      if (std::fabs(v - ref) < 12) {
        group.push_back(p);
        sum += v;
      } else {
        rest.push_back(p);
      }
    }
    const double mean = round_to_hundredths(sum / static_cast<double>(group.size()));
    for (Point p : group) {
      (along_x ? p.x : p.y) = mean;
      out.push_back(p);
    }
    pts = rest;
  }
  return out;
}

TEST(CleanUpPassesTest, AgreeWithThePlainPassesOnRandomClouds) {
  std::mt19937 gen(7);
  for (int round = 0; round < 300; ++round) {
    // Clustered points on a coarse lattice, so that exact distances of 10
    // and 12 and long chains of near points occur often.
    std::uniform_int_distribution<int> count(0, 120), lattice(0, 60), jitter(-3, 3);
    const double step = round % 2 == 0 ? 2.0 : 0.5;
    Points pts;
    for (int i = count(gen); i > 0; --i) {
      pts.push_back(
          {lattice(gen) * step + jitter(gen) * 0.01, lattice(gen) * step + jitter(gen) * 0.25});
    }
    ASSERT_EQ(merge_near_points(pts), plain_merge(pts)) << round;
    ASSERT_EQ(align_on_axis(pts, Axis::x), plain_straighten(pts, true)) << round;
    ASSERT_EQ(align_on_axis(pts, Axis::y), plain_straighten(pts, false)) << round;
  }
}

TEST(OrderPointTest, RowsByExactYHighestFirstAndStableWithinRow) {
  const Grid rows = rows_of_points({{30, 5}, {10, 7}, {20, 5}, {10, 5.0000001}, {20, 5}});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (Points{{10, 7}}));
  EXPECT_EQ(rows[1], (Points{{10, 5.0000001}}));
  EXPECT_EQ(rows[2], (Points{{20, 5}, {20, 5}, {30, 5}}));
  EXPECT_TRUE(rows_of_points({}).empty());
}

// A row of `n` points at height y spread from x 0 to x 110, as every line of
// the form spans the table's full width.
std::vector<Point> row(std::size_t n, double y) {
  std::vector<Point> r;
  for (std::size_t i = 0; i < n; ++i)
    r.push_back({110.0 * static_cast<double>(i) / static_cast<double>(n - 1), y});
  return r;
}

std::vector<Point> without_first(std::vector<Point> r) {
  r.erase(r.begin());
  return r;
}

Grid form_rows(std::size_t row2 = 8) {
  return {row(5, 500), row(12, 400), row(row2, 300), row(6, 200), row(5, 100)};
}

TEST(CheckAndFixPointTest, SoundFormPassesAndRowTwoGetsItsSecondPoint) {
  GridCheck check = check_grid(form_rows(8));
  ASSERT_TRUE(check.grid) << check.failure;
  const Grid& g = *check.grid;
  ASSERT_EQ(g[2].size(), 9u);
  EXPECT_EQ(g[2][1], (Point{20, 300}));  // x of row 1's third point
  EXPECT_EQ(g[2][0], row(8, 300)[0]);
  EXPECT_EQ(g[2][2], row(8, 300)[1]);

  GridCheck nine = check_grid(form_rows(9));
  ASSERT_TRUE(nine.grid);
  EXPECT_EQ((*nine.grid)[2], row(9, 300));
}

TEST(CheckAndFixPointTest, FailuresAndTheirMessages) {
  struct Case {
    const char* name;
    Grid rows;
    std::string_view failure;
  };
  Grid short_row = form_rows();
  short_row.insert(short_row.begin() + 2, row(3, 350));  // dropped before counting
  Grid none_sound = {row(4, 500), row(11, 400), row(7, 300), row(7, 200), row(4, 100)};
  Grid wrong_sixth_ok = form_rows();
  wrong_sixth_ok[3] = row(7, 200);
  const Case cases[] = {
      {"empty", {}, kWrongRowCount},
      {"four rows", {row(5, 500), row(12, 400), row(8, 300), row(6, 200)}, kWrongRowCount},
      {"row of three is dropped",
       {row(5, 500), row(12, 400), row(3, 300), row(6, 200), row(5, 100)},
       kWrongRowCount},
      {"no sound row", none_sound, kWrongPointCount},
      {"row 3 too long", wrong_sixth_ok, kWrongPointCount},
      {"row of three before the count", short_row, {}},
  };
  for (const auto& c : cases) {
    GridCheck check = check_grid(c.rows);
    EXPECT_EQ(check.failure, c.failure) << c.name;
    EXPECT_EQ(check.grid.has_value(), c.failure.empty()) << c.name;
  }
}

TEST(CheckAndFixPointTest, RepairsAMissingLeftEndFromTheFirstSoundRow) {
  Grid rows = form_rows();
  rows[1] = without_first(row(12, 400));
  GridCheck check = check_grid(rows);
  ASSERT_TRUE(check.grid) << check.failure;
  EXPECT_EQ((*check.grid)[1], row(12, 400));
}

TEST(FixSomeMissingPointTest, EndsComeFromTheReferenceRowWhateverTheirOrder) {
  const Points short_top = {{10, 500}, {20, 500}, {30, 500}, {40, 500}};
  Grid rows = {short_top, row(12, 400), row(8, 300), row(6, 200), row(5, 100)};
  rows[4].back().x = 90;
  // Row 0 (4 points, x 10..40) is the first to repair; row 1 is the reference
  // (x 0..110): 0 goes in front, 110 at the end.
  Grid fixed = repair_row_ends(rows);
  Points expected = {{0, 500}, {10, 500}, {20, 500}, {30, 500}, {40, 500}, {110, 500}};
  EXPECT_EQ(fixed[0], expected);
  // Row 4 has its expected count and stays as it is, although its right end
  // differs from the reference's.
  EXPECT_EQ(fixed[4], rows[4]);
  // A row 2 of nine points counts as to be repaired: matching ends leave it
  // unchanged, a short right end gets the reference's.
  Grid nine = {row(5, 500), row(12, 400), row(9, 300), row(6, 200), row(5, 100)};
  EXPECT_EQ(repair_row_ends(nine)[2], row(9, 300));
  nine[2].back().x = 100;
  EXPECT_EQ(repair_row_ends(nine)[2].size(), 10u);
  EXPECT_EQ(repair_row_ends(nine)[2].back(), (Point{110, 300}));
  // Six rows: nothing is repaired.
  Grid six = rows;
  six.push_back(row(4, 50));
  EXPECT_EQ(repair_row_ends(six), six);
}

TEST(CheckAndFixPointTest, RowsAfterTheFifthPassUnchecked) {
  Grid rows = form_rows(9);
  rows.push_back(row(7, 50));
  GridCheck check = check_grid(rows);
  ASSERT_TRUE(check.grid) << check.failure;
  ASSERT_EQ(check.grid->size(), 6u);
  EXPECT_EQ((*check.grid)[5], row(7, 50));
  // With six rows nothing is repaired, so a short row 1 fails.
  rows[1] = without_first(row(12, 400));
  EXPECT_EQ(check_grid(rows).failure, kWrongPointCount);
}

}  // namespace
}  // namespace fapiao

namespace fapiao {
namespace {

std::vector<Point> at_y(double y, std::initializer_list<double> xs) {
  std::vector<Point> row;
  for (double x : xs) row.push_back({x, y});
  return row;
}

// Rows 1 and 2 as one issuer's form gives them: row 2 lacks the Item /
// Specification border and has a crossing under the zone label's left foot.
TEST(FitGoodsBlockTest, RowTwoTakesTheColumnBordersOfRowOne) {
  const auto row1 = at_y(251.74, {8.79, 35.16, 160.16, 233.36, 266.86, 318.0, 331.5, 348.82, 379.86,
                                  464.36, 495.86, 585.93});
  struct Case {
    const char* what;
    std::vector<Point> row2;
    std::vector<Point> expected_row2;
    double quantity_right;  // row 1's point 5 afterwards
  };
  const Case cases[] = {
      {"sound form: unchanged",
       at_y(121.63, {8.79, 160.16, 233.36, 266.86, 318.0, 379.86, 464.36, 495.86, 585.93}),
       at_y(121.63, {8.79, 160.16, 233.36, 266.86, 318.0, 379.86, 464.36, 495.86, 585.93}), 318.0},
      {"quantity rule drawn up to the zone label's foot",
       at_y(121.63, {8.79, 233.36, 266.86, 318.0, 331.5, 379.86, 464.36, 495.86, 585.93}),
       at_y(121.63, {8.79, 160.16, 233.36, 266.86, 331.5, 379.86, 464.36, 495.86, 585.93}), 331.5},
      {"a stray crossing alone",
       at_y(121.63, {8.79, 160.16, 233.36, 266.86, 348.82, 379.86, 464.36, 495.86, 585.93}),
       at_y(121.63, {8.79, 160.16, 233.36, 266.86, 318.0, 379.86, 464.36, 495.86, 585.93}), 318.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r1 = row1;
    auto r2 = c.row2;
    fit_goods_block(r1, r2);
    EXPECT_EQ(r2, c.expected_row2);
    EXPECT_EQ(r1[5].x, c.quantity_right);
  }
}

TEST(FitGoodsBlockTest, CheckedGridHasTheFittedRows) {
  Grid rows = {at_y(315.12, {8.79, 35.16, 331.5, 348.82, 585.93}),
               at_y(251.74, {8.79, 35.16, 160.16, 233.36, 266.86, 318.0, 331.5, 348.82, 379.86,
                             464.36, 495.86, 585.93}),
               at_y(121.63, {8.79, 233.36, 266.86, 318.0, 331.5, 379.86, 464.36, 495.86, 585.93}),
               at_y(104.7, {8.79, 35.16, 160.16, 331.5, 352.91, 585.93}),
               at_y(41.9, {8.79, 35.16, 331.5, 352.91, 585.93})};
  const GridCheck check = check_grid(rows);
  ASSERT_TRUE(check.grid);
  EXPECT_EQ((*check.grid)[2][1].x, 160.16);
  EXPECT_EQ((*check.grid)[2][4].x, 331.5);
}

}  // namespace
}  // namespace fapiao
