// CJK radicals that some PDF and OFD generators write in place of the
// ordinary ideograph (⼦ U+2F26 for 子): folded back, so that labels and
// titles compare as printed.
#pragma once

#include <string>
#include <string_view>

namespace fapiao {

// The unified ideograph a radical stands for; any other code point as is.
char32_t fold_radical(char32_t cp);

// Every code point of a UTF-8 text through fold_radical.
std::string fold_radicals(std::string_view utf8);

}  // namespace fapiao
