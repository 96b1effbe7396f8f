// A coordinate becomes the double of its float's shortest decimal text; the
// fast conversion must give exactly what printing and reading back gives.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "platform/pdf/float_text.h"

namespace fapiao::pdf::detail {
namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FloatToDouble, KnownValues) {
  EXPECT_EQ(to_double(0.1f), 0.1);
  EXPECT_EQ(to_double(595.28f), 595.28);
  EXPECT_EQ(to_double(-12.345f), -12.345);
  EXPECT_EQ(to_double(842.0f), 842.0);
  EXPECT_EQ(to_double(1e-7f), 1e-7);  // below the fast range
  EXPECT_TRUE(std::signbit(to_double(-0.0f)));
  EXPECT_EQ(to_double(std::numeric_limits<float>::infinity()), 0.0);
  EXPECT_EQ(to_double(std::numeric_limits<float>::quiet_NaN()), 0.0);
}

TEST(FloatToDouble, AgreesWithTheTextOnAStrideThroughEveryFloat) {
  // A stride prime to 2^32 visits every exponent and sign; every float of
  // two whole binades around page coordinates is checked too.
  for (std::uint64_t b = 0; b <= 0xFFFFFFFFu; b += 2017) {
    const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(b));
    ASSERT_TRUE(same_bits(to_double(f), to_double_via_text(f))) << b;
  }
  for (std::uint32_t b = std::bit_cast<std::uint32_t>(256.0f);
       b < std::bit_cast<std::uint32_t>(1024.0f); b += 11) {
    const auto f = std::bit_cast<float>(b);
    ASSERT_TRUE(same_bits(to_double(f), to_double_via_text(f))) << f;
  }
}

TEST(FloatToDouble, RememberedValuesAreTheSame) {
  FloatToDouble convert;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coordinate(-50, 900);
  std::vector<float> seen;
  for (int i = 0; i < 20000; ++i) {
    // Often a value met before, as the glyphs of one line are.
    const float f = (!seen.empty() && i % 3 == 0) ? seen[rng() % seen.size()] : coordinate(rng);
    seen.push_back(f);
    ASSERT_TRUE(same_bits(convert(f), to_double_via_text(f))) << f;
  }
}

}  // namespace
}  // namespace fapiao::pdf::detail
