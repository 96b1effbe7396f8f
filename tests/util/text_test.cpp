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

TEST(TerminalSafe, ControlsInvisibleCharactersAndInvalidBytesAreEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain 发票.ofd", "plain 发票.ofd"},
      {"a\x1b[2J\x07\n", "a\\x1B[2J\\x07\\x0A"},
      {"\xc2\x9b", "\\x9B"},  // C1 CSI
      {"r\xe2\x80\xae"
       "abc",
       "r\\u202Eabc"},  // right-to-left override
      {"\xe2\x81\xa6"
       "x\xe2\x81\xa9",
       "\\u2066x\\u2069"},                         // isolates
      {"\xe2\x80\x8f\xd8\x9c", "\\u200F\\u061C"},  // RLM, Arabic letter mark
      {"z\xe2\x80\x8b\xe2\x80\x8d\xef\xbb\xbf", "z\\u200B\\u200D\\uFEFF"},
      {"\xe2\x80\xa8", "\\u2028"},
      {"bad\xfd.ofd", "bad\\xFD.ofd"},
      {"cut\xe5\x8f", "cut\\xE5\\x8F"},
      {"\xef\xbf\xbd", "\xef\xbf\xbd"},  // a U+FFFD the name holds is no invalid byte
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(terminal_safe(in), out) << out;
}

TEST(EscapeInvalidBytes, NamesDifferingInInvalidBytesStayDistinct) {
  EXPECT_EQ(escape_invalid_bytes("bad\xfd.ofd"), "bad\\xFD.ofd");
  EXPECT_EQ(escape_invalid_bytes("bad\xfe.ofd"), "bad\\xFE.ofd");
  EXPECT_EQ(escape_invalid_bytes("发票\xc0\xaf\x1b"), "发票\\xC0\\xAF\x1b");  // overlong form
  EXPECT_EQ(escape_invalid_bytes("好\xe2\x80\xae"), "好\xe2\x80\xae");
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
