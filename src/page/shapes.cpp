/*
 * Cuts a painted path into sub-paths, gathers each one's points and appends it, with a copy of the
 * paint and a bounding box, to the page's lines, rects or curves. The choice goes by the exact
 * sequence of operator letters and by exact coordinates, with no tolerance. Several paths can
 * build up one page; make_edges reads the lists as they stand, so it belongs after the last of
 * them.
 */
#include "page/shapes.h"

#include <algorithm>
#include <string>

namespace fapiao::page {

namespace {

Object make_object(ObjectType type, std::vector<Pt> pts, const Paint& paint) {
  Object obj;
  obj.object_type = type;
  obj.pts = std::move(pts);
  obj.non_stroking_color = paint.non_stroking_color;
  obj.stroking_color = paint.stroking_color;
  obj.stroke = paint.stroke;
  obj.fill = paint.fill;
  set_box_from_points(obj);
  return obj;
}

void add_subpath(const std::vector<PathOp>& ops, std::size_t begin, std::size_t end,
                 const Paint& paint, Page& page) {
  std::string shape;
  std::size_t count = 0;
  for (std::size_t i = begin; i < end; ++i) {
    shape += ops[i].op;
    count += ops[i].op == 'h' ? 1 : static_cast<std::size_t>(ops[i].count);
  }
  std::vector<Pt> pts;
  pts.reserve(count);
  const Pt start = ops[begin].count == 0 ? Pt{0, 0} : ops[begin].pts().back();
  for (std::size_t i = begin; i < end; ++i) {
    if (ops[i].op == 'h') {
      pts.push_back(start);  // a close returns to the sub-path's start
    } else {
      pts.insert(pts.end(), ops[i].pts().begin(), ops[i].pts().end());
    }
  }
  // "mlh" gathers three points, the last being the start again; the cut to two makes it store the
  // same as "ml".
  if (shape == "ml" || shape == "mlh") {
    pts.resize(2);
    page.lines.push_back(make_object(ObjectType::line, std::move(pts), paint));
    return;
  }
  if (shape == "mlllh" || shape == "mllll") {
    const auto [x0, y0] = pts[0];
    const auto [x1, y1] = pts[1];
    const auto [x2, y2] = pts[2];
    const auto [x3, y3] = pts[3];
    // With "mlllh" the fifth point is the start added by the close, so this holds by itself;
    // "mllll" has to draw back to its start exactly.
    const bool closed = pts[0] == pts[4];
    // The first side is either vertical or horizontal. (10,20) (10,50) (90,50) (90,20) passes by
    // the first form and is stored as (10,20) (90,20) (90,50) (10,50), the same as when drawn the
    // other way round.
    const bool axis_aligned = (x0 == x1 && y1 == y2 && x2 == x3 && y3 == y0) ||
                              (y0 == y1 && x1 == x2 && y2 == y3 && x3 == x0);
    if (closed && axis_aligned) {
      // The corners in the order a rectangle operator draws them, starting at
      // the first point and going through the opposite corner.
      pts.assign({{x0, y0}, {x2, y0}, {x2, y2}, {x0, y2}});
      page.rects.push_back(make_object(ObjectType::rect, std::move(pts), paint));
      return;
    }
  }
  page.curves.push_back(make_object(ObjectType::curve, std::move(pts), paint));
}

// The box is that of one side, but `pts` keeps all the corners of the rect, so the box must not be
// recomputed from the points.
Object side(const Object& rect, double x0, double y0, double x1, double y1) {
  Object edge;
  edge.object_type = ObjectType::rect_edge;
  edge.x0 = x0;
  edge.y0 = y0;
  edge.x1 = x1;
  edge.y1 = y1;
  edge.width = x1 - x0;
  edge.height = y1 - y0;
  edge.pts = rect.pts;
  edge.non_stroking_color = rect.non_stroking_color;
  edge.stroking_color = rect.stroking_color;
  edge.stroke = rect.stroke;
  edge.fill = rect.fill;
  return edge;
}

}  // namespace

void set_box_from_points(Object& obj) {
  // Without points the box, width and height keep their former values.
  if (obj.pts.empty()) return;
  obj.x0 = obj.x1 = obj.pts[0].first;
  obj.y0 = obj.y1 = obj.pts[0].second;
  for (const auto& [x, y] : obj.pts) {
    obj.x0 = std::min(obj.x0, x);
    obj.x1 = std::max(obj.x1, x);
    obj.y0 = std::min(obj.y0, y);
    obj.y1 = std::max(obj.y1, y);
  }
  obj.width = obj.x1 - obj.x0;
  obj.height = obj.y1 - obj.y0;
}

void add_painted_path(const std::vector<PathOp>& ops, const Paint& paint, Page& page) {
  // A sub-path runs from a move to the next move; a move with nothing after
  // it paints nothing, and operators before the first move are ignored.
  std::size_t i = 0;
  while (i < ops.size() && ops[i].op != 'm') ++i;
  while (i < ops.size()) {
    std::size_t end = i + 1;
    while (end < ops.size() && ops[end].op != 'm') ++end;
    if (end - i > 1) add_subpath(ops, i, end, paint, page);
    i = end;
  }
}

std::vector<Object> make_edges(const Page& page) {
  std::vector<Object> edges;
  edges.reserve(page.rects.size() * 4 + page.lines.size());
  for (const Object& r : page.rects) {
    // y1 is the larger y and counts as the top. A rect from (10,20) to (90,50) gives a top of
    // width 80 and height 0, and a left side of width 0 and height 30.
    edges.push_back(side(r, r.x0, r.y1, r.x1, r.y1));
    edges.push_back(side(r, r.x0, r.y0, r.x1, r.y0));
    edges.push_back(side(r, r.x0, r.y0, r.x0, r.y1));
    edges.push_back(side(r, r.x1, r.y0, r.x1, r.y1));
  }
  for (const Object& line : page.lines) edges.push_back(line);
  return edges;
}

}  // namespace fapiao::page
