#include "readers/digital_pdf/text_lines.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "util/radical_fold.h"
#include "util/text.h"

namespace fapiao::digital_pdf {

namespace {

// How far apart the centres of neighbouring glyphs of one line may lie. Keyed
// on the centre (not the top), a taller identifier stays on its label's line.
constexpr double kLineTolerance = 3;

bool all_white_space(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), [](char32_t cp) { return is_white_space(cp); });
}

}  // namespace

std::vector<Glyph> form_glyphs(const page::Page& page) {
  std::array<double, 4> crop = page.cropbox;
  if (crop[2] <= crop[0] || crop[3] <= crop[1]) crop = {0, 0, page.width, page.height};
  const bool clip = crop[2] > crop[0] && crop[3] > crop[1];
  const double height = std::isfinite(page.height) ? page.height : 0;
  std::vector<Glyph> out;
  out.reserve(page.chars.size());
  for (const page::Char& c : page.chars) {
    if (!c.upright || c.text.empty()) continue;
    if (!(std::isfinite(c.x0) && std::isfinite(c.x1) && std::isfinite(c.y0) &&
          std::isfinite(c.y1))) {
      continue;
    }
    const double cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2;
    if (clip && (cx < crop[0] || cx > crop[2] || cy < crop[1] || cy > crop[3])) continue;
    Glyph g;
    g.text = to_u32(c.text);
    for (char32_t& cp : g.text) cp = fold_radical(cp);
    g.x0 = c.x0;
    g.x1 = c.x1;
    g.top = height - c.y1;
    g.bottom = height - c.y0;
    if (!std::isfinite(g.top) || !std::isfinite(g.bottom)) continue;
    g.size = c.size;
    g.space = all_white_space(g.text);
    out.push_back(std::move(g));
  }
  return out;
}

std::vector<TextLine> make_lines(const std::vector<Glyph>& glyphs, bool with_spaces) {
  std::vector<const Glyph*> order;
  order.reserve(glyphs.size());
  for (const Glyph& g : glyphs)
    if (with_spaces || !g.space) order.push_back(&g);
  std::stable_sort(order.begin(), order.end(),
                   [](const Glyph* a, const Glyph* b) { return a->middle() < b->middle(); });

  std::vector<TextLine> lines;
  double last = 0;
  for (const Glyph* g : order) {
    if (lines.empty() || g->middle() - last > kLineTolerance) lines.emplace_back();
    lines.back().glyphs.push_back(*g);
    last = g->middle();
  }
  for (TextLine& line : lines) {
    std::stable_sort(line.glyphs.begin(), line.glyphs.end(),
                     [](const Glyph& a, const Glyph& b) { return a.x0 < b.x0; });
    line.top = kNowhere;
    line.bottom = -kNowhere;
    for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
      const Glyph& g = line.glyphs[i];
      line.text += g.text;
      line.owner.insert(line.owner.end(), g.text.size(), i);
      line.top = std::min(line.top, g.top);
      line.bottom = std::max(line.bottom, g.bottom);
    }
  }
  return lines;
}

std::size_t find_in(const TextLine& line, std::u32string_view what, std::size_t from) {
  return line.text.find(what, from);
}

const Glyph& glyph_at(const TextLine& line, std::size_t pos) {
  return line.glyphs[line.owner[pos]];
}

std::size_t first_line_with(const std::vector<TextLine>& lines, std::u32string_view what,
                            std::size_t first) {
  for (std::size_t i = first; i < lines.size(); ++i)
    if (lines[i].text.find(what) != npos) return i;
  return npos;
}

std::string line_text(const TextLine& line) { return to_utf8(line.text); }

}  // namespace fapiao::digital_pdf
