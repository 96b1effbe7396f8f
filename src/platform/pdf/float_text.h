// MuPDF computes in single precision. A coordinate becomes the double that
// its shortest decimal text denotes, so that exact comparisons further on see
// the value a reader of the file's numbers would (0.1f becomes 0.1, not
// 0.100000001490116).
#pragma once

#include <charconv>
#include <cmath>

namespace fapiao::pdf::detail {

inline double to_double(float value) {
  if (!std::isfinite(value)) return 0.0;
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return static_cast<double>(value);
  double out = 0;
  std::from_chars(buf, end, out);
  return out;
}

}  // namespace fapiao::pdf::detail
