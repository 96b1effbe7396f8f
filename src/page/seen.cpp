#include "page/seen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>

#include "util/text.h"

namespace fapiao::page {

namespace {

bool finite_box(const Char& c) {
  return std::isfinite(c.x0) && std::isfinite(c.y0) && std::isfinite(c.x1) && std::isfinite(c.y1);
}

bool blank(const std::string& text) {
  for (char32_t cp : to_u32(text))
    if (!is_white_space(cp)) return false;
  return true;
}

// The painted areas in a coarse grid over the page, so that a character
// looks only at the areas near it. A hostile page of many large areas is
// indexed only up to a number of entries; the areas beyond hide nothing.
class AreaGrid {
 public:
  AreaGrid(const std::vector<PaintedArea>& areas, double width, double height)
      : areas_(areas), width_(width > 0 ? width : 595), height_(height > 0 ? height : 842) {
    cells_.resize(kCells * kCells);
    std::size_t entries = 0;
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const PaintedArea& a = areas[i];
      if (!(a.backdrop || a.cover) || !std::isfinite(a.x0) || !std::isfinite(a.y0) ||
          !std::isfinite(a.x1) || !std::isfinite(a.y1) || a.x1 < a.x0 || a.y1 < a.y0)
        continue;
      const int cx0 = cell_x(a.x0), cx1 = cell_x(a.x1), cy0 = cell_y(a.y0), cy1 = cell_y(a.y1);
      const std::size_t n = static_cast<std::size_t>(cx1 - cx0 + 1) * (cy1 - cy0 + 1);
      if (entries + n > kMaxEntries) break;
      entries += n;
      for (int y = cy0; y <= cy1; ++y)
        for (int x = cx0; x <= cx1; ++x) cells_[y * kCells + x].push_back(i);
    }
  }

  // Calls `f` with each area listed near the point until it returns true.
  bool any_near(double x, double y, const std::function<bool(const PaintedArea&)>& f) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    for (std::size_t i : cells_[cell_y(y) * kCells + cell_x(x)])
      if (f(areas_[i])) return true;
    return false;
  }

 private:
  static constexpr int kCells = 32;
  static constexpr std::size_t kMaxEntries = std::size_t{1} << 20;

  static int cell(double v, double extent) {
    const double at = std::floor(v / extent * kCells);
    return static_cast<int>(std::clamp(at, 0.0, static_cast<double>(kCells - 1)));
  }
  int cell_x(double x) const { return cell(x, width_); }
  int cell_y(double y) const { return cell(y, height_); }

  const std::vector<PaintedArea>& areas_;
  double width_, height_;
  std::vector<std::vector<std::size_t>> cells_;
};

bool contains(const PaintedArea& a, double x, double y) {
  return x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1;
}

// Most of the character's box lies under the area (all of it, but for the
// rounding of the two boxes' edges).
bool covers(const PaintedArea& a, const Char& c) {
  const double w = c.x1 - c.x0, h = c.y1 - c.y0;
  if (!(w > 0) || !(h > 0)) return contains(a, (c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2);
  const double ox = std::min(a.x1, c.x1) - std::max(a.x0, c.x0);
  const double oy = std::min(a.y1, c.y1) - std::max(a.y0, c.y0);
  return ox > 0 && oy > 0 && ox * oy >= 0.9 * w * h;
}

// Keeps the characters whose flag is set, and the font and fill indexes as
// they are (they index the page's lists, which do not change).
void keep_flagged(Page& page, const std::vector<char>& keep) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < page.chars.size(); ++i) {
    if (!keep[i]) continue;
    if (out != i) page.chars[out] = std::move(page.chars[i]);
    ++out;
  }
  page.chars.resize(out);
}

// Characters by a 64-bit key, in open addressing: no allocation per key, as
// the page's characters are looked up several times each. A key holds at
// most kMaxPerKey characters; more are not indexed.
class KeyIndex {
 public:
  static constexpr std::size_t kMaxPerKey = 16;
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  explicit KeyIndex(std::size_t items) : next_(items, kNone) {
    std::size_t slots = 16;
    while (slots < 2 * items) slots *= 2;
    keys_.assign(slots, 0);
    heads_.assign(slots, kNone);
    counts_.assign(slots, 0);
    mask_ = slots - 1;
  }

  void add(std::uint64_t key, std::uint32_t item) {
    const std::size_t slot = find_slot(key);
    if (keys_[slot] == 0) keys_[slot] = normal(key);
    if (counts_[slot] >= kMaxPerKey) return;
    next_[item] = heads_[slot];
    heads_[slot] = item;
    ++counts_[slot];
  }

  // Calls `f` with the items of `key` until it returns true.
  template <typename F>
  bool any(std::uint64_t key, F&& f) const {
    const std::size_t slot = find_slot(key);
    for (std::uint32_t i = heads_[slot]; i != kNone; i = next_[i])
      if (f(i)) return true;
    return false;
  }

 private:
  static std::uint64_t normal(std::uint64_t key) { return key == 0 ? 1 : key; }
  std::size_t find_slot(std::uint64_t key) const {
    const std::uint64_t k = normal(key);
    std::size_t slot = static_cast<std::size_t>(k ^ (k >> 31)) & mask_;
    while (keys_[slot] != 0 && keys_[slot] != k) slot = (slot + 1) & mask_;
    return slot;
  }

  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> heads_;
  std::vector<std::uint8_t> counts_;
  std::vector<std::uint32_t> next_;
  std::size_t mask_ = 0;
};

}  // namespace

void keep_seen_chars(Page& page, const Inking& inking) {
  const std::size_t n = page.chars.size();
  if (n == 0) return;
  const auto ink_of = [&](std::size_t i) {
    return i < inking.inks.size() ? inking.inks[i] : Ink::shown;
  };
  bool any_hidden_ink = false;
  for (std::size_t i = 0; i < n && !any_hidden_ink; ++i) any_hidden_ink = ink_of(i) != Ink::shown;
  bool any_cover = false;
  for (const PaintedArea& a : inking.areas) any_cover = any_cover || a.cover;
  if (!any_hidden_ink && !any_cover) return;

  const AreaGrid grid(inking.areas, page.width, page.height);
  std::vector<char> seen(n, 0);
  std::size_t seen_text = 0;
  bool invisible_text = false;
  for (std::size_t i = 0; i < n; ++i) {
    const Char& c = page.chars[i];
    const double cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2;
    const Ink ink = ink_of(i);
    bool shows = ink == Ink::shown;
    if (ink == Ink::white) {
      // Seen where something painted before it is not white; the page is.
      shows = grid.any_near(cx, cy, [&](const PaintedArea& a) {
        return a.backdrop && a.after_chars <= i && contains(a, cx, cy);
      });
    }
    if (shows && any_cover && finite_box(c)) {
      shows = !grid.any_near(cx, cy, [&](const PaintedArea& a) {
        return a.cover && a.after_chars > i && covers(a, c);
      });
    }
    seen[i] = shows ? 1 : 0;
    if (shows && !blank(c.text)) ++seen_text;
    if (ink == Ink::invisible && !blank(c.text)) invisible_text = true;
  }
  // A searchable scan: the image is what is printed, and the invisible text
  // laid over it is its reading, the only one the page has.
  if (seen_text == 0 && invisible_text && inking.page_image) {
    for (std::size_t i = 0; i < n; ++i)
      if (ink_of(i) == Ink::invisible) seen[i] = 1;
    page.text_from_scan_layer = true;
  }
  const std::size_t before = page.chars.size();
  keep_flagged(page, seen);
  page.hidden_chars += before - page.chars.size();
}

std::size_t merge_overdrawn_chars(Page& page) {
  const std::size_t n = page.chars.size();
  if (n < 2) return 0;
  // Two copies lie within 0.15 of the smaller size of each other (lines set
  // closer than their glyphs' size are no copies), their sizes
  // within 15%. A character is indexed by its text, its size's octave and a
  // cell of its octave twice as wide as the farthest copy can lie: a copy is
  // in the character's cell or the one beside on its nearer side, in its
  // own octave or (near an octave's edge) the next one.
  const auto cell_size = [](int octave) { return 0.3 * std::ldexp(1.0, octave + 1); };
  const auto cells_near = [](double v, double cell, long long out[2]) {
    const double at = std::clamp(v / cell, -1e15, 1e15);
    const double whole = std::floor(at);
    out[0] = static_cast<long long>(whole);
    out[1] = out[0] + (at - whole < 0.5 ? -1 : 1);
  };
  const auto key_of = [](std::size_t text_hash, int octave, long long ix, long long iy) {
    std::uint64_t h = text_hash;
    for (std::uint64_t v : {static_cast<std::uint64_t>(octave), static_cast<std::uint64_t>(ix),
                            static_cast<std::uint64_t>(iy)})
      h = (h ^ v) * 0x100000001b3ULL + (h >> 29);
    return h;
  };
  const auto same = [](const Char& a, const Char& b) {
    if (a.text != b.text) return false;
    const double sa = a.size, sb = b.size;
    if (!(std::fabs(sa - sb) <= 0.15 * std::max(sa, sb))) return false;
    const double wa = a.x1 - a.x0, wb = b.x1 - b.x0;
    const double tx = 0.15 * std::min({wa, wb, std::min(sa, sb)});
    const double ty = 0.15 * std::min(sa, sb);
    return std::fabs((a.x0 + a.x1) / 2 - (b.x0 + b.x1) / 2) <= tx &&
           std::fabs((a.y0 + a.y1) / 2 - (b.y0 + b.y1) / 2) <= ty;
  };

  // More characters than an index entry can name are left as they are (a
  // page holds far fewer: the PDF layer's object cap).
  if (n >= KeyIndex::kNone) return 0;
  KeyIndex kept_at(n);
  std::vector<char> keep(n, 1);
  std::size_t dropped = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Char& c = page.chars[i];
    // White space prints nothing: runs of it at one place stay as the file
    // gives them (the line's text keeps them).
    if (!finite_box(c) || !(c.size > 0) || !std::isfinite(c.size) || blank(c.text)) continue;
    const double octaves = std::clamp(std::log2(c.size), -200.0, 200.0);
    const int octave = static_cast<int>(std::floor(octaves));
    const double within = octaves - octave;
    const int other_octave = within < 0.25 ? octave - 1 : within > 0.75 ? octave + 1 : octave;
    const std::size_t text_hash = std::hash<std::string_view>{}(c.text);
    const double cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2;
    bool copy = false;
    long long own_x = 0, own_y = 0;  // the character's cell in its own octave
    for (int pass = 0; pass < 2 && !copy; ++pass) {
      if (pass == 1 && other_octave == octave) break;
      const int k = pass == 0 ? octave : other_octave;
      const double cell = cell_size(k);
      long long xs[2], ys[2];
      cells_near(cx, cell, xs);
      cells_near(cy, cell, ys);
      if (pass == 0) {
        own_x = xs[0];
        own_y = ys[0];
      }
      for (long long ix : xs)
        for (long long iy : ys) {
          if (copy) break;
          copy = kept_at.any(key_of(text_hash, k, ix, iy),
                             [&](std::uint32_t j) { return same(page.chars[j], c); });
        }
    }
    if (copy) {
      keep[i] = 0;
      ++dropped;
      continue;
    }
    // A hostile page may crowd one cell with like characters that are no
    // copies (glyphs without width a hair apart): a full cell takes no more.
    kept_at.add(key_of(text_hash, octave, own_x, own_y), static_cast<std::uint32_t>(i));
  }
  if (dropped > 0) keep_flagged(page, keep);
  return dropped;
}

void settle_text(Page& page, const Inking& inking) {
  keep_seen_chars(page, inking);
  merge_overdrawn_chars(page);
}

}  // namespace fapiao::page
