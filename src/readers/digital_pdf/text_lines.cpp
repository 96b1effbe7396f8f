/*
 * Turns a page's characters into glyphs measured from the top and groups them into searchable
 * lines. Each line keeps its joined text beside its glyphs, and the owner list leads from a text
 * position back to the glyph that printed it. Callers can thus search for a label with find_in and
 * get its place on the page through glyph_at.
 */
#include "readers/digital_pdf/text_lines.h"

#include <algorithm>
#include <cmath>

#include "page/lines.h"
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
  // With a height of 0 the tops turn negative but keep their order: y1 of 700 and 100 give -700
  // and -100, still top-down.
  const double height = std::isfinite(page.height) ? page.height : 0;
  std::vector<Glyph> out;
  out.reserve(page.chars.size());
  const page::CharFilter form{
      .upright_only = true, .inside_crop = true, .finite_box = true, .with_text = true};
  for (const page::Char* c : page::select_chars(page, form)) {
    Glyph g;
    g.text = to_u32(c->text);
    // Folded before any search, so that labels compare equal to the literals the rules look for.
    for (char32_t& cp : g.text) cp = fold_radical(cp);
    g.x0 = c->x0;
    g.x1 = c->x1;
    g.top = height - c->y1;
    g.bottom = height - c->y0;
    // Finite operands can still overflow in the subtraction, so the results are tested too.
    if (!std::isfinite(g.top) || !std::isfinite(g.bottom)) continue;
    g.size = c->size;
    g.space = all_white_space(g.text);
    out.push_back(std::move(g));
  }
  return out;
}

std::vector<TextLine> make_lines(const std::vector<Glyph>& glyphs, bool with_spaces) {
  std::vector<const Glyph*> taken;
  std::vector<double> middles, x0s;
  taken.reserve(glyphs.size());
  for (const Glyph& g : glyphs) {
    if (!with_spaces && g.space) continue;
    taken.push_back(&g);
    middles.push_back(g.middle());
    x0s.push_back(g.x0);
  }
  std::vector<TextLine> lines;
  for (const page::LineIndexes& found :
       page::group_lines(middles, x0s, {page::Join::chain, page::Keys::down, kLineTolerance})) {
    TextLine& line = lines.emplace_back();
    line.top = kNowhere;
    line.bottom = -kNowhere;
    // These indexes count the taken glyphs, not the input, which may hold skipped white space.
    for (std::size_t i : found.items) {
      const Glyph& g = *taken[i];
      // Must come before the push_back, while the size is still this glyph's index. Glyphs "A" and
      // "fi" give the text "Afi" and the owners 0, 1, 1.
      line.owner.insert(line.owner.end(), g.text.size(), line.glyphs.size());
      line.glyphs.push_back(g);
      line.text += g.text;
      line.top = std::min(line.top, g.top);
      line.bottom = std::max(line.bottom, g.bottom);
    }
  }
  return lines;
}

std::size_t find_in(const TextLine& line, std::u32string_view what, std::size_t from) {
  return line.text.find(what, from);
}

// `pos` must be a position inside line.text, not npos; the reference lives only as long as the
// line.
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
