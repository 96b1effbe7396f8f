/*
 * Checks two steps of reading a fiscal receipt: is_receipt_title accepts or refuses a page by its
 * title, and labelled_value picks values out of lines of positioned characters. line_of builds
 * such lines from strings, with blanks becoming gaps.
 */
#include "readers/fiscal/face.h"

#include <gtest/gtest.h>

#include <memory>

#include "util/text.h"

namespace fapiao::fiscal {
namespace {

TEST(FiscalTitle, NonTaxRevenueAndMedicalFeeReceiptsOnly) {
  struct Case {
    const char* title;
    bool receipt;
  };
  const Case cases[] = {
      {"浙江省非税收入统一票据（电子）", true},
      {"浙江省非税收入统一票据(电子)", true},
      {"中央非税收入统一票据（电子）", true},
      {"浙江省医疗门诊收费票据（电子）", true},
      {"北京市医疗住院收费票据（电子）", true},
      {"医疗门诊收费票据（电子）", true},
      {"电子发票（普通发票）", false},
      {"车辆通行费电子票据", false},
      {"浙江省非税收入统一票据", false},
      {"浙江省医疗门诊收费票据（电子）副本", false},
      {"浙江省收费票据（电子）", false},
      {"增值税电子普通发票", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_receipt_title(c.title), c.receipt) << c.title;
}

// Lines of characters one point wide, each line's characters a gap of
// `blank` points after one another at the given height.
page::CharLine line_of(std::u32string_view text, double y) {
  // CharLine holds bare pointers, so the characters are owned here until the program ends;
  // unique_ptr keeps their addresses fixed while the vector grows.
  static std::vector<std::unique_ptr<page::Char>> kept;
  page::CharLine line{y, {}};
  double x = 10;
  for (char32_t cp : text) {
    // A blank makes no character, just a gap of 10 points; other neighbours touch.
    if (cp == U' ') {
      x += 10;
      continue;
    }
    auto c = std::make_unique<page::Char>();
    std::string s;
    append_utf8(s, cp);
    c->text = s;
    c->x0 = x;
    c->x1 = x + 9;
    c->y0 = y;
    c->y1 = y + 9;
    c->size = 9;
    x += 9;
    line.chars.push_back(c.get());
    kept.push_back(std::move(c));
  }
  return line;
}

TEST(FiscalFace, LabelledValuesUpToTheNextBlank) {
  const std::vector<page::CharLine> lines = {
      line_of(U"票据代码：33060122 票据号码：0012345678", 300),
      line_of(U"交款人统一社会信用代码：", 290),
      line_of(U"交款人：王小明 校 验 码：9f8e7d", 280),
      line_of(U"收款单位（章）：某某医院 复核人：", 270),
  };
  struct Case {
    std::u32string_view label;
    const char* value;
  };
  // 交款人 must not match the longer label on the line above its own, and 校验码 is found though printed
  // with gaps. An absent label and a label without a value both give an empty string.
  const Case cases[] = {
      {U"票据代码", "33060122"}, {U"票据号码", "0012345678"}, {U"交款人统一社会信用代码", ""},
      {U"交款人", "王小明"},     {U"校验码", "9f8e7d"},       {U"收款单位", "某某医院"},
      {U"复核人", ""},           {U"开票日期", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(labelled_value(lines, c.label), c.value) << c.value;
}

}  // namespace
}  // namespace fapiao::fiscal
