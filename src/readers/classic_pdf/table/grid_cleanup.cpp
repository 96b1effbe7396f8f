#include "readers/classic_pdf/table/grid_cleanup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace fapiao {

namespace {

// Both passes below take, in input order, each point not yet grouped as a
// reference and group every later ungrouped point near it. Done naively that
// is quadratic; the indexes here find the near points directly, and the
// groups (members in input order, sums in that order) come out the same.

// Cells of 10 x 10: a point similar to the reference lies in the reference's
// cell or one of its eight neighbours. References are never similar to one
// another, so only a bounded number of them ever look into one cell.
std::int64_t cell_of(double v) {
  constexpr double kLimit = 4e18;  // keeps the conversion defined; far cells merge
  return static_cast<std::int64_t>(std::clamp(std::floor(v / 10), -kLimit, kLimit));
}

// The points of each cell, as (cell x, cell y, index) sorted, so that the
// members of one cell are a run in input order.
struct Indexed {
  std::int64_t cx, cy;
  std::size_t i;
  auto operator<=>(const Indexed&) const = default;
};

}  // namespace

std::vector<Point> merge_near_points(std::vector<Point> points) {
  std::vector<Indexed> index;
  index.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    index.push_back({cell_of(points[i].x), cell_of(points[i].y), i});
  }
  std::sort(index.begin(), index.end());
  std::vector<bool> grouped(points.size());
  std::vector<Point> result;
  std::vector<std::size_t> group;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (grouped[i]) continue;
    const Point ref = points[i];
    group.assign(1, i);
    const std::int64_t hx = cell_of(ref.x);
    const std::int64_t hy = cell_of(ref.y);
    // The three cells below, at and above the reference's in each of the
    // three columns of cells are one run of the index.
    for (std::int64_t cx = hx - 1; cx <= hx + 1; ++cx) {
      auto it = std::lower_bound(index.begin(), index.end(), Indexed{cx, hy - 1, 0});
      for (; it != index.end() && it->cx == cx && it->cy <= hy + 1; ++it) {
        const std::size_t j = it->i;
        if (j != i && !grouped[j] && ref.is_near(points[j])) group.push_back(j);
      }
    }
    std::sort(group.begin(), group.end());
    // Sums in group order: the reference first, then the members as they came.
    double sum_x = ref.x;
    double sum_y = ref.y;
    grouped[i] = true;
    for (std::size_t k = 1; k < group.size(); ++k) {
      grouped[group[k]] = true;
      sum_x += points[group[k]].x;
      sum_y += points[group[k]].y;
    }
    const auto n = static_cast<double>(group.size());
    result.push_back({round_to_hundredths(sum_x / n), round_to_hundredths(sum_y / n)});
  }
  return result;
}

std::vector<Point> align_on_axis(std::vector<Point> points, Axis axis_of) {
  const bool along_x = axis_of == Axis::x;
  auto axis = [along_x](const Point& p) { return along_x ? p.x : p.y; };
  // Points by their coordinate on the axis (input order among equals).
  std::vector<std::pair<double, std::size_t>> by_axis;
  by_axis.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) by_axis.emplace_back(axis(points[i]), i);
  std::sort(by_axis.begin(), by_axis.end());
  std::vector<bool> grouped(points.size());
  std::vector<Point> result;
  result.reserve(points.size());
  std::vector<std::size_t> group;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (grouped[i]) continue;
    const double ref = axis(points[i]);
    group.clear();
    // The window is a little wider than the test, so that no rounding of
    // ref +- 12 can hide a member; the test itself decides. References lie
    // at least 12 apart, so each point is looked at a bounded number of times.
    auto it = std::lower_bound(by_axis.begin(), by_axis.end(),
                               std::pair<double, std::size_t>{ref - 13, 0});
    for (; it != by_axis.end() && it->first <= ref + 13; ++it) {
      if (!grouped[it->second] && std::fabs(it->first - ref) < 12) group.push_back(it->second);
    }
    std::sort(group.begin(), group.end());
    double sum = ref;
    grouped[i] = true;
    for (std::size_t k = 1; k < group.size(); ++k) {
      grouped[group[k]] = true;
      sum += axis(points[group[k]]);
    }
    const double mean = round_to_hundredths(sum / static_cast<double>(group.size()));
    for (std::size_t j : group) {
      Point p = points[j];
      (along_x ? p.x : p.y) = mean;
      result.push_back(p);
    }
  }
  return result;
}

Grid rows_of_points(std::vector<Point> points) {
  // After straightening, the points of one ruling line share one exact y.
  std::map<double, std::vector<Point>, std::greater<>> rows;
  for (const Point& p : points) {
    if (std::isnan(p.y)) continue;  // no row can be keyed by it
    rows[p.y].push_back(p);
  }
  Grid grid;
  grid.reserve(rows.size());
  for (auto& [y, row] : rows) {
    std::stable_sort(row.begin(), row.end(),
                     [](const Point& a, const Point& b) { return a.x < b.x; });
    grid.push_back(std::move(row));
  }
  return grid;
}

namespace {

// point counts of the form's first five lines before the check adds row 2's
// crossing below the Item / Specification border.
constexpr std::array<std::size_t, 5> kRepairCounts = {5, 12, 8, 6, 5};

}  // namespace

Grid repair_row_ends(Grid points) {
  if (points.size() > kRepairCounts.size()) return points;
  std::vector<bool> sound(points.size());
  const Grid::value_type* reference = nullptr;
  for (std::size_t r = 0; r < points.size(); ++r) {
    sound[r] = points[r].size() == kRepairCounts[r];
    if (sound[r] && reference == nullptr) reference = &points[r];
  }
  if (reference == nullptr) return points;
  const double x0 = reference->front().x;
  const double x1 = reference->back().x;
  for (std::size_t r = 0; r < points.size(); ++r) {
    auto& row = points[r];
    if (sound[r] || row.empty()) continue;
    const double y = row.front().y;
    if (row.front().x != x0) row.insert(row.begin(), Point{x0, y});
    if (row.back().x != x1) row.push_back(Point{x1, y});
  }
  return points;
}

namespace {

// Row 1's points that stand above a crossing of row 2: the table's ends and
// the column borders of the goods block (points 6 and 7 are the feet of the
// security-code zone's label column, which ends at row 1).
constexpr std::array<std::size_t, 9> kGoodsBorders = {0, 2, 3, 4, 5, 8, 9, 10, 11};

}  // namespace

void fit_goods_block(std::vector<Point>& row1, std::vector<Point>& row2) {
  if (row1.size() != 12 || row2.size() != 9) return;
  // Straightening leaves the points of one vertical rule at one x.
  auto same_rule = [](const Point& a, const Point& b) { return std::fabs(a.x - b.x) < 0.5; };
  auto under = [&](const Point& top) {
    return std::any_of(row2.begin(), row2.end(), [&](const Point& p) { return same_rule(top, p); });
  };
  auto on_border = [&](const Point& p) {
    return std::any_of(kGoodsBorders.begin(), kGoodsBorders.end(),
                       [&](std::size_t k) { return same_rule(row1[k], p); });
  };
  // Only a crossing below the zone label's feet (row 1's points 6 and 7)
  // that is no column border shows a rule of another line reaching row 2.
  const bool stray = std::any_of(row2.begin(), row2.end(), [&](const Point& p) {
    return !on_border(p) && (same_rule(row1[6], p) || same_rule(row1[7], p));
  });
  if (!stray) return;
  // There a column border did not reach it: the goods block's columns are
  // those of its top line.
  const bool wide_quantity_rule = under(row1[5]) && under(row1[6]);
  const double y = row2.front().y;
  row2.clear();
  for (std::size_t k : kGoodsBorders) row2.push_back(Point{row1[k].x, y});
  // Crossings under both row 1's point 5 and point 6: the rule between
  // quantity and price is drawn as a box that reaches the zone label's foot,
  // and the quantity is printed inside it. The price begins at its right side.
  if (wide_quantity_rule) {
    row1[5].x = row1[6].x;
    row2[4].x = row1[6].x;
  }
}

GridCheck check_grid(Grid points) {
  std::erase_if(points, [](const auto& row) { return row.size() < 4; });
  if (points.size() < 5) return {std::nullopt, std::string(kWrongRowCount)};
  points = repair_row_ends(std::move(points));
  const auto& rows = points;
  const bool counts_ok = rows[0].size() == 5 && rows[1].size() == 12 &&
                         (rows[2].size() == 8 || rows[2].size() == 9) && rows[3].size() == 6 &&
                         rows[4].size() == 5;
  if (!counts_ok) return {std::nullopt, std::string(kWrongPointCount)};
  if (points[2].size() == 8) {
    const Point added{points[1][2].x, points[2][0].y};
    points[2].insert(points[2].begin() + 1, added);
  }
  fit_goods_block(points[1], points[2]);
  return {std::move(points), {}};
}

}  // namespace fapiao
