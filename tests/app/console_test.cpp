#include "app/console.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fapiao {
namespace {

TEST(Console, BannerHasSixteenLinesWithTheContactAddress) {
  const std::string b = banner();
  EXPECT_EQ(std::count(b.begin(), b.end(), '\n'), 16);
  EXPECT_NE(b.find("请提交对应的PDF文件给bugs@fapiao.example \n"), std::string::npos);
}

}  // namespace
}  // namespace fapiao
