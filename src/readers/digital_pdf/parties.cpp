#include "readers/digital_pdf/parties.h"

#include <algorithm>
#include <cmath>

#include "util/text.h"

namespace fapiao::digital_pdf {

namespace {

// How far above the 名称 line a horizontal seller label may stand.
constexpr double kLabelAbove = 20;

bool is_colon(char32_t cp) { return cp == U':' || cp == U'：'; }

bool is_id_char(char32_t cp) { return (cp >= U'0' && cp <= U'9') || (cp >= U'A' && cp <= U'Z'); }

// Positions of 名称 on the line, left to right, leaving out the goods
// heading's 项目名称.
std::vector<std::size_t> name_labels(const TextLine& line) {
  std::vector<std::size_t> out;
  for (std::size_t p = find_in(line, U"名称"); p != npos; p = find_in(line, U"名称", p + 2)) {
    if (p >= 2 && line.text.compare(p - 2, 2, U"项目") == 0) continue;
    out.push_back(p);
  }
  return out;
}

// The seller label's 销: a 销 with 售 right below it (a label written one
// character per line) or right after it on its line (a label written across).
// The rightmost such 销 inside the party block, right of the buyer's 名称 and
// not right of the seller's; none when there is no such 销.
std::optional<double> seller_label_x(const std::vector<TextLine>& lines,
                                     const std::vector<Glyph>& glyphs, double left, double right,
                                     double top, double bottom) {
  std::vector<const Glyph*> below;  // every 售 of the block, by x0
  for (const Glyph& g : glyphs)
    if (g.text == U"售" && g.top >= top && g.top < bottom + kLabelAbove) below.push_back(&g);
  std::sort(below.begin(), below.end(),
            [](const Glyph* a, const Glyph* b) { return a->x0 < b->x0; });

  std::optional<double> best;
  for (const TextLine& line : lines) {
    if (line.top >= bottom || line.bottom < top) continue;
    for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
      const Glyph& g = line.glyphs[i];
      if (g.text != U"销" || g.top < top || g.top >= bottom) continue;
      if (!(g.x0 > left && g.x0 <= right)) continue;
      if (best && *best >= g.x0) continue;
      bool label = i + 1 < line.glyphs.size() && line.glyphs[i + 1].text == U"售";
      auto it = std::lower_bound(below.begin(), below.end(), g.x0 - 3,
                                 [](const Glyph* a, double x) { return a->x0 <= x; });
      for (int seen = 0; !label && it != below.end() && (*it)->x0 < g.x0 + 3 && seen < 64;
           ++it, ++seen) {
        const double dy = (*it)->top - g.top;
        label = dy > 3 && dy < 20;
      }
      if (label) best = g.x0;
    }
  }
  return best;
}

Party party_in(const std::vector<Glyph>& glyphs, const Region& region) {
  Party party;
  party.region = region;
  std::vector<Glyph> inside;
  for (const Glyph& g : glyphs) {
    if (g.space) continue;
    if (g.x0 >= region.x0 && g.x0 < region.x1 && g.top >= region.top && g.top < region.bottom)
      inside.push_back(g);
  }
  party.lines = make_lines(inside);
  read_party(party);
  return party;
}

}  // namespace

void read_party(Party& party) {
  const std::vector<TextLine>& lines = party.lines;
  // The name: after 名称 and its colon, and the lines below it (a long name
  // wraps) up to the identifier's line.
  const std::size_t first = first_line_with(lines, U"名称");
  if (first != npos) {
    std::u32string name;
    const TextLine& line = lines[first];
    std::size_t p = find_in(line, U"名称") + 2;
    if (p < line.text.size() && is_colon(line.text[p])) ++p;
    name = line.text.substr(p);
    for (std::size_t i = first + 1; i < lines.size(); ++i) {
      if (find_in(lines[i], U"识别号") != npos || find_in(lines[i], U"信用代码") != npos) break;
      name += lines[i].text;
    }
    // A re-saved page may set the label's colon after the name.
    while (!name.empty() && is_colon(name.back())) name.pop_back();
    party.name = to_utf8(name);
  }
  // The identifier: 15 to 20 capitals and digits after the label, maybe on
  // the next line. Buyers who are persons have none.
  std::u32string all;
  for (const TextLine& line : lines) {
    if (!all.empty()) all += U'\n';
    all += line.text;
  }
  const std::size_t label = all.find(U"纳税人识别号");
  if (label != npos) {
    std::size_t p = label + 6;
    if (p < all.size() && is_colon(all[p])) ++p;
    while (p < all.size() && is_white_space(all[p])) ++p;
    std::size_t end = p;
    while (end < all.size() && end - p < 20 && is_id_char(all[end])) ++end;
    if (end - p >= 15) party.tax_id = to_utf8(all.substr(p, end - p));
  }
}

Parties read_parties(const std::vector<TextLine>& lines, const std::vector<Glyph>& glyphs,
                     double block_bottom) {
  Parties out;
  std::size_t at = npos;
  std::vector<std::size_t> labels;
  for (std::size_t i = 0; i < lines.size() && at == npos; ++i) {
    if (lines[i].top >= block_bottom) break;
    labels = name_labels(lines[i]);
    if (!labels.empty()) at = i;
  }
  if (at == npos) return out;
  const TextLine& line = lines[at];
  const Glyph& lb = glyph_at(line, labels.front());
  const double top = line.top - 2;
  const double bottom = block_bottom - 1;
  if (labels.size() < 2) {
    out.buyer = party_in(glyphs, {lb.x0 - 1, kNowhere, top, bottom});
    return out;
  }
  const Glyph& ls = glyph_at(line, labels.back());
  const double seller_x =
      seller_label_x(lines, glyphs, lb.x0, ls.x0, line.top - kLabelAbove, block_bottom)
          .value_or(ls.x0 - 20);
  out.buyer = party_in(glyphs, {lb.x0 - 1, seller_x - 2, top, bottom});
  out.seller = party_in(glyphs, {ls.x0 - 1, kNowhere, top, bottom});
  return out;
}

}  // namespace fapiao::digital_pdf
