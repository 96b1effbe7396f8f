/*
 * Checks money handling in whole cents: exact conversion from a double, rounding of figures that
 * were read, and sums that print like the sum of the printed figures. Where a figure gives no
 * usable cent count, the conversions return nullopt. Sums are compared through format_double, so a
 * change in its output also shows here.
 */
#include "util/money.h"

#include <gtest/gtest.h>

#include <limits>

#include "util/numbers.h"

namespace fapiao {
namespace {

TEST(Money, CentsOfPrintedFigures) {
  EXPECT_EQ(cents_of(475.62), 47562);
  EXPECT_EQ(cents_of(-2.92), -292);
  EXPECT_EQ(cents_of(100.0), 10000);
  EXPECT_EQ(cents_of(0.5), 50);
  EXPECT_EQ(cents_of(0.0), 0);
  // Not a figure to the cent.
  EXPECT_EQ(cents_of(0.001), std::nullopt);
  // This is 0.1 + 0.2 in doubles, not the double nearest to 0.30, so the exact conversion refuses
  // it while rounded_cents below gives 30.
  EXPECT_EQ(cents_of(0.30000000000000004), std::nullopt);
  EXPECT_EQ(cents_of(1e16), std::nullopt);
  EXPECT_EQ(cents_of(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(cents_of(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST(Money, SumsPrintAsTheSumOfTheFigures) {
  struct Case {
    std::vector<double> amounts;
    std::string printed;
  };
  const Case cases[] = {
      {{100.1, 218.7}, "318.8"},  // 318.79999999999995 as doubles
      {{0.1, 0.2}, "0.3"},
      {{518.43, -42.81}, "475.62"},
      {{}, "0.0"},
      // One amount finer than a cent: the plain sum.
      {{0.1, 0.2, 0.001}, "0.30100000000000005"},
  };
  for (const auto& c : cases) {
    // A new sum for each case, because one amount finer than a cent turns the whole sum into a
    // plain double sum.
    MoneySum sum;
    for (double a : c.amounts) sum.add(a);
    EXPECT_EQ(format_double(sum.value()), c.printed);
  }
  EXPECT_EQ(format_double(cents_to_double(47562)), "475.62");
}

TEST(Money, RoundedCentsOfWhatWasRead) {
  EXPECT_EQ(rounded_cents(0.30000000000000004), 30);
  EXPECT_EQ(rounded_cents(-2.925), -293);  // a half cent rounds away from zero
  EXPECT_EQ(rounded_cents(1e13), std::nullopt);
  EXPECT_EQ(rounded_cents(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
  // The text form accepts a currency sign of either width, which parse_number alone rejects.
  EXPECT_EQ(rounded_cents(std::string_view(" ￥53.40 ")), 5340);
  EXPECT_EQ(rounded_cents(std::string_view("¥ -2.92")), -292);
  EXPECT_EQ(rounded_cents(std::string_view("")), std::nullopt);
  EXPECT_EQ(rounded_cents(std::string_view("1..2")), std::nullopt);
  EXPECT_EQ(cents_text(-292), "-2.92");
  EXPECT_EQ(cents_text(30000), "300.00");
  // -5 / 100 is 0 in integers, so the minus sign cannot come from the whole part.
  EXPECT_EQ(cents_text(-5), "-0.05");
  // The smallest long long has no positive counterpart, so simply negating it would overflow.
  EXPECT_EQ(cents_text(std::numeric_limits<long long>::min()), "-92233720368547758.08");
}

}  // namespace
}  // namespace fapiao
