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

// A name or a detail from a file cannot move the cursor, retitle the
// terminal or break its line: control bytes are shown escaped.
TEST(Console, StopMessageEscapesControlBytesOfNamesAndDetails) {
  const StopError error("读取文件", "编码 \x1b[2J\x07坏", "dir/a\x1b]0;owned\x07\nb\xc2\x9b.pdf");
  const std::string m = stop_message(error);
  for (unsigned char c : m) EXPECT_TRUE(c >= 0x20 || c == '\n') << int(c);
  EXPECT_EQ(m.find("\xc2\x9b"), std::string::npos);  // C1 CSI
  EXPECT_NE(m.find("文件：dir/a\\x1B]0;owned\\x07\\x0Ab\\x9B.pdf\n"), std::string::npos) << m;
  EXPECT_NE(m.find("原因：编码 \\x1B[2J\\x07坏\n"), std::string::npos) << m;
  EXPECT_EQ(std::count(m.begin(), m.end(), '\n'), 5);
}

}  // namespace
}  // namespace fapiao
