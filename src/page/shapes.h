// Turning painted paths into the page's lines, rects, curves and edges. The
// producer hands over each path already transformed to page coordinates.
#pragma once

#include <array>
#include <span>
#include <utility>
#include <vector>

#include "page/page.h"

namespace fapiao::page {

using Pt = std::pair<double, double>;

// One path operator: 'm' move, 'l' line, 'c' curve (two control points and
// the end), 'v' / 'y' curves with one explicit control point, 'h' close.
struct PathOp {
  char op = 'm';
  std::array<Pt, 3> pt{};  // the operator's own points, in operand order
  int count = 0;           // how many of them there are

  std::span<const Pt> pts() const { return {pt.data(), static_cast<std::size_t>(count)}; }
  std::span<Pt> pts() { return {pt.data(), static_cast<std::size_t>(count)}; }
};

struct Paint {
  Color non_stroking_color;
  Color stroking_color;
  bool stroke = false;
  bool fill = false;
};

// Splits a painted path into sub-paths at each move and classifies each:
// a single segment is a line, an axis-aligned closed four-corner loop is a
// rect, anything else is a curve whose points are all its vertices, control
// points included. Appends to page.lines / rects / curves.
void add_painted_path(const std::vector<PathOp>& ops, const Paint& paint, Page& page);

// The straight segments of the line drawing: the four sides of every rect
// (top, bottom, left, right), then every line. Curve segments are not edges:
// seals and QR codes are drawn as curves and must not look like ruling lines.
std::vector<Object> make_edges(const Page& page);

// Box, width and height from the points.
void set_box_from_points(Object& obj);

}  // namespace fapiao::page
