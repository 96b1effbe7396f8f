#include "inspect/inspect.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace fapiao::inspect {
namespace {

// Text from a file never reaches the terminal as a control sequence: the
// page view shows it escaped, the JSON view as a JSON escape.
TEST(Inspect, ControlCharactersOfTheFileAreShownEscaped) {
  const std::string file = FAPIAO_FIXTURES "/ofd/layout_control_text.ofd";
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "json" : "view");
    std::ostringstream out, err;
    std::vector<std::string> args{file};
    if (json) args.push_back("--json");
    inspect::run(args, out, err);
    const std::string shown = out.str();
    EXPECT_EQ(shown.find("\u009b"), std::string::npos);
    // The JSON view lists the page's characters one by one.
    EXPECT_NE(shown.find(json ? "\"\\u009b\"" : "\\x9B2J某某公司"), std::string::npos) << shown;
  }
}

std::string shown_for(const std::string& file) {
  std::ostringstream out, err;
  inspect::run({file}, out, err);
  return out.str();
}

// The QR part names where the code was found and what its text says field by
// field, whichever way the record took it: from a page image, an inline
// image, a rendering of the page (modules drawn as paths) or an OFD's image
// resource.
TEST(Inspect, QrCodeShowsWhereItWasFoundAndItsFields) {
  const std::string classic =
      "内容：01,10,012001900111,51142414,47.26,20190720,65431824771847114698,8BDD,\n"
      "形式：classic（类型代码 10）\n"
      "发票代码：012001900111\n"
      "发票号码：51142414\n"
      "开票日期：20190720\n"
      "不含税金额：47.26\n"
      "校验码：65431824771847114698\n"
      "CRC：8BDD（与内容相符）\n";
  const std::string digital =
      "内容：01,32,,26427000000145891963,220.00,20260108,,b517\n"
      "形式：fully digital（类型代码 32）\n"
      "发票号码：26427000000145891963\n"
      "开票日期：20260108\n"
      "价税合计：220.00\n"
      "CRC：b517（与内容相符）\n";
  const struct {
    const char* file;
    const char* found_in;
    const std::string& fields;
  } cases[] = {
      {"qr/image.pdf", "image", classic},
      {"qr/inline.pdf", "inline image", classic},
      {"qr/vector.pdf", "render", digital},
      {"qr/png.ofd", "Doc_0/Res/qr.png", classic},
      {"qr/jbig2.ofd", "Doc_0/Res/qr.jb2", digital},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string shown = shown_for(std::string(FAPIAO_FIXTURES "/") + c.file);
    EXPECT_NE(shown.find("\n== 二维码 ==\n位置：" + std::string(c.found_in) + "\n" + c.fields),
              std::string::npos)
        << shown;
  }
}

// Without a QR code, no QR part; a file with one shows it once.
TEST(Inspect, QrPartOnlyWhereACodeWasFound) {
  EXPECT_EQ(shown_for(FAPIAO_FIXTURES "/qr/damaged_image.ofd").find("== 二维码 =="),
            std::string::npos);
  EXPECT_EQ(shown_for(FAPIAO_FIXTURES "/ofd/basic.ofd").find("== 二维码 =="), std::string::npos);
  const std::string shown = shown_for(FAPIAO_FIXTURES "/qr/image.pdf");
  const auto first = shown.find("== 二维码 ==");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(shown.find("== 二维码 ==", first + 1), std::string::npos);
}

}  // namespace
}  // namespace fapiao::inspect
