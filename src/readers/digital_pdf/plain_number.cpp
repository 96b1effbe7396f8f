/*
 * Tests whether a whole text is one plain number by measuring its digit runs: an optional minus, a
 * run, then nothing or a point and a second run.
 */
#include "readers/digital_pdf/plain_number.h"

namespace fapiao::digital_pdf {

namespace {

std::size_t digits_from(std::u32string_view text, std::size_t p) {
  std::size_t end = p;
  while (end < text.size() && text[end] >= U'0' && text[end] <= U'9') ++end;
  return end - p;
}

}  // namespace

bool is_plain_number(std::u32string_view text) {
  std::size_t p = 0;
  if (p < text.size() && text[p] == U'-') ++p;
  const std::size_t whole = digits_from(text, p);
  if (whole == 0) return false;
  p += whole;
  if (p == text.size()) return true;
  if (text[p] != U'.') return false;
  const std::size_t fraction = digits_from(text, p + 1);
  // For 12.5 this is 2 + 1 + 1 = 4, the full length; 1.2.3 stops at 3 of 5.
  return fraction > 0 && p + 1 + fraction == text.size();
}

}  // namespace fapiao::digital_pdf
