/*
 * Tests parse_amount_words, which turns an amount in Chinese capital numerals into whole cents, or
 * gives no value when the wording is not a complete amount.
 */
#include "report/amount_words.h"

#include <gtest/gtest.h>

namespace fapiao {
namespace {

struct Wording {
  const char* words;
  long long cents;
};

TEST(AmountWords, ReadsTheWordingsInvoicesPrint) {
  // 壹佰零捌圆壹角 is 108 yuan and 1 jiao, so 10800 + 10 = 10810 cents. In 壹亿贰仟万 the 2000 counts
  // ten-thousands: 100,000,000 + 20,000,000 yuan. A leading 拾 without a digit means ten.
  const Wording cases[] = {
      // As printed on real invoices.
      {"伍拾叁圆肆角", 5340},
      {"贰拾柒圆整", 2700},
      {"柒佰伍拾陆元陆角叁分", 75663},
      {"壹佰玖拾元零壹角玖分", 19019},
      {"陆元叁角玖分", 639},
      {"壹佰元零贰角伍分", 10025},
      {"叁拾捌元零叁分", 3803},
      {"壹拾柒元叁角肆分", 1734},
      {"贰仟叁佰柒拾陆圆整", 237600},
      {"壹佰零捌圆壹角", 10810},
      {"壹佰零肆圆壹角贰分", 10412},
      {"壹仟壹佰贰拾元整", 112000},
      {"叁佰圆整", 30000},
      {"壹仟贰佰叁拾肆圆伍角陆分", 123456},
      // Marks, spaces, 正 for 整, places above a thousand.
      {"⊗叁佰圆整", 30000},
      {"ⓧ壹万玖仟玖佰柒拾贰元叁角伍分", 1997235},
      {"ⓧ肆仟伍佰玖拾捌元零玖分", 459809},
      {" 叁 佰 圆 正 ", 30000},
      {"拾伍圆整", 1500},
      {"壹拾万圆整", 10000000},
      {"壹万零伍佰圆整", 1050000},
      {"壹仟万圆整", 1000000000},
      {"壹亿贰仟万圆整", 12000000000},
      {"伍角", 50},
      {"伍角整", 50},
      {"零圆整", 0},
      {"玖分", 9},
      // Negative (red-letter) invoices.
      {"负壹佰圆整", -10000},
      {"⊗负壹佰零捌圆壹角", -10810},
      {"(负数)贰拾柒圆整", -2700},
      {"（负数）伍拾叁圆肆角", -5340},
  };
  for (const auto& c : cases) {
    const auto cents = parse_amount_words(c.words);
    ASSERT_TRUE(cents.has_value()) << c.words;
    EXPECT_EQ(*cents, c.cents) << c.words;
  }
}

TEST(AmountWords, RefusesWhatIsNoAmount) {
  // Refused are digits in a row without a unit, repeated or rising units, 佰 or 万 without a digit
  // before it, and jiao after fen.
  const char* cases[] = {
      "",       "整",         "圆整",         "叁佰",  // no yuan, jiao or fen
      "壹贰圆", "佰圆整",     "壹佰佰圆",     "壹拾佰圆",
      "壹圆贰", "壹圆分",     "壹圆贰分叁角", "壹圆贰角贰角",
      "53.40",  "叁佰圆整整", "叁佰美元",     "万圆整",
  };
  for (const char* words : cases) EXPECT_FALSE(parse_amount_words(words).has_value()) << words;
}

}  // namespace
}  // namespace fapiao
