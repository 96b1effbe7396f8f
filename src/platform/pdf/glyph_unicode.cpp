#include "platform/pdf/glyph_unicode.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <string_view>

namespace fapiao::pdf::detail {

namespace {

// A font program has at most this many glyphs (TrueType and CFF count them
// in 16 bits).
constexpr long kMaxGlyphs = 65536;

bool usable(char32_t cp) {
  return cp >= 0x20 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) && cp != 0xFFFD &&
         !(cp >= 0x7F && cp < 0xA0);
}

// Where a glyph serves several code points, the one text uses: not a
// private-use point, a compatibility ideograph or a radical's own point.
int rank(char32_t cp) {
  if ((cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xF0000) return 3;
  if ((cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x2F800 && cp <= 0x2FA1F)) return 2;
  if (cp >= 0x2E80 && cp <= 0x2FDF) return 1;
  return 0;
}

bool hex_run(std::string_view s, std::size_t min, std::size_t max) {
  if (s.size() < min || s.size() > max) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
  });
}

char32_t hex_value(std::string_view s) {
  char32_t v = 0;
  for (char c : s) {
    const int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    v = v * 16 + static_cast<char32_t>(d);
  }
  return v;
}

// The reversed Unicode cmaps of the face, into `cps` (sized to its glyphs).
// The caller holds the engine's FreeType lock.
void reverse_cmaps(FT_Face face, std::vector<char32_t>& cps) {
  FT_CharMap saved = face->charmap;
  for (int m = 0; m < face->num_charmaps && m < 16; ++m) {
    FT_CharMap cmap = face->charmaps[m];
    if (cmap == nullptr || cmap->encoding != FT_ENCODING_UNICODE) continue;
    if (FT_Set_Charmap(face, cmap) != 0) continue;
    FT_UInt gid = 0;
    FT_ULong cp = FT_Get_First_Char(face, &gid);
    // A cmap maps at most every code point once.
    for (long steps = 0; gid != 0 && steps <= 0x110000; ++steps) {
      const auto c = static_cast<char32_t>(cp);
      if (gid < cps.size() && usable(c) && (cps[gid] == 0 || rank(c) < rank(cps[gid])))
        cps[gid] = c;
      cp = FT_Get_Next_Char(face, cp, &gid);
    }
  }
  // MuPDF chose the face's charmap for its own lookups: leave it so.
  if (saved != nullptr)
    FT_Set_Charmap(face, saved);
  else
    face->charmap = nullptr;
}

// The engine's FreeType lock, taken as MuPDF takes it around FreeType calls
// (through the context's lock functions: a debug build's fz_lock checks
// lock order with functions a release library does not have).
class FreetypeLock {
 public:
  explicit FreetypeLock(fz_context* ctx) : ctx_(ctx) {
    ctx_->locks.lock(ctx_->locks.user, FZ_LOCK_FREETYPE);
  }
  ~FreetypeLock() { ctx_->locks.unlock(ctx_->locks.user, FZ_LOCK_FREETYPE); }
  FreetypeLock(const FreetypeLock&) = delete;
  FreetypeLock& operator=(const FreetypeLock&) = delete;

 private:
  fz_context* ctx_;
};

}  // namespace

char32_t code_point_of_glyph_name(const char* name) {
  if (name == nullptr) return 0;
  std::string_view n(name, strnlen(name, 64));
  n = n.substr(0, n.find('.'));
  if (n.empty()) return 0;
  char32_t cp = 0;
  if (n.starts_with("uni") && n.size() >= 7 && hex_run(n.substr(3, 4), 4, 4)) {
    cp = hex_value(n.substr(3, 4));
  } else if (n.size() >= 5 && n[0] == 'u' && hex_run(n.substr(1), 4, 6)) {
    cp = hex_value(n.substr(1));
  } else {
    char buf[64] = {};
    std::memcpy(buf, n.data(), std::min<std::size_t>(n.size(), sizeof buf - 1));
    const int strict = fz_unicode_from_glyph_name_strict(buf);
    cp = strict > 0 ? static_cast<char32_t>(strict) : 0;
  }
  return usable(cp) ? cp : 0;
}

GlyphUnicode::~GlyphUnicode() {
  for (FontMap& m : maps_) fz_drop_font(ctx_, m.font);
}

GlyphUnicode::FontMap* GlyphUnicode::map_of(fz_font* font) {
  for (FontMap& m : maps_)
    if (m.font == font) return &m;
  if (maps_.size() >= kMaxFonts) return nullptr;
  auto face = static_cast<FT_Face>(fz_font_ft_face(ctx_, font));
  FontMap map;
  if (face != nullptr) {
    const long glyphs = std::clamp<long>(face->num_glyphs, 0, kMaxGlyphs);
    map.cps.assign(static_cast<std::size_t>(glyphs), 0);
    {
      FreetypeLock lock(ctx_);
      reverse_cmaps(face, map.cps);
      map.names = FT_HAS_GLYPH_NAMES(face);
    }
    if (map.names)
      for (char32_t& cp : map.cps)
        if (cp == 0) cp = kUnknown;
  }
  maps_.push_back(std::move(map));
  maps_.back().font = fz_keep_font(ctx_, font);
  return &maps_.back();
}

char32_t GlyphUnicode::from_name(FontMap& map, int gid) {
  auto face = static_cast<FT_Face>(fz_font_ft_face(ctx_, map.font));
  char name[64] = {};
  FT_Error error = 1;
  if (face != nullptr) {
    FreetypeLock lock(ctx_);
    error = FT_Get_Glyph_Name(face, static_cast<FT_UInt>(gid), name, sizeof name);
  }
  return error == 0 ? code_point_of_glyph_name(name) : 0;
}

char32_t GlyphUnicode::of(fz_font* font, int gid) noexcept {
  if (font == nullptr || gid < 0) return 0;
  try {
    FontMap* map = map_of(font);
    if (map == nullptr || static_cast<std::size_t>(gid) >= map->cps.size()) return 0;
    char32_t& cp = map->cps[static_cast<std::size_t>(gid)];
    if (cp == kUnknown) cp = from_name(*map, gid);
    return cp;
  } catch (...) {
    return 0;
  }
}

}  // namespace fapiao::pdf::detail
