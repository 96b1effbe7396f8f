#include "util/radicals.h"

#include <gtest/gtest.h>

namespace fapiao {
namespace {

TEST(Radicals, FoldsTheRadicalsGeneratorsUseForIdeographs) {
  const std::pair<const char*, const char*> cases[] = {
      {"电⼦发票（普通发票）", "电子发票（普通发票）"},
      {"统⼀社会信用代码/纳税⼈识别号", "统一社会信用代码/纳税人识别号"},
      {"⾦ 额 价税合计（⼤写） 购买⽅", "金 额 价税合计（大写） 购买方"},
      {"\u2E9F\u2EF3", "母龟"},          // the two of the supplement with a mapping
      {"\u2E80\u2FD6", "\u2E80\u2FD6"},  // no mapping, or outside the ranges: kept
      {"abc（）", "abc（）"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(fold_radicals(in), out) << in;
}

}  // namespace
}  // namespace fapiao
