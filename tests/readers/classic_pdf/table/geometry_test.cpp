#include "readers/classic_pdf/table/geometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

namespace fapiao {
namespace {

TEST(PointTest, SimilarOnlyWhenBothAxesDifferByLessThanTen) {
  const Point p{100, 200};
  EXPECT_TRUE(p.is_near({109.99, 209.99}));
  EXPECT_TRUE(p.is_near({90.01, 190.01}));
  EXPECT_FALSE(p.is_near({110, 200}));
  EXPECT_FALSE(p.is_near({100, 190}));
  EXPECT_FALSE(p.is_near({105, 215}));
}

struct RoundCase {
  double in;
  double out;
};

TEST(RoundToHundredthsTest, JudgesTheExactBinaryValueWithTiesToEven) {
  const RoundCase cases[] = {
      {0.125, 0.12},  // exact tie, even digit below
      {0.375, 0.38},  // exact tie, even digit above
      {0.625, 0.62},  // exact tie
      {2.675, 2.67},  // stored just below the half
      {1.005, 1.0},   // stored just below the half
      {0.135, 0.14},  // stored just above the half
      {200.83333333333334, 200.83},
      {101.5, 101.5},
      {55.333333333333336, 55.33},
      {-0.125, -0.12},
      {-2.675, -2.67},
      {0.0, 0.0},
      {0.004999, 0.0},
      {0.005, 0.01},  // stored just above the half
      {591.9703116100001, 591.97},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round_to_hundredths(c.in), c.out) << c.in;
  }
  EXPECT_TRUE(std::isnan(round_to_hundredths(NAN)));
  EXPECT_EQ(round_to_hundredths(INFINITY), INFINITY);
  EXPECT_EQ(round_to_hundredths(1e300), 1e300);
}

#if LDBL_MANT_DIG >= 64
// Where long double holds v * 100 exactly (x86-64), it gives an independent
// reading of the same rule.
TEST(RoundToHundredthsTest, AgreesWithExtendedPrecisionOnRandomCoordinates) {
  std::mt19937_64 gen(20240601);
  std::uniform_real_distribution<double> coord(0, 1000);
  std::uniform_int_distribution<long long> cents(0, 100000);
  for (int i = 0; i < 200000; ++i) {
    // Half of the values sit on or next to a half-cent, where rounding is hard.
    double v = coord(gen);
    if (i % 2 == 1)
      v = std::nextafter((static_cast<double>(cents(gen)) + 0.5) / 100, i % 4 == 1 ? 0.0 : 2000.0);
    const long double exact = static_cast<long double>(v) * 100;
    const long double n = std::nearbyintl(exact);  // default mode: ties to even
    const double expected = static_cast<double>(n) / 100.0;
    ASSERT_EQ(round_to_hundredths(v), expected) << std::hexfloat << v;
  }
}
#endif

}  // namespace
}  // namespace fapiao
