#include "readers/classic_pdf/table/geometry.h"

#include <cmath>

namespace fapiao {

bool Point::is_near(const Point& other) const {
  return std::fabs(x - other.x) < 10 && std::fabs(y - other.y) < 10;
}

double round_to_hundredths(double v) {
  // Beyond 2^52 hundredths every double is already a whole number of them.
  constexpr double kLimit = 4503599627370496.0;  // 2^52
  if (!std::isfinite(v)) return v;
  // Ties to even are symmetric: round the magnitude and give the sign back.
  if (std::signbit(v)) return -round_to_hundredths(-v);
  const double p = v * 100;
  if (std::fabs(p) >= kLimit) return v;
  // v * 100 exactly equals p + e: fma gives the rounding error of the product.
  const double e = std::fma(v, 100.0, -p);
  const double f = std::floor(p);
  // The exact value lies (p - f) + e above f. p - f is exact; comparing
  // (p - f) - 0.5 with -e decides the side of the half without rounding.
  // Where (p - f) - 0.5 is inexact (p - f below 0.25) the value is far from
  // the half and the comparison still gives the right side.
  const double g = (p - f) - 0.5;
  double n = f;
  if (g > -e) {
    n = f + 1;
  } else if (g == -e) {
    n = std::fmod(f, 2.0) == 0 ? f : f + 1;
  }
  // n is a whole number below 2^53, so the quotient is the double nearest n/100.
  return n / 100.0;
}

}  // namespace fapiao
