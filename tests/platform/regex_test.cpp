#include "platform/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/error.h"

namespace fapiao {
namespace {

using Strings = std::vector<std::string>;

struct SearchCase {
  const char* pattern;
  const char* text;
  const char* expected;  // nullptr: no match
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.pattern << " on " << c.text; }

class RegexSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(RegexSearch, GivesTheWholeLeftmostMatch) {
  const auto& c = GetParam();
  const auto match = Regex(c.pattern).search(c.text);
  if (c.expected == nullptr) {
    EXPECT_FALSE(match.has_value()) << *match;
  } else {
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(*match, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Semantics, RegexSearch,
    testing::Values(
        // "." stops at the line feed only: a carriage return or U+2028 is a
        // character like any other.
        SearchCase{"甲(.*)", "x甲ab\ncd", "甲ab"},
        SearchCase{"甲(.*)", "甲a\rb\u2028c\nd", "甲a\rb\u2028c"},
        SearchCase{"a.b", "a\nb", nullptr},
        // Greedy by default, lazy when asked.
        SearchCase{"a(.*)b", "a1b2b3", "a1b2b"}, SearchCase{"a(.*?)b", "a1b2b3", "a1b"},
        // "\s" is the tool's white space list, the line feed included...
        SearchCase{"x\\s+y", "x \t\n\u3000\u00A0\u2028\u205Fy", "x \t\n\u3000\u00A0\u2028\u205Fy"},
        SearchCase{"x[\\s]y", "x\u3000y", "x\u3000y"},
        // ...and nothing else: not the zero-width space, not U+180E.
        SearchCase{"x\\s*y", "x\u200By", nullptr}, SearchCase{"x\\s*y", "x\u180Ey", nullptr},
        // "\u4E00-\u9FA5" and "一-龥" are the same range of code points.
        SearchCase{"[\\u4E00-\\u9FA5]+", "a一龥龦", "一龥"},
        SearchCase{"[一-龥()]+", "a甲(乙)龦", "甲(乙)"},
        // Counts are code points, not bytes.
        SearchCase{"^.{3}$", "甲乙丙", "甲乙丙"}, SearchCase{"[0-9]{3,}", "12甲345", "345"},
        // Without UCP, \d and \w stay ASCII; nothing the rules use depends
        // on it, but a full-width digit must not sneak into [0-9].
        SearchCase{"[0-9]+", "１２3", "3"}));

TEST(Regex, FindAllIsNonOverlappingLeftToRight) {
  const Regex run("[0-9/+*<>-]{21,28}");
  EXPECT_EQ(run.find_all(std::string(50, '7')),
            (Strings{std::string(28, '7'), std::string(22, '7')}));
  EXPECT_EQ(run.find_all(std::string(60, '7')),
            (Strings{std::string(28, '7'), std::string(28, '7')}));
  EXPECT_EQ(Regex("a+").find_all("aa b a"), (Strings{"aa", "a"}));
  EXPECT_TRUE(Regex("z").find_all("abc").empty());
}

TEST(Regex, FindAllStepsPastEmptyMatches) {
  EXPECT_EQ(Regex("a*").find_all("baa"), (Strings{"", "aa", ""}));
  EXPECT_EQ(Regex("x*").find_all("甲乙"), (Strings{"", "", ""}));
}

TEST(Regex, InvalidUtf8IsReadAsReplacementCharacters) {
  EXPECT_EQ(Regex("a.b").search("a\xFF"
                                "b"),
            "a\uFFFDb");
  EXPECT_EQ(Regex(".").find_all("\xC3"), (Strings{"\uFFFD"}));
}

TEST(Regex, PathologicalBacktrackingStopsInsteadOfHanging) {
  const Regex re("(a|aa)+z?q?[^a]");
  try {
    re.search(std::string(60, 'a'));
    FAIL() << "expected a StopError";
  } catch (const StopError& e) {
    EXPECT_EQ(e.step(), "匹配正则表达式");
  }
}

TEST(Regex, BadPatternIsAStop) { EXPECT_THROW(Regex("(unclosed"), StopError); }

TEST(Regex, TranslationSpellsOutWhiteSpaceAndCodePoints) {
  const std::string ws = translate_pattern("\\s");
  EXPECT_EQ(ws.front(), '[');
  EXPECT_NE(ws.find("\\x{3000}"), std::string::npos);
  EXPECT_EQ(translate_pattern("[\\u4E00-\\u9FA5 ]"), "[\\x{4E00}-\\x{9FA5} ]");
  EXPECT_EQ(translate_pattern("a\\nb\\\\s"), "a\\nb\\\\s");
}

}  // namespace
}  // namespace fapiao
