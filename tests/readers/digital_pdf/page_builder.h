// Pages for the digital rules, written as a form is measured: each text at
// its left edge and its top, both from the page's top-left corner, in points.
#pragma once

#include <string>
#include <string_view>

#include "page/page.h"
#include "util/text.h"

namespace fapiao::digital_pdf::testing {

inline constexpr double kPageHeight = 397;

class PageBuilder {
 public:
  PageBuilder() {
    page.width = 595;
    page.height = kPageHeight;
    page.cropbox = {0, 0, 595, kPageHeight};
  }
  // One glyph per code point, each `advance` wide (default: the size for
  // ideographs, half of it for anything narrower).
  PageBuilder& text(double x, double top, std::string_view utf8, double size = 9,
                    double advance = 0, bool upright = true) {
    for (char32_t cp : to_u32(utf8)) {
      const double step = advance > 0 ? advance : cp >= 0x2E80 ? size : size / 2;
      page::Char c;
      append_utf8(c.text, cp);
      c.x0 = x;
      c.x1 = x + step;
      c.y1 = kPageHeight - top;
      c.y0 = c.y1 - size;
      c.size = size;
      c.upright = upright;
      page.chars.push_back(c);
      x += step;
    }
    return *this;
  }
  // Text written one character per line, each `step` below the previous.
  PageBuilder& column(double x, double top, std::string_view utf8, double step = 11) {
    for (char32_t cp : to_u32(utf8)) {
      std::string one;
      append_utf8(one, cp);
      text(x, top, one);
      top += step;
    }
    return *this;
  }
  page::Page page;
};

}  // namespace fapiao::digital_pdf::testing
