/*
 * Turns parsed OFD contents, measured in millimetres with y downwards, into one page in PDF points
 * with y upwards. Templates and then the page are added through the same two steps, texts before
 * paths, into a shared page and a shared ink record. That record notes how each char is painted
 * and where coloured fills lie, and the text is settled from it once everything has been placed.
 * Edges are derived last.
 */
#include "readers/ofd_layout/page.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "page/seen.h"
#include "page/shapes.h"

namespace fapiao::ofd_layout {

namespace {

struct ToPoints {
  Box area;
  double x(double mm) const { return (mm - area.x) * kPointsPerMm; }
  // On an area 140 mm high starting at 0, y = 0 mm becomes about 396.85 points and y = 140 mm
  // becomes 0.
  double y(double mm) const { return (area.h - (mm - area.y)) * kPointsPerMm; }
};

void add_chars(const Content& content, const ToPoints& to, page::Page& page, page::Inking& inking) {
  for (const TextObject& object : content.texts) {
    if (!object.upright) continue;
    for (const Glyph& glyph : object.glyphs) {
      page::Char c;
      c.text = glyph.text;
      c.x0 = to.x(glyph.x);
      c.x1 = to.x(glyph.x1);
      // With size 5 and baseline 100 on that area, the box runs from 96 to 101 mm, which becomes
      // y1 = 124.72 and y0 = 110.55. The flip makes the upper edge the larger value, so the size
      // comes out positive, at 14.17 points.
      c.y1 = to.y(glyph.baseline - 0.8 * object.size);
      c.y0 = to.y(glyph.baseline + 0.2 * object.size);
      c.size = c.y1 - c.y0;
      // Hostile numbers may overflow; a glyph without a finite box is not drawn.
      if (!std::isfinite(c.x0) || !std::isfinite(c.x1) || !std::isfinite(c.y0) ||
          !std::isfinite(c.y1) || !std::isfinite(c.size))
        continue;
      // Chars and inks grow together, so an ink belongs to the char at the same index; a skipped
      // glyph must add to neither.
      page.chars.push_back(std::move(c));
      inking.inks.push_back(!object.painted ? page::Ink::invisible
                            : object.white  ? page::Ink::white
                                            : page::Ink::shown);
    }
  }
}

void add_paths(const Content& content, const ToPoints& to, page::Page& page, page::Inking& inking) {
  using page::PathOp;
  for (const PathObject& path : content.paths) {
    std::vector<PathOp> ops;
    bool finite = true;
    for (const PathCommand& cmd : path.commands) {
      PathOp op;
      op.op = cmd.op;
      for (const auto& [x, y] : cmd.pts) {
        // op.pt has a fixed capacity, and points beyond it are dropped.
        if (op.count == static_cast<int>(op.pt.size())) break;
        op.pt[static_cast<std::size_t>(op.count++)] = {to.x(x), to.y(y)};
        finite = finite && std::isfinite(to.x(x)) && std::isfinite(to.y(y));
      }
      ops.push_back(op);
    }
    if (!finite) continue;  // overflowing numbers: the path is not drawn
    if (path.fill && !path.white_fill) {
      // Its extent is what white text drawn later may show on.
      constexpr double kHuge = std::numeric_limits<double>::infinity();
      // The box starts inside out so that the first point sets all four sides: (10, 20) and (30,
      // 5) give 10, 5, 30, 20. The char count marks which chars were placed before this fill.
      page::PaintedArea area{kHuge, kHuge, -kHuge, -kHuge, page.chars.size(), true, false};
      for (const PathOp& op : ops)
        for (const auto& [x, y] : op.pts()) {
          area.x0 = std::min(area.x0, x);
          area.y0 = std::min(area.y0, y);
          area.x1 = std::max(area.x1, x);
          area.y1 = std::max(area.y1, y);
        }
      // A path without points leaves the box inside out and records no area.
      if (area.x0 <= area.x1) inking.areas.push_back(area);
    }
    page::Paint paint;
    paint.stroke = path.stroke;
    paint.fill = path.fill;
    page::add_painted_path(ops, paint, page);
  }
}

}  // namespace

// A box without positive width and height is passed over like a missing one, so a zero-sized
// PhysicalBox falls through to the next source.
Box page_area(const Content& page, const std::vector<const Content*>& templates,
              std::string_view document_area) {
  auto usable = [](const std::optional<Box>& box) { return box && box->w > 0 && box->h > 0; };
  if (usable(page.physical_box)) return *page.physical_box;
  if (auto box = parse_box(document_area); usable(box)) return *box;
  for (const Content* t : templates)
    if (usable(t->physical_box)) return *t->physical_box;
  return Box{0, 0, 210, 140};
}

page::Page to_pdf_page(const Content& page, const std::vector<const Content*>& templates,
                       const Box& area) {
  page::Page out;
  const ToPoints to{area};
  out.width = area.w * kPointsPerMm;
  out.height = area.h * kPointsPerMm;
  out.mediabox = {0, 0, out.width, out.height};
  page::Inking inking;
  // Drawing order matters here, because each fill's area stores the number of chars placed so far.
  for (const Content* t : templates) {
    add_chars(*t, to, out, inking);
    add_paths(*t, to, out, inking);
  }
  add_chars(page, to, out, inking);
  add_paths(page, to, out, inking);
  page::settle_text(out, inking);
  out.edges = page::make_edges(out);
  return out;
}

}  // namespace fapiao::ofd_layout
