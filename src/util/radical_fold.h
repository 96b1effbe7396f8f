// Kangxi radicals (U+2F00..U+2FD5) and the CJK radicals supplement
// (U+2E80..U+2EFF) look like ordinary ideographs, and some PDF and OFD
// writers put them in place of those in labels and titles (电⼦发票). Folding
// them back lets the rules match the printed words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fapiao {

// The unified ideograph a radical stands for; any other code point unchanged.
char32_t fold_radical(char32_t cp);
// Every radical of a UTF-8 text folded (invalid bytes become U+FFFD).
std::string fold_radicals(std::string_view utf8);

namespace detail {
struct RadicalFold {
  char32_t radical;
  char32_t ideograph;
};
// Sorted by radical; generated from Unicode's data (radical_fold_table.cpp).
extern const RadicalFold kRadicalFolds[];
extern const std::size_t kRadicalFoldCount;
}  // namespace detail

}  // namespace fapiao
