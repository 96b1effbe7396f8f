// MuPDF computes in single precision. A coordinate becomes the double that
// its shortest decimal text denotes, so that exact comparisons further on see
// the value a reader of the file's numbers would (0.1f becomes 0.1, not
// 0.100000001490116).
#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace fapiao::pdf::detail {

// Through the text itself: shortest round-trip digits, then read back.
inline double to_double_via_text(float value) {
  if (!std::isfinite(value)) return 0.0;
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return static_cast<double>(value);
  double out = 0;
  std::from_chars(buf, end, out);
  return out;
}

// The same value without the text, for the coordinates of every glyph and
// path (printing and reading a float per coordinate was a tenth of the time
// spent on a page).
//
// For 1e-6 <= |value| < 2^24 the shortest text has as few decimals k as
// possible, and among the numbers with k decimals that read back as `value`
// it is the nearest to it: c / 10^k for c = round(value * 10^k), or else the
// integer on the other side of value * 10^k. c and 10^k are exact doubles,
// so the quotient is the double that the text reads as. What this cannot
// settle with certainty (value halfway between two candidates, a candidate
// exactly halfway between two floats, other magnitudes) goes through the text.
inline double to_double(float value) {
  if (!std::isfinite(value)) return 0.0;
  const float magnitude = std::fabs(value);
  if (!(magnitude >= 1e-6f && magnitude < 16777216.0f)) return to_double_via_text(value);
  const double v = value;
  // Half the gaps to the neighbouring floats away from and towards zero (the
  // latter is half as wide at a power of two).
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const double m = magnitude;
  const double half_away = (static_cast<double>(std::bit_cast<float>(bits + 1)) - m) / 2;
  const double half_towards = (m - static_cast<double>(std::bit_cast<float>(bits - 1))) / 2;
  const double half_max = half_away > half_towards ? half_away : half_towards;
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  for (double p : kPow10) {
    const double scaled = v * p;
    if (std::fabs(scaled) >= 0x1p52) break;
    // Rounded to an integer (|scaled| < 2^52, so adding 2^52 drops the fraction).
    const double shift = std::copysign(0x1p52, scaled);
    const double nearest = (scaled + shift) - shift;
    const double err = std::fabs(scaled - nearest);
    const double slack = std::fabs(scaled) * 0x1p-50;  // covers the rounding of `scaled`
    // No number with k decimals is near enough to read back as `value`.
    if (err > half_max * p + slack) continue;
    const double other = nearest + (scaled > nearest ? 1 : -1);
    for (double c : {nearest, other}) {
      const double candidate = c / p;
      const double off = candidate - v;  // exact: the two are within a float gap
      if (std::fabs(off) == (((off > 0) == (v > 0)) ? half_away : half_towards)) {
        return to_double_via_text(value);
      }
      if (static_cast<float>(candidate) != value) continue;
      if (c == nearest && std::fabs(err - 0.5) <= slack) return to_double_via_text(value);
      return candidate;
    }
  }
  return to_double_via_text(value);
}

// to_double with a memory of recent values: the glyphs of a line share their
// top and bottom, and the rules of a table share their coordinates.
class FloatToDouble {
 public:
  double operator()(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    Slot& slot = slots_[(bits * 2654435761u) >> (32 - kBits)];
    if (!slot.filled || slot.bits != bits) slot = {bits, true, to_double(value)};
    return slot.value;
  }

 private:
  static constexpr int kBits = 8;
  struct Slot {
    std::uint32_t bits = 0;
    bool filled = false;
    double value = 0;
  };
  std::array<Slot, 1 << kBits> slots_{};
};

}  // namespace fapiao::pdf::detail
