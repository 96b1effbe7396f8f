/*
 * Turns a page's drawn shapes into the form's grid by trying one way of gathering points after
 * another. An attempt filters the page's objects, flattens those kept into points, merges and
 * straightens them, and lets the grid check accept or refuse the result. Attempts share no state:
 * each gathers afresh from the unchanged page, so a failed one costs only time. The search stops
 * at the first grid accepted and drops the reasons of the attempts before it.
 */
#include "readers/classic_pdf/table/grid_search.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <variant>

namespace fapiao {

std::vector<Point> candidate_points(const page::Object& obj) {
  const double x0 = obj.x0, y0 = obj.y0, x1 = obj.x1, y1 = obj.y1;
  // Glyph-sized marks, page-sized frames and anything off the page are no
  // part of the form's ruling.
  if (obj.width < 15 && obj.height < 15) return {};
  // One side is enough here, while the test above needs both: a rule 300 wide and 0.5 high stays,
  // one 601 wide goes.
  if (obj.width > 600 || obj.height > 600) return {};
  if (x0 < 0 || y0 < 0 || x1 < 0 || y1 < 0) return {};
  if (obj.object_type == page::ObjectType::rect || obj.object_type == page::ObjectType::curve) {
    return {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}};
  }
  return {{x0, y0}, {x1, y1}};
}

std::optional<bool> has_rule_colour(const page::Object& obj) {
  if (const auto* fill = std::get_if<std::vector<double>>(&obj.non_stroking_color)) {
    for (std::size_t i = 0; i < 3; ++i) {
      // The length is checked per component, so {0, 1} gives false at its second place, while {0,
      // 0} gives no value at its third.
      if (i >= fill->size()) return std::nullopt;
      if ((*fill)[i] == 1) return false;
    }
  }
  // A gray stroke of 1 (white) draws nothing visible on the form.
  if (const auto* stroke = std::get_if<double>(&obj.stroking_color); stroke && *stroke == 1) {
    return false;
  }
  return true;
}

bool vertices_on_box(const page::Object& obj) {
  // Exact comparison, with x and y each checked against all four numbers; an object without
  // vertices passes.
  auto on_box = [&obj](double v) {
    return v == obj.x0 || v == obj.y0 || v == obj.x1 || v == obj.y1;
  };
  for (const auto& [x, y] : obj.pts) {
    if (!on_box(x) || !on_box(y)) return false;
  }
  return true;
}

namespace {

enum class Filter { none, colour, vertex, colour_then_vertex };

using Collection = std::vector<page::Object> page::Page::*;

struct Strategy {
  GridStrategy name;
  // Filled from the front, since gathering stops at the first nullptr.
  std::array<Collection, 3> collections;  // unused places hold nullptr
  Filter filter;
};

const Strategy kStrategies[] = {
    {GridStrategy::edges, {&page::Page::edges}, Filter::none},
    {GridStrategy::coloured_edges, {&page::Page::edges}, Filter::colour},
    {GridStrategy::coloured_curves, {&page::Page::curves}, Filter::colour},
    {GridStrategy::box_edges_and_curves, {&page::Page::edges, &page::Page::curves}, Filter::vertex},
    {GridStrategy::coloured_box_shapes,
     {&page::Page::rects, &page::Page::edges, &page::Page::curves},
     Filter::colour_then_vertex},
    {GridStrategy::annotations, {&page::Page::annots}, Filter::none},
};

bool box_is_finite(const page::Object& obj) {
  for (double v : {obj.x0, obj.y0, obj.x1, obj.y1, obj.width, obj.height}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

struct Gathered {
  std::vector<Point> points;
  std::string failure;
};

Gathered gather(const page::Page& page, const Strategy& strategy) {
  Gathered out;
  for (Collection collection : strategy.collections) {
    if (collection == nullptr) break;
    for (const page::Object& obj : page.*collection) {
      bool keep = true;
      if (strategy.filter == Filter::colour || strategy.filter == Filter::colour_then_vertex) {
        const auto colour_ok = has_rule_colour(obj);
        // Ends the whole attempt and discards the points gathered so far, not just this object.
        if (!colour_ok) return {{}, "填充颜色的分量少于三个，无法判断颜色"};
        keep = *colour_ok;
      }
      if (keep &&
          (strategy.filter == Filter::vertex || strategy.filter == Filter::colour_then_vertex)) {
        keep = vertices_on_box(obj);
      }
      if (!keep) continue;
      // Only objects that passed the filter can fail the attempt here. NaN would slip through the
      // size tests of `candidate_points`, whose comparisons are all false for it, and upset the
      // sorting later.
      if (!box_is_finite(obj)) return {{}, "图形的坐标不是有限的数值"};
      for (const Point& p : candidate_points(obj)) {
        // Counts points before merging, duplicates included: 20000 pass, one more fails.
        if (out.points.size() == kMaxCandidatePoints) return {{}, "页面上的候选点过多"};
        out.points.push_back(p);
      }
    }
  }
  return out;
}

}  // namespace

std::string strategy_number(GridStrategy strategy) {
  return std::to_string(static_cast<int>(strategy));
}

GridCheck try_strategy(const page::Page& page, GridStrategy name) {
  const Strategy* strategy = &kStrategies[0];
  for (const Strategy& s : kStrategies) {
    if (s.name == name) strategy = &s;
  }
  Gathered gathered = gather(page, *strategy);
  if (!gathered.failure.empty()) return {std::nullopt, std::move(gathered.failure)};
  // Each pass takes the first remaining point as its reference, so the
  // gathering order above matters.
  auto points = merge_near_points(std::move(gathered.points));
  points = align_on_axis(std::move(points), Axis::x);
  points = align_on_axis(std::move(points), Axis::y);
  // Straightening can bring points together: (100, 50) and (109, 61) are too far apart in y for
  // the first merge, but both become (104.5, 55.5) and must count once.
  points = merge_near_points(std::move(points));
  return check_grid(rows_of_points(std::move(points)));
}

std::optional<Grid> find_grid(const page::Page& page, GridStrategy* strategy) {
  for (GridStrategy candidate : kGridStrategies) {
    GridCheck attempt = try_strategy(page, candidate);
    if (attempt.grid) {
      // Written only on success; otherwise the caller's value stays as it was.
      if (strategy != nullptr) *strategy = candidate;
      return std::move(attempt.grid);
    }
  }
  return std::nullopt;
}

}  // namespace fapiao
