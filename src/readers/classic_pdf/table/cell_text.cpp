#include "readers/classic_pdf/table/cell_text.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace fapiao {

std::vector<page::Char> chars_in_range(const page::Page& page, const Range& r) {
  std::vector<page::Char> chars;
  for (const page::Char& c : page.chars) {
    if (r.contains(Point{c.x0, c.y0})) chars.push_back(c);
  }
  return chars;
}

LineTextMap lines_of_chars(const std::vector<page::Char>& chars) {
  struct Line {
    double key;
    std::vector<const page::Char*> chars;
  };
  std::vector<Line> lines;  // in order of making
  // Line key -> index into `lines`. Keys lie at least 3 apart, so only a
  // handful can be less than 3 from a character; among them the line made
  // first wins.
  std::map<double, std::size_t> by_key;
  for (const page::Char& c : chars) {
    // A character without a position belongs to no line.
    if (!std::isfinite(c.x0) || !std::isfinite(c.y0)) continue;
    std::size_t chosen = lines.size();
    for (auto it = by_key.upper_bound(c.y0 - 4); it != by_key.end() && it->first < c.y0 + 4; ++it) {
      if (std::fabs(c.y0 - it->first) < 3) chosen = std::min(chosen, it->second);
    }
    if (chosen == lines.size()) {
      by_key.emplace(c.y0, lines.size());
      lines.push_back({c.y0, {&c}});
    } else {
      lines[chosen].chars.push_back(&c);
    }
  }
  LineTextMap result;
  for (Line& line : lines) {
    std::stable_sort(line.chars.begin(), line.chars.end(),
                     [](const page::Char* a, const page::Char* b) { return a->x0 < b->x0; });
    std::string text;
    for (const page::Char* c : line.chars) text += c->text;
    result.emplace(line.key, std::move(text));
  }
  return result;
}

}  // namespace fapiao
