/*
 * Tables of cases for the helpers that bring rates, dates and amounts printed on an invoice into
 * one form. Each test loops over its table and streams the input, so that a failure names its row.
 * Input that doesn't convert comes back as text from the rate and date helpers, as an empty string
 * from plain_amount and as no value from signed_amount_at.
 */
#include "util/printed.h"

#include <gtest/gtest.h>

#include "util/text.h"

namespace fapiao {
namespace {

// The readers of the railway ticket and of the fully digital XML once had a
// converter each; these cases hold what they disagreed on (white space, a
// sign, words) to the one answer.
TEST(RatePercent, FractionsBecomePercentagesAnythingElseStaysAsWritten) {
  // Trailing zeros go after the shift by two places: "0.0900" gives "9%". Outer blanks go even
  // when nothing is converted, as in " 9% ".
  const std::pair<const char*, const char*> cases[] = {
      {"0.13", "13%"},   {"0.06", "6%"},     {"0.130", "13%"},
      {"0.015", "1.5%"}, {"0.135", "13.5%"}, {"0.0900", "9%"},
      {"0", "0%"},       {"0.00", "0%"},     {"1", "100%"},
      {"0.5", "50%"},    {" 0.09 ", "9%"},   {"13%", "13%"},
      {" 9% ", "9%"},    {"", ""},           {"  ", ""},
      {"*", "*"},        {"免税", "免税"},   {"不征税", "不征税"},
      {"abc", "abc"},    {"-0.09", "-0.09"}, {"0.1.3", "0.1.3"},
      {".13", ".13"},    {"1.", "1."},       {"０.13", "０.13"},
  };
  for (const auto& [rate, shown] : cases) EXPECT_EQ(rate_percent(rate), shown) << rate;
}

TEST(PrintedDate, IsoDaysBecomeTheInvoicesFormOthersStay) {
  // A time is dropped only after a blank or a "T"; any other tail, as in "2026-05-05x", keeps the
  // whole text.
  const std::pair<const char*, const char*> cases[] = {
      {"2026-05-05", "2026年05月05日"},
      {"2026-05-05 19:56:11", "2026年05月05日"},
      {"2026-05-05T19:56:11", "2026年05月05日"},
      {"2026-05-05x", "2026-05-05x"},
      {"2026/05/05", "2026/05/05"},
      {"2026-5-5", "2026-5-5"},
      {"20260505", "20260505"},
      {"2026年05月05日", "2026年05月05日"},
      {"", ""},
  };
  for (const auto& [date, shown] : cases) EXPECT_EQ(printed_date(date), shown) << date;
}

TEST(PlainNumber, OnlyDigitsWithAnOptionalSignAndFraction) {
  for (const char* yes : {"0", "-13.42", "26.5339805825243", "100"}) {
    EXPECT_TRUE(is_plain_number(std::string_view(yes))) << yes;
    // The UTF-32 overload must agree: a full-width "１" is three bytes above but one code point
    // here.
    EXPECT_TRUE(is_plain_number(to_u32(yes))) << yes;
  }
  for (const char* no : {"", "-", "--1", "1.", ".5", "1.2.3", "¥1", "1e5", "１", "+1", " 1"}) {
    EXPECT_FALSE(is_plain_number(std::string_view(no))) << no;
    EXPECT_FALSE(is_plain_number(to_u32(no))) << no;
  }
}

TEST(PlainAmount, PlainNumbersOrStars) {
  struct Case {
    const char* printed;
    bool stars;
    const char* expected;
  };
  // A thousands comma rejects the whole amount instead of being dropped. Stars count only when the
  // flag allows them, and full-width ones come back as ASCII.
  const Case cases[] = {
      {"¥4197.17", false, "4197.17"},
      {"¥ 1470.00", false, "1470.00"},
      {"￥-13.42", false, "-13.42"},
      {" 264 ", false, "264"},
      {"1,130.00", false, ""},
      {"12.", false, ""},
      {".5", false, ""},
      {"--1", false, ""},
      {"***", true, "***"},
      {"＊＊＊", true, "***"},
      {"***", false, ""},
      {"壹佰圆整", false, ""},
      {"", false, ""},
      {"1e5", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(plain_amount(c.printed, c.stars), c.expected) << c.printed;
}

// Red-letter amounts: the minus before or after the yen sign, or set apart.
TEST(SignedAmountAt, OneSignBeforeOrAfterTheYenSign) {
  struct Case {
    std::u32string_view text;
    std::size_t pos;
    std::optional<std::string> plain;
    // Index in code points just past the last digit, counted from the start of the text, not from
    // pos: 9 for "合计 ¥47.26 ¥6.14" read at 2.
    std::size_t end;
  };
  const Case cases[] = {
      {U"-100.00", 0, "-100.00", 7},     {U"¥-100.00", 0, "-100.00", 8},
      {U"-¥100.00", 0, "-100.00", 8},    {U"￥ - 100.00 ", 0, "-100.00", 10},
      {U"- ¥ 100.00", 0, "-100.00", 10}, {U"合计 ¥47.26 ¥6.14", 2, "47.26", 9},
      {U"¥12. 5", 0, "12", 3},           {U"--100", 0, std::nullopt, 0},
      {U"-¥-100", 0, std::nullopt, 0},   {U"¥", 0, std::nullopt, 0},
      {U"***", 0, std::nullopt, 0},      {U"", 0, std::nullopt, 0},
      {U"12", 5, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const auto got = signed_amount_at(c.text, c.pos);
    // Stops the test on a mismatch, so past the next line both optionals hold a value.
    ASSERT_EQ(got.has_value(), c.plain.has_value()) << to_utf8(c.text);
    if (!got) continue;
    EXPECT_EQ(got->plain, *c.plain) << to_utf8(c.text);
    EXPECT_EQ(got->end, c.end) << to_utf8(c.text);
  }
}

}  // namespace
}  // namespace fapiao
