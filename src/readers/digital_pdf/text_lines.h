// The characters a fully digital invoice's rules look at, and the text lines
// they make. Coordinates are PDF points with y measured down from the top of
// the page, so that "above" and "below" read as on the printed form.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "page/page.h"

namespace fapiao::digital_pdf {

struct Glyph {
  std::u32string text;  // radicals folded to ideographs
  double x0 = 0, x1 = 0, top = 0, bottom = 0, size = 0;
  bool space = false;  // white space only
  double middle() const { return (top + bottom) / 2; }
};

// The page's glyphs that belong to the printed form, in content order: upright
// ones (a watermark turned on its side and a seal's arc are not) whose centre
// lies inside the crop box (text placed off the page is not), with text. White
// space glyphs are kept, marked, for the note.
std::vector<Glyph> form_glyphs(const page::Page& page);

struct TextLine {
  std::vector<Glyph> glyphs;  // left to right
  std::u32string text;        // the glyphs' texts joined
  // For each code point of `text`, the index of the glyph it comes from.
  std::vector<std::size_t> owner;
  double top = 0, bottom = 0;  // of all its glyphs
};

// Glyphs into lines: by vertical centre, a glyph joins the line while its
// centre lies within 3 pt of the previous glyph's (a chain), each line left to
// right. Lines are ordered top-down. White space glyphs take part only when
// `with_spaces`.
std::vector<TextLine> make_lines(const std::vector<Glyph>& glyphs, bool with_spaces = false);

inline constexpr std::size_t npos = std::u32string::npos;

// Position in the line's text of `what` at or after `from`.
std::size_t find_in(const TextLine& line, std::u32string_view what, std::size_t from = 0);
// The glyph that code point `pos` of the line's text belongs to.
const Glyph& glyph_at(const TextLine& line, std::size_t pos);

// Index of the first line, from `first` on, whose text holds `what`; npos when none.
std::size_t first_line_with(const std::vector<TextLine>& lines, std::u32string_view what,
                            std::size_t first = 0);

// The line's text, UTF-8.
std::string line_text(const TextLine& line);

inline constexpr double kNowhere = std::numeric_limits<double>::infinity();

}  // namespace fapiao::digital_pdf
