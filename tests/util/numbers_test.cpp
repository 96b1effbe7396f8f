/*
 * Checks both directions between text and doubles. parse_number takes the whole text as one
 * decimal number or returns no value, and format_double gives the shortest text that reads back as
 * the same double. Results are compared exactly, without a tolerance.
 */
#include "util/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fapiao {
namespace {

TEST(ParseNumber, AcceptsDecimalNumbers) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"113.00", 113.0},
      {"  113.00\t", 113.0},
      {"-100.00", -100.0},
      {"1e3", 1000.0},
      {"+.5", 0.5},
      {"5.", 5.0},
      {"1_000.5", 1000.5},
      {"1E-2", 0.01},
      {"\u3000"
       "7\u00a0",
       7.0},
      {"١٢٣", 123.0},
      {"１２.５", 12.5},
      {"1e1_0", 1e10},
  };
  for (const auto& c : cases) {
    auto v = parse_number(c.text);
    // Must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
}

TEST(ParseNumber, SpecialWords) {
  EXPECT_TRUE(std::isinf(*parse_number("inf")));
  EXPECT_LT(*parse_number("-Infinity"), 0);
  EXPECT_TRUE(std::isnan(*parse_number(" NaN ")));
}

// An underscore is allowed only between two digits: "1_000.5" parses, but "1_.5" does not.
TEST(ParseNumber, RejectsEverythingElse) {
  for (const char* text : {"", "  ", "1,130.00", "￥100.00", "***", "1__0", "_1", "1_", "1_.5",
                           "1._5", ".", "e5", "1e", "1e+", "12a", "- 1", "0x10", "infinit"}) {
    EXPECT_FALSE(parse_number(text).has_value()) << text;
  }
}

// Pairs of values mark where the exponent form starts: 9999999999999998.0 is still plain and 1e16
// is not; 0.0001 is plain and 1.5e-5 is not.
TEST(FormatDouble, ShortestRoundTripWithPoint) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {350.5, "350.5"},
      {-100.0, "-100.0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {87.08999999999999, "87.08999999999999"},
      {1e16, "1e+16"},
      {9999999999999998.0, "9999999999999998.0"},
      {1.5e-5, "1.5e-05"},
      {0.0001, "0.0001"},
      {1e-7, "1e-07"},
      {123456789012.25, "123456789012.25"},
      {-2.5e300, "-2.5e+300"},
      {INFINITY, "inf"},
      {-INFINITY, "-inf"},
      {NAN, "nan"},
  };
  // Comparing texts lets NaN share the table, though it never equals itself as a number.
  for (const auto& c : cases) EXPECT_EQ(format_double(c.value), c.text);
}

}  // namespace
}  // namespace fapiao
