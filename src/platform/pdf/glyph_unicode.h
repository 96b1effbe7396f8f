// The code point of a glyph whose font gives the page no Unicode map. Some
// writers embed a TrueType font under Identity-H without /ToUnicode; its
// program often still holds a Unicode cmap, which read backwards (glyph to
// code point) gives every glyph's character. A CFF or Type 1 program may
// name its glyphs instead (uni7968, u1F600, afii10017, or a name of Adobe's
// glyph list).
#pragma once

#include <mupdf/fitz.h>

#include <cstddef>
#include <vector>

namespace fapiao::pdf::detail {

class GlyphUnicode {
 public:
  explicit GlyphUnicode(fz_context* ctx) : ctx_(ctx) {}
  ~GlyphUnicode();
  GlyphUnicode(const GlyphUnicode&) = delete;
  GlyphUnicode& operator=(const GlyphUnicode&) = delete;

  // The code point the font program gives glyph `gid`; 0 when none does.
  // Never throws: without room for a font's map, its glyphs stay unmapped.
  char32_t of(fz_font* font, int gid) noexcept;

  // A page keeps the maps of this many fonts; later fonts are not mapped.
  static constexpr std::size_t kMaxFonts = 32;

 private:
  struct FontMap {
    fz_font* font = nullptr;  // a kept reference: the pointer stays its identity
    // Per glyph: the code point, 0 for none, kUnknown where the glyph's name
    // is still to be read.
    std::vector<char32_t> cps;
    bool names = false;  // the program names its glyphs
  };
  static constexpr char32_t kUnknown = 0xFFFFFFFF;

  FontMap* map_of(fz_font* font);
  char32_t from_name(FontMap& map, int gid);

  fz_context* ctx_;
  std::vector<FontMap> maps_;
};

// A glyph name's code point: uniXXXX, uXXXX to uXXXXXX, or a name of Adobe's
// glyph list (afii names among them), anything after a period left aside;
// 0 for any other name.
char32_t code_point_of_glyph_name(const char* name);

}  // namespace fapiao::pdf::detail
