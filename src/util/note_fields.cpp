/*
 * Finds labelled values in an invoice note by scanning it as code points. Both public functions
 * decode the note to UTF-32 and hand each_labelled a callback, which gets the position just past
 * the colon and returns true to stop or false to try the next place the label occurs. UTF-32 makes
 * a full-width colon or semicolon one unit, so it is compared like its ASCII form.
 */
#include "util/note_fields.h"

#include "util/text.h"

namespace fapiao {

namespace {

constexpr std::size_t npos = std::u32string_view::npos;

bool is_colon(char32_t cp) { return cp == U':' || cp == U'：'; }
bool ends_value(char32_t cp) { return cp == U';' || cp == U'；' || is_white_space(cp); }

std::u32string_view trim(std::u32string_view text) {
  while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
  return text;
}

// Past `label` and its colon, for each place `label` is followed by one.
template <typename F>
void each_labelled(std::u32string_view text, std::u32string_view label, F&& f) {
  if (label.empty()) return;
  // The label is matched as a plain substring, so 地址 is also found inside 购买方地址. Stepping by one
  // also tries overlapping matches.
  for (std::size_t at = text.find(label); at != npos; at = text.find(label, at + 1)) {
    const std::size_t p = at + label.size();
    if (p < text.size() && is_colon(text[p]) && f(p + 1)) return;
  }
}

}  // namespace

std::string note_value(std::string_view note, std::string_view label) {
  const std::u32string text = to_u32(note);
  std::string out;
  each_labelled(text, to_u32(label), [&](std::size_t p) {
    while (p < text.size() && is_white_space(text[p])) ++p;
    std::size_t end = p;
    while (end < text.size() && !ends_value(text[end])) ++end;
    out = to_utf8(text.substr(p, end - p));
    // An empty value keeps the search going: "电话:;电话:12" gives "12".
    return !out.empty();
  });
  return out;
}

std::string note_pair(std::string_view note, std::string_view first, std::string_view second) {
  const std::u32string text = to_u32(note);
  const std::u32string second32 = to_u32(second);
  std::string out;
  each_labelled(text, to_u32(first), [&](std::size_t p) {
    const std::size_t semi = text.find_first_of(U";；", p);
    if (semi == npos) return false;
    const std::u32string_view a = trim(std::u32string_view(text).substr(p, semi - p));
    std::size_t q = semi + 1;
    while (q < text.size() && is_white_space(text[q])) ++q;
    // `q` may equal text.size() here, which compare accepts as an empty remainder.
    if (text.compare(q, second32.size(), second32) != 0) return false;
    q += second32.size();
    if (q >= text.size() || !is_colon(text[q])) return false;
    ++q;
    std::size_t end = text.find_first_of(U";；", q);
    if (end == npos) end = text.size();
    const std::u32string_view b = trim(std::u32string_view(text).substr(q, end - q));
    std::u32string joined;
    for (std::u32string_view part : {a, b}) {
      if (part.empty() || part == U"-") continue;
      if (!joined.empty()) joined += U' ';
      joined += part;
    }
    out = to_utf8(joined);
    // A pair in the right form ends the search even when both parts are blank, leaving the result
    // empty.
    return true;
  });
  return out;
}

}  // namespace fapiao
