#include "readers/pdf_text/page_text.h"

#include <gtest/gtest.h>

#include <string>

#include "util/error.h"
#include "util/text.h"

namespace fapiao {
namespace {

std::string spaces(std::size_t n) { return std::string(n, ' '); }

struct NormaliseCase {
  std::string raw;
  std::string expected;
};

class Normalise : public testing::TestWithParam<NormaliseCase> {};

TEST_P(Normalise, AppliesTheChainInOrder) {
  EXPECT_EQ(normalise_page_text(GetParam().raw), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Chain, Normalise,
    testing::Values(NormaliseCase{"名 称 ： 甲", "名 称:甲"}, NormaliseCase{"＊ ＊ ＊", "***"},
                    NormaliseCase{"* * * *", "****"},
                    // 33 → 17 → 9 → 5 → 3 → 2 spaces after the first five passes, one
                    // after the two later ones.
                    NormaliseCase{"a" + spaces(33) + "b", "a b"},
                    // Only seven halving passes: 200 spaces do not shrink to one.
                    NormaliseCase{"a" + spaces(200) + "b", "a" + spaces(2) + "b"},
                    NormaliseCase{"（小写）¥53.40", "(小写)￥53.40"},
                    NormaliseCase{"a\u3000\u3000b", "a b"},
                    // A colon loses one space on each side per pass, two passes each.
                    NormaliseCase{"码 :  1", "码:1"}, NormaliseCase{"x\n：\ny", "x\n:\ny"},
                    NormaliseCase{"", ""}));

TEST(PageText, PageWithoutCharactersReadsAsAnImage) {
  EXPECT_EQ(page_text(page::Page{}), kImagePageText);
}

}  // namespace
}  // namespace fapiao
