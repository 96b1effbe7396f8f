#include <gtest/gtest.h>

#include "readers/classic_pdf/field_rules.h"

namespace fapiao {
namespace {

TEST(AmountInWords, TakenFromTheLabelLineOrFoundElsewhere) {
  struct Case {
    const char* txt;
    const char* words;
  };
  const Case cases[] = {
      {"合 计 ￥47.26 ￥6.14\n价税合计(大写) 伍拾叁圆肆角 (小写)￥53.40\n名 称:x", "伍拾叁圆肆角"},
      {"价税合计 (大写) ⊗叁佰零柒圆陆角肆分 (小写) ￥ 307.64", "⊗叁佰零柒圆陆角肆分"},
      {"价税合计（大写） 贰佰圆整 （小写）￥200.00", "贰佰圆整"},
      {"价税合计(大写) ⊗负壹佰圆整 (小写)￥-100.00", "⊗负壹佰圆整"},
      // The words on a line of their own, the label elsewhere.
      {"价税合计(大写)\n(小写)￥212.00\n贰佰壹拾贰圆整", "贰佰壹拾贰圆整"},
      {"价税合计 (小写)￥212.00", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(read_amount_in_words(c.txt), c.words) << c.txt;
}

}  // namespace
}  // namespace fapiao
