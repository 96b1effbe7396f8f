/*
 * Replaces CJK radicals with ordinary ideographs through a binary search in a sorted table, for
 * one code point or a whole UTF-8 text.
 */
#include "util/radicals.h"

#include <algorithm>
#include <array>
#include <utility>

#include "util/text.h"

namespace fapiao {

namespace {

// Sorted by the radical's code point.
constexpr std::pair<char32_t, char32_t> kRadicals[] = {
#include "util/radicals_table.inc"
};

}  // namespace

char32_t fold_radical(char32_t cp) {
  if (cp < 0x2E80 || cp > 0x2FD5) return cp;
  // The search may stop at a larger neighbour or at the end, so the key is compared again before
  // use.
  const auto* it = std::lower_bound(std::begin(kRadicals), std::end(kRadicals), cp,
                                    [](const auto& entry, char32_t v) { return entry.first < v; });
  return (it != std::end(kRadicals) && it->first == cp) ? it->second : cp;
}

std::string fold_radicals(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t cp : to_u32(utf8)) append_utf8(out, fold_radical(cp));
  return out;
}

}  // namespace fapiao
