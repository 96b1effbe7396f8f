/*
 * Finds the table grid among a page's drawn objects by trying several ways of gathering points
 * until one gives a grid that passes the check. An attempt takes the objects of its collections in
 * order, filters them by colour or vertices where the strategy asks for it, and turns the rest
 * into points that are merged, straightened and sorted into rows. A failed attempt comes back as a
 * text beside an empty grid; get_point_list_from_pdf drops that text and tries the next strategy.
 */
#include "PDFInvoiceUtils/grid_search.h"

#include <cmath>
#include <array>
#include <initializer_list>
#include <variant>

namespace fapiao {

std::vector<point> get_point_from_obj(const pdf::Object& obj) {
  // A ruling line passes the size test below because only one direction has to reach 15: 500 x 0.5
  // is kept, 14 x 14 is dropped, and 601 x 1 is too long.
  const double x0 = obj.x0, y0 = obj.y0, x1 = obj.x1, y1 = obj.y1;
  // Glyph-sized marks, page-sized frames and anything off the page are no
  // part of the form's ruling.
  if (obj.width < 15 && obj.height < 15) return {};
  if (obj.width > 600 || obj.height > 600) return {};
  if (x0 < 0 || y0 < 0 || x1 < 0 || y1 < 0) return {};
  if (obj.object_type == "rect" || obj.object_type == "curve") {
    return {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}};
  }
  return {{x0, y0}, {x1, y1}};
}

std::optional<bool> is_line_color_ok(const pdf::Object& obj) {
  if (const auto* fill = std::get_if<std::vector<double>>(&obj.non_stroking_color)) {
    // A 1 is looked for before the length is judged: {1} gives false, {0, 0} gives no value, and
    // {0, 0, 0, 1} passes because the fourth component is not read.
    for (std::size_t i = 0; i < 3; ++i) {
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

bool is_pts_in_xy(const pdf::Object& obj) {
  // Compares exactly, without tolerance, and against all four box values whichever axis v belongs
  // to. An object with no vertices passes.
  auto on_box = [&obj](double v) { return v == obj.x0 || v == obj.y0 || v == obj.x1 || v == obj.y1; };
  for (const auto& [x, y] : obj.pts) {
    if (!on_box(x) || !on_box(y)) return false;
  }
  return true;
}

namespace {

enum class Filter { none, colour, vertex, colour_then_vertex };

using Collection = std::vector<pdf::Object> pdf::Page::*;

struct Strategy {
  std::string_view name;
  std::array<Collection, 3> collections;  // unused places hold nullptr
  Filter filter;
};

const Strategy kStrategies[] = {
    {"1", {&pdf::Page::edges}, Filter::none},
    {"2", {&pdf::Page::edges}, Filter::colour},
    {"3", {&pdf::Page::curves}, Filter::colour},
    {"4", {&pdf::Page::edges, &pdf::Page::curves}, Filter::vertex},
    {"5", {&pdf::Page::rects, &pdf::Page::edges, &pdf::Page::curves}, Filter::colour_then_vertex},
    {"6", {&pdf::Page::annots}, Filter::none},
};

// NaN would slip through the size and sign tests of get_point_from_obj, since each of those
// comparisons is false for it, so gather asks here first.
bool box_is_finite(const pdf::Object& obj) {
  for (double v : {obj.x0, obj.y0, obj.x1, obj.y1, obj.width, obj.height}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

struct Gathered {
  std::vector<point> points;
  std::string failure;
};

Gathered gather(const pdf::Page& page, const Strategy& strategy) {
  Gathered out;
  for (Collection collection : strategy.collections) {
    if (collection == nullptr) break;
    for (const pdf::Object& obj : page.*collection) {
      bool keep = true;
      if (strategy.filter == Filter::colour || strategy.filter == Filter::colour_then_vertex) {
        const auto colour_ok = is_line_color_ok(obj);
        if (!colour_ok) return {{}, "填充颜色的分量少于三个，无法判断颜色"};
        keep = *colour_ok;
      }
      if (keep && (strategy.filter == Filter::vertex || strategy.filter == Filter::colour_then_vertex)) {
        keep = is_pts_in_xy(obj);
      }
      if (!keep) continue;
      if (!box_is_finite(obj)) return {{}, "图形的坐标不是有限的数值"};
      for (const point& p : get_point_from_obj(obj)) {
        // Tested before the push, so exactly kMaxCandidatePoints points still pass and the next
        // one fails the attempt.
        if (out.points.size() == kMaxCandidatePoints) return {{}, "页面上的候选点过多"};
        out.points.push_back(p);
      }
    }
  }
  return out;
}

}  // namespace

GridCheck get_point_list(const pdf::Page& page, std::string_view typ) {
  const Strategy* strategy = nullptr;
  for (const Strategy& s : kStrategies) {
    if (s.name == typ) strategy = &s;
  }
  if (strategy == nullptr) return {std::nullopt, "未知的提取方式"};
  Gathered gathered = gather(page, *strategy);
  if (!gathered.failure.empty()) return {std::nullopt, std::move(gathered.failure)};
  // Each pass takes the first remaining point as its reference, so the
  // gathering order above matters.
  auto points = merge_similar_point(std::move(gathered.points));
  // Near coordinates get one shared value: x of 100, 104 and 108 all become 104. Separate points
  // can coincide after that, hence the second merge, and order_point needs equal y values to build
  // its rows.
  points = optimize_to_straight_line(std::move(points), "x");
  points = optimize_to_straight_line(std::move(points), "y");
  points = merge_similar_point(std::move(points));
  return check_and_fix_point(order_point(std::move(points)));
}

std::optional<Grid> get_point_list_from_pdf(const pdf::Page& page, std::string* strategy) {
  for (std::string_view typ : kGridStrategies) {
    GridCheck attempt = get_point_list(page, typ);
    if (attempt.grid) {
      if (strategy != nullptr) *strategy = std::string(typ);
      // A member is not moved implicitly on return; without std::move the whole grid would be
      // copied.
      return std::move(attempt.grid);
    }
  }
  return std::nullopt;
}

}  // namespace fapiao
