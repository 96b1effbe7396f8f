#include "PDFInvoiceUtils/grid_cleanup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace fapiao {

std::vector<point> merge_similar_point(std::vector<point> point_list) {
  std::vector<point> result;
  std::vector<point> rest;
  while (!point_list.empty()) {
    const point ref = point_list.front();
    // Sums in group order: the reference first, then the members as they came.
    double sum_x = ref.x;
    double sum_y = ref.y;
    std::size_t size = 1;
    rest.clear();
    for (std::size_t i = 1; i < point_list.size(); ++i) {
      const point& p = point_list[i];
      if (ref.is_similar_with(p)) {
        sum_x += p.x;
        sum_y += p.y;
        ++size;
      } else {
        rest.push_back(p);
      }
    }
    const auto n = static_cast<double>(size);
    result.push_back({round_to_hundredths(sum_x / n), round_to_hundredths(sum_y / n)});
    point_list.swap(rest);
  }
  return result;
}

std::vector<point> optimize_to_straight_line(std::vector<point> point_list, std::string_view typ) {
  const bool along_x = typ == "x";
  auto axis = [along_x](const point& p) { return along_x ? p.x : p.y; };
  std::vector<point> result;
  result.reserve(point_list.size());
  std::vector<point> group;
  std::vector<point> rest;
  while (!point_list.empty()) {
    const double ref = axis(point_list.front());
    group.assign(1, point_list.front());
    rest.clear();
    double sum = ref;
    for (std::size_t i = 1; i < point_list.size(); ++i) {
      const point& p = point_list[i];
      if (std::fabs(axis(p) - ref) < 12) {
        group.push_back(p);
        sum += axis(p);
      } else {
        rest.push_back(p);
      }
    }
    const double mean = round_to_hundredths(sum / static_cast<double>(group.size()));
    for (point p : group) {
      (along_x ? p.x : p.y) = mean;
      result.push_back(p);
    }
    point_list.swap(rest);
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
