#include "util/text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace fapiao {
namespace {

// The fast validator must agree with the decoder: a text is valid exactly
// when decoding it and writing it out again gives the same bytes.
bool valid_by_decoding(const std::string& s) { return printable(s) == s; }

TEST(Utf8Validity, BoundaryForms) {
  const struct {
    const char* bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ascii, longer than eight bytes", true},
      {"\xC2\x80", true},           // U+0080
      {"\xC1\xBF", false},          // overlong U+007F
      {"\xE0\x9F\xBF", false},      // overlong U+07FF
      {"\xE0\xA0\x80", true},       // U+0800
      {"\xED\x9F\xBF", true},       // U+D7FF
      {"\xED\xA0\x80", false},      // surrogate U+D800
      {"\xEF\xBF\xBD", true},       // U+FFFD itself
      {"\xF0\x8F\xBF\xBF", false},  // overlong U+FFFF
      {"\xF0\x90\x80\x80", true},   // U+10000
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xE7\x94\xB2", true},      // 甲
      {"\xE7\x94", false},         // cut short
      {"abcdefg\xE7\x94", false},  // cut short after an ASCII run
      {"\x80", false},
      {"abcdefgh\xFF", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(valid_by_decoding(c.bytes), c.valid);
  }
}

TEST(Utf8Validity, AgreesWithTheDecoderOnRandomBytes) {
  // Bytes drawn mostly from lead and continuation ranges, so that near-valid
  // sequences of every length are common.
  std::mt19937 rng(20261215);
  const unsigned char pool[] = {'a',  ' ',  0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                                0xC2, 0xDF, 0xE0, 0xE7, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xF8, 0xFF};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof pool - 1);
  std::uniform_int_distribution<int> length(0, 24);
  for (int round = 0; round < 200000; ++round) {
    std::string s;
    for (int n = length(rng); n > 0; --n) s.push_back(static_cast<char>(pool[pick(rng)]));
    ASSERT_EQ(is_valid_utf8(s), valid_by_decoding(s)) << testing::PrintToString(s);
  }
}

TEST(WhiteSpace, CollapsedRunsAndWhiteSpaceOnly) {
  EXPECT_EQ(collapse_spaces("    收款人:李蓉蓉;    复核人:周欣铭;    "),
            "收款人:李蓉蓉; 复核人:周欣铭;");
  EXPECT_EQ(collapse_spaces("\u3000a\n\tb "), "a b");
  EXPECT_EQ(collapse_spaces("   "), "");
  for (const char* blank : {"", " ", "\u3000\t\n"})
    EXPECT_TRUE(is_white_space_only(blank)) << blank;
  for (const char* text : {"a", " a ", "\u3000x"}) EXPECT_FALSE(is_white_space_only(text)) << text;
}

}  // namespace
}  // namespace fapiao
