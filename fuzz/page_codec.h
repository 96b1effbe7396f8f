// A plain-text form of page::Page, so that the grid pipeline can be fuzzed
// with any page objects and seeded with pages read from real files.
//
// One object per line, fields separated by single spaces:
//   page W H
//   crop X0 Y0 X1 Y1                          (the crop box, when not the page)
//   char X0 Y0 X1 Y1 SIZE FONT TEXT...        (TEXT is the rest of the line)
//   tchar ...                                 (the same for a glyph not upright)
//   COLLECTION TYPE X0 Y0 X1 Y1 W H FILL STROKE PTS
// COLLECTION is lines, rects, curves, edges or annots; a colour is "-"
// (none), one number, or numbers joined by commas; PTS is "-" or x,y pairs
// joined by semicolons. Lines that do not parse are skipped.
#pragma once

#include <string>
#include <string_view>

#include "page/page.h"

namespace fapiao::fuzz {

page::Page decode_page(std::string_view text);
std::string encode_page(const page::Page& page);

}  // namespace fapiao::fuzz
