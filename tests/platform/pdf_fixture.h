// Access to the PDF fixtures written by tests/fixtures/make_pdf_fixtures.py.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "util/text.h"

namespace fapiao::testing {

inline std::string pdf_fixture(const std::string& name) {
  return std::string(FAPIAO_FIXTURES) + "/pdf/" + name;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One glyph as the fixture script drew it.
struct DrawnGlyph {
  std::string text;
  double x0, y0, x1, y1;
};

// Reads a <name>.expect file: "U+XXXX x0 y0 x1 y1" per line.
inline std::vector<DrawnGlyph> drawn_glyphs(const std::string& name) {
  std::vector<DrawnGlyph> out;
  std::istringstream in(read_file(pdf_fixture(name)));
  std::string cp;
  DrawnGlyph g;
  while (in >> cp >> g.x0 >> g.y0 >> g.x1 >> g.y1) {
    g.text.clear();
    append_utf8(g.text, static_cast<char32_t>(std::stoul(cp.substr(2), nullptr, 16)));
    out.push_back(g);
  }
  return out;
}

}  // namespace fapiao::testing
