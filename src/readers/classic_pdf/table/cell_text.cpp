/*
 * Picks a cell's characters by their lower-left corner and joins them into text lines keyed by
 * height.
 */
#include "readers/classic_pdf/table/cell_text.h"

#include "page/lines.h"

namespace fapiao {

std::vector<page::Char> chars_in_range(const page::Page& page, const Range& r) {
  std::vector<page::Char> chars;
  for (const page::Char& c : page.chars) {
    if (r.contains(Point{c.x0, c.y0})) chars.push_back(c);
  }
  return chars;
}

LineTextMap lines_of_chars(const std::vector<page::Char>& chars) {
  std::vector<const page::Char*> given;
  given.reserve(chars.size());
  for (const page::Char& c : chars) given.push_back(&c);
  LineTextMap result;
  for (const page::CharLine& line :
       page::char_lines(given, page::Key::bottom, page::Join::first_made, 3))
    result.emplace(line.key, page::line_text(line));
  return result;
}

}  // namespace fapiao
