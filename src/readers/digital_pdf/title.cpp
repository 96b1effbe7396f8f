/*
 * Builds a page's title from its largest glyphs and tells whether such a text is one of two fixed
 * invoice titles.
 */
#include "readers/digital_pdf/title.h"

#include <algorithm>

#include "util/text.h"

namespace fapiao::digital_pdf {

std::string largest_text(const std::vector<Glyph>& glyphs) {
  double largest = 0;
  for (const Glyph& g : glyphs)
    if (!g.space) largest = std::max(largest, g.size);
  // With a largest size of zero the limit below would be zero too and let unsized glyphs in.
  if (largest <= 0) return {};
  std::vector<const Glyph*> big;
  for (const Glyph& g : glyphs)
    if (!g.space && g.size >= 0.8 * largest) big.push_back(&g);
  std::stable_sort(big.begin(), big.end(),
                   [](const Glyph* a, const Glyph* b) { return a->x0 < b->x0; });
  std::u32string text;
  for (const Glyph* g : big) {
    for (char32_t cp : g->text) {
      // is_digital_title compares with full-width parentheses only, so both forms must become one
      // here.
      if (cp == U'(') cp = U'（';
      if (cp == U')') cp = U'）';
      text += cp;
    }
  }
  return to_utf8(text);
}

bool is_digital_title(const std::string& title) {
  return title == "电子发票（普通发票）" || title == "电子发票（增值税专用发票）";
}

}  // namespace fapiao::digital_pdf
