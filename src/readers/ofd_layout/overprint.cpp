#include "readers/ofd_layout/overprint.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "page/lines.h"

namespace fapiao::ofd_layout {

namespace {

// A little more than the gap at which the page's text puts a space (3
// points), in millimetres.
constexpr double kWordGap = 3.5 * 25.4 / 72;

struct Span {
  TextObject* object;
  double x0, x1, baseline;
};

// A text object on one baseline, as the span of its glyphs' advances.
std::optional<Span> one_line_span(TextObject& object) {
  if (!object.upright || object.glyphs.empty() || !(object.size > 0)) return std::nullopt;
  const Glyph& first = object.glyphs.front();
  Span span{&object, first.x, first.x1, first.baseline};
  for (const Glyph& g : object.glyphs) {
    if (std::abs(g.baseline - span.baseline) > 0.1 * object.size) return std::nullopt;
    span.x0 = std::min(span.x0, g.x);
    span.x1 = std::max(span.x1, g.x1);
  }
  if (!std::isfinite(span.x0) || !std::isfinite(span.x1) || !std::isfinite(span.baseline) ||
      !(span.x1 > span.x0))
    return std::nullopt;
  return span;
}

// Texts whose baselines lie within a quarter of the first one's size.
std::vector<std::vector<Span>> lines_of(const std::vector<Span>& spans) {
  std::vector<double> baselines, x0s, reach;
  for (const Span& s : spans) {
    baselines.push_back(s.baseline);
    x0s.push_back(s.x0);
    reach.push_back(0.25 * s.object->size);
  }
  std::vector<std::vector<Span>> lines;
  for (const page::LineIndexes& found :
       page::group_lines(baselines, x0s, {page::Join::anchored, page::Keys::down, 0}, reach)) {
    std::vector<Span>& line = lines.emplace_back();
    for (std::size_t i : found.items) line.push_back(spans[i]);
  }
  return lines;
}

// Where a glyph's ink lies: from its place, its advance but at most its
// nominal width (a full glyph, half of one for ASCII), as a far DeltaX
// spaces the next glyph without widening this one.
std::pair<double, double> ink(const Glyph& g, double size) {
  const bool ascii = g.text.size() == 1;
  return {g.x, std::min(g.x1, g.x + (ascii ? 0.5 : 1.0) * size)};
}

// Whether a glyph of `a` (not a blank) lies under more than a quarter of a
// glyph of `b`'s first one.
bool lands_on_glyph(const Span& a, const Span& b) {
  const auto [b0, b1] = ink(b.object->glyphs.front(), b.object->size);
  const double enough = 0.25 * std::min(a.object->size, b.object->size);
  for (const Glyph& g : a.object->glyphs) {
    if (g.text == " " || g.text == "\u3000") continue;
    const auto [a0, a1] = ink(g, a.object->size);
    if (std::min(a1, b1) - std::max(a0, b0) > enough) return true;
  }
  return false;
}

// Where `a` has to end, if a text of its line is printed over it or just
// after it: a word gap (at least half a glyph) before that text. A text
// that begins within a fifth of a glyph of `a`'s end continues it (a word
// set glyph by glyph, or a rounded position); one set into a gap between
// `a`'s glyphs (a form's 年 月 日 between the digits of a date) or less than
// half a glyph after `a`'s start (`a` drawn again, offset) is no overprint.
// A few candidates at most are looked at.
std::optional<double> end_before_overprint(const Span& a, const std::vector<Span>& line) {
  const double from = a.x0 + 0.5 * a.object->size;
  auto it = std::lower_bound(line.begin(), line.end(), from,
                             [](const Span& s, double x) { return s.x0 < x; });
  for (int looked = 0; it != line.end() && looked < 8; ++it, ++looked) {
    const double size = std::min(a.object->size, it->object->size);
    const double gap = it->x0 - a.x1;
    const double apart = std::max(0.5 * size, kWordGap);
    if (gap >= apart) break;
    // The same text drawn twice is one text: the page's characters on
    // themselves merge (page/seen.h), for OFD and PDF alike.
    if (it->object->text == a.object->text) continue;
    if (gap > 0.2 * size) return it->x0 - apart;  // just after, too close
    if (gap >= -0.2 * size) break;                // touching: one text
    if (lands_on_glyph(a, *it)) return it->x0 - apart;
  }
  return std::nullopt;
}

void squeeze(const Span& a, double end) {
  if (!(end > a.x0)) end = a.x0 + 0.1 * (a.x1 - a.x0);
  const double k = (end - a.x0) / (a.x1 - a.x0);
  for (Glyph& g : a.object->glyphs) {
    g.x = a.x0 + (g.x - a.x0) * k;
    g.x1 = a.x0 + (g.x1 - a.x0) * k;
  }
}

}  // namespace

void separate_overprinted_texts(const std::vector<Content*>& contents) {
  std::vector<Span> spans;
  for (Content* content : contents)
    for (TextObject& object : content->texts)
      if (auto span = one_line_span(object)) spans.push_back(*span);
  for (const auto& line : lines_of(spans)) {
    // Every end is decided on the places as drawn, then applied.
    std::vector<std::optional<double>> ends;
    ends.reserve(line.size());
    for (const Span& a : line) ends.push_back(end_before_overprint(a, line));
    for (std::size_t i = 0; i < line.size(); ++i)
      if (ends[i]) squeeze(line[i], *ends[i]);
  }
}

}  // namespace fapiao::ofd_layout
