#include "PDFInvoiceUtils/grid_cleanup.h"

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

std::vector<point> merge_similar_point(std::vector<point> point_list) {
  std::vector<Indexed> index;
  index.reserve(point_list.size());
  for (std::size_t i = 0; i < point_list.size(); ++i) {
    index.push_back({cell_of(point_list[i].x), cell_of(point_list[i].y), i});
  }
  std::sort(index.begin(), index.end());
  std::vector<bool> grouped(point_list.size());
  std::vector<point> result;
  std::vector<std::size_t> group;
  for (std::size_t i = 0; i < point_list.size(); ++i) {
    if (grouped[i]) continue;
    const point ref = point_list[i];
    group.assign(1, i);
    const std::int64_t hx = cell_of(ref.x);
    const std::int64_t hy = cell_of(ref.y);
    // The three cells below, at and above the reference's in each of the
    // three columns of cells are one run of the index.
    for (std::int64_t cx = hx - 1; cx <= hx + 1; ++cx) {
      auto it = std::lower_bound(index.begin(), index.end(), Indexed{cx, hy - 1, 0});
      for (; it != index.end() && it->cx == cx && it->cy <= hy + 1; ++it) {
        const std::size_t j = it->i;
        if (j != i && !grouped[j] && ref.is_similar_with(point_list[j])) group.push_back(j);
      }
    }
    std::sort(group.begin(), group.end());
    // Sums in group order: the reference first, then the members as they came.
    double sum_x = ref.x;
    double sum_y = ref.y;
    grouped[i] = true;
    for (std::size_t k = 1; k < group.size(); ++k) {
      grouped[group[k]] = true;
      sum_x += point_list[group[k]].x;
      sum_y += point_list[group[k]].y;
    }
    const auto n = static_cast<double>(group.size());
    result.push_back({round_to_hundredths(sum_x / n), round_to_hundredths(sum_y / n)});
  }
  return result;
}

std::vector<point> optimize_to_straight_line(std::vector<point> point_list, std::string_view typ) {
  const bool along_x = typ == "x";
  auto axis = [along_x](const point& p) { return along_x ? p.x : p.y; };
  // Points by their coordinate on the axis (input order among equals).
  std::vector<std::pair<double, std::size_t>> by_axis;
  by_axis.reserve(point_list.size());
  for (std::size_t i = 0; i < point_list.size(); ++i) by_axis.emplace_back(axis(point_list[i]), i);
  std::sort(by_axis.begin(), by_axis.end());
  std::vector<bool> grouped(point_list.size());
  std::vector<point> result;
  result.reserve(point_list.size());
  std::vector<std::size_t> group;
  for (std::size_t i = 0; i < point_list.size(); ++i) {
    if (grouped[i]) continue;
    const double ref = axis(point_list[i]);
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
      sum += axis(point_list[group[k]]);
    }
    const double mean = round_to_hundredths(sum / static_cast<double>(group.size()));
    for (std::size_t j : group) {
      point p = point_list[j];
      (along_x ? p.x : p.y) = mean;
      result.push_back(p);
    }
  }
  return result;
}

Grid order_point(std::vector<point> point_list) {
  // After straightening, the points of one ruling line share one exact y.
  std::map<double, std::vector<point>, std::greater<>> rows;
  for (const point& p : point_list) {
    if (std::isnan(p.y)) continue;  // no row can be keyed by it
    rows[p.y].push_back(p);
  }
  Grid grid;
  grid.reserve(rows.size());
  for (auto& [y, row] : rows) {
    std::stable_sort(row.begin(), row.end(),
                     [](const point& a, const point& b) { return a.x < b.x; });
    grid.push_back(std::move(row));
  }
  return grid;
}

namespace {

// Point counts of the form's first five lines before the check adds row 2's
// crossing below the Item / Specification border.
constexpr std::array<std::size_t, 5> kRepairCounts = {5, 12, 8, 6, 5};

}  // namespace

Grid fix_some_missing_point(Grid point_list) {
  if (point_list.size() > kRepairCounts.size()) return point_list;
  std::vector<bool> sound(point_list.size());
  const Grid::value_type* reference = nullptr;
  for (std::size_t r = 0; r < point_list.size(); ++r) {
    sound[r] = point_list[r].size() == kRepairCounts[r];
    if (sound[r] && reference == nullptr) reference = &point_list[r];
  }
  if (reference == nullptr) return point_list;
  const double x0 = reference->front().x;
  const double x1 = reference->back().x;
  for (std::size_t r = 0; r < point_list.size(); ++r) {
    auto& row = point_list[r];
    if (sound[r] || row.empty()) continue;
    const double y = row.front().y;
    if (row.front().x != x0) row.insert(row.begin(), point{x0, y});
    if (row.back().x != x1) row.push_back(point{x1, y});
  }
  return point_list;
}

GridCheck check_and_fix_point(Grid point_list) {
  std::erase_if(point_list, [](const auto& row) { return row.size() < 4; });
  if (point_list.size() < 5) return {std::nullopt, std::string(kWrongRowCount)};
  point_list = fix_some_missing_point(std::move(point_list));
  const auto& rows = point_list;
  const bool counts_ok = rows[0].size() == 5 && rows[1].size() == 12 &&
                         (rows[2].size() == 8 || rows[2].size() == 9) && rows[3].size() == 6 &&
                         rows[4].size() == 5;
  if (!counts_ok) return {std::nullopt, std::string(kWrongPointCount)};
  if (point_list[2].size() == 8) {
    const point added{point_list[1][2].x, point_list[2][0].y};
    point_list[2].insert(point_list[2].begin() + 1, added);
  }
  return {std::move(point_list), {}};
}

}  // namespace fapiao
