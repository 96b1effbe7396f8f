#include "util/radical_fold.h"

#include <gtest/gtest.h>

namespace fapiao {
namespace {

TEST(RadicalFold, RadicalsBecomeTheirIdeographs) {
  struct Case {
    char32_t in, out;
  };
  const Case cases[] = {
      {0x2F00, U'一'},  {0x2F08, U'人'},  {0x2F24, U'大'},  {0x2F26, U'子'},
      {0x2F45, U'方'},  {0x2FA6, U'金'},  {0x2FD5, 0x9FA0},  // the last Kangxi radical
      {0x2E9F, U'母'},  {0x2EF3, 0x9F9F},                    // the supplement's two
      {0x2E80, 0x2E80},                                      // a radical without a mapping
      {U'子', U'子'},   {U'A', U'A'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fold_radical(c.in), c.out) << std::hex << static_cast<unsigned>(c.in);
  EXPECT_EQ(fold_radicals("电\u2F26发票（普通发票）纳税\u2F08"), "电子发票（普通发票）纳税人");
}

TEST(RadicalFold, TheTableCoversEveryKangxiRadical) {
  // All 214 Kangxi radicals map; the table is sorted for the binary search.
  for (char32_t cp = 0x2F00; cp <= 0x2FD5; ++cp)
    EXPECT_NE(fold_radical(cp), cp) << std::hex << static_cast<unsigned>(cp);
  for (std::size_t i = 1; i < detail::kRadicalFoldCount; ++i)
    EXPECT_LT(detail::kRadicalFolds[i - 1].radical, detail::kRadicalFolds[i].radical);
}

}  // namespace
}  // namespace fapiao
