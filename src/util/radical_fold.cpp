/*
 * Replaces radical code points by their ideographs through a binary search in the sorted table,
 * for one code point or a whole text.
 */
#include "util/radical_fold.h"

#include <algorithm>

#include "util/text.h"

namespace fapiao {

char32_t fold_radical(char32_t cp) {
  if (cp < 0x2E80 || cp > 0x2FD5) return cp;
  const detail::RadicalFold* begin = detail::kRadicalFolds;
  const detail::RadicalFold* end = begin + detail::kRadicalFoldCount;
  const auto* it = std::lower_bound(
      begin, end, cp, [](const detail::RadicalFold& f, char32_t c) { return f.radical < c; });
  // lower_bound may stop at the next larger radical or the end, so only an exact match is folded.
  return it != end && it->radical == cp ? it->ideograph : cp;
}

std::string fold_radicals(std::string_view utf8) {
  std::u32string text = to_u32(utf8);
  for (char32_t& cp : text) cp = fold_radical(cp);
  return to_utf8(text);
}

}  // namespace fapiao
