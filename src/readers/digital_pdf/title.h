// The title of a fully digital invoice: the largest text on the page. A seal
// printed as text may share the title's line, but never its size.
#pragma once

#include <string>
#include <vector>

#include "readers/digital_pdf/text_lines.h"

namespace fapiao::digital_pdf {

// The glyphs at least 0.8 times as large as the largest one, left to right,
// joined, with ASCII parentheses made full-width. Empty without glyphs.
std::string largest_text(const std::vector<Glyph>& glyphs);

// 电子发票（普通发票） or 电子发票（增值税专用发票）.
bool is_digital_title(const std::string& title);

// The page's title: the largest text when it is a fully digital invoice's
// title; else a fully digital title printed clearly larger than the body
// text in the upper half of the page, away from what else its line holds
// (a seal's large glyph above it, a badge beside it, a layout that draws a
// logo larger than the title); else the largest text, whatever it says.
std::string page_title(const std::vector<Glyph>& glyphs);

}  // namespace fapiao::digital_pdf
