/*
 * Rewrites stored dates, rates and amounts as an invoice prints them, and recognises plain numbers
 * by ASCII digits alone. Input that does not fit is handed back by the date and rate functions,
 * while plain_amount answers with an empty text and signed_amount_at with no value.
 */
#include "util/printed.h"

#include <algorithm>

#include "util/text.h"

namespace fapiao {

namespace {

template <typename Char>
bool is_ascii_digit(Char c) {
  return c >= Char('0') && c <= Char('9');
}

template <typename Char>
bool all_digits(std::basic_string_view<Char> text) {
  // all_of holds for an empty range, so emptiness is ruled out first.
  return !text.empty() && std::all_of(text.begin(), text.end(), is_ascii_digit<Char>);
}

template <typename Char>
bool plain_number(std::basic_string_view<Char> text) {
  if (text.starts_with(Char('-'))) text.remove_prefix(1);
  const auto point = text.find(Char('.'));
  if (point == text.npos) return all_digits(text);
  // Digits are needed on both sides, so "1." and ".5" fail; a second point lands in the fraction
  // and fails there.
  return all_digits(text.substr(0, point)) && all_digits(text.substr(point + 1));
}

}  // namespace

std::string printed_date(std::string_view iso) {
  const std::string_view day = iso.substr(0, 10);
  // The size test must come first, as the indexing after it relies on ten bytes.
  if (day.size() == 10 && day[4] == '-' && day[7] == '-' && all_digits(day.substr(0, 4)) &&
      all_digits(day.substr(5, 2)) && all_digits(day.substr(8, 2)) &&
      (iso.size() == 10 || iso[10] == ' ' || iso[10] == 'T'))
    return std::string(day.substr(0, 4)) + "年" + std::string(day.substr(5, 2)) + "月" +
           std::string(day.substr(8, 2)) + "日";
  return std::string(iso);
}

std::string rate_percent(std::string_view rate) {
  const std::string text = strip_ws(rate);
  const std::string_view t = text;
  const auto point = t.find('.');
  const std::string_view whole = t.substr(0, point);
  const std::string_view frac = point == t.npos ? std::string_view() : t.substr(point + 1);
  if (!all_digits(whole) || (point != t.npos && !all_digits(frac))) return text;
  // Two places to the left: the fraction's first two digits join the whole.
  std::string f(frac);
  // Padding gives a short fraction its two digits: 0.5 becomes "50", joined to "050" and printed
  // as 50%. For 0.015 the parts are "001" and "5", giving 1.5%.
  f.resize(std::max<std::size_t>(f.size(), 2), '0');
  std::string int_part = std::string(whole) + f.substr(0, 2);
  std::string frac_part = f.substr(2);
  // The cap at size - 1 keeps one digit when all are zeros, so a rate of 0 prints 0%.
  int_part.erase(0, std::min(int_part.find_first_not_of('0'), int_part.size() - 1));
  while (!frac_part.empty() && frac_part.back() == '0') frac_part.pop_back();
  return int_part + (frac_part.empty() ? "" : "." + frac_part) + "%";
}

bool is_plain_number(std::string_view text) { return plain_number(text); }
bool is_plain_number(std::u32string_view text) { return plain_number(text); }

std::string plain_amount(std::string_view printed, bool stars) {
  std::string text;
  for (char32_t cp : to_u32(printed))
    if (!is_white_space(cp) && cp != U'¥' && cp != U'￥') append_utf8(text, cp);
  // Blanks between digits are gone by now, so "1 234.50" passes as "1234.50"; a thousands comma
  // makes the result empty.
  if (is_plain_number(text)) return text;
  if (stars && (text == "***" || text == "＊＊＊")) return "***";
  return {};
}

std::optional<PrintedAmount> signed_amount_at(std::u32string_view text, std::size_t pos) {
  auto skip_blanks = [&](std::size_t p) {
    while (p < text.size() && is_white_space(text[p])) ++p;
    return p;
  };
  auto is_yen = [](char32_t cp) { return cp == U'¥' || cp == U'￥'; };
  bool negative = false;
  std::size_t p = skip_blanks(pos);
  if (p < text.size() && text[p] == U'-') {
    negative = true;
    p = skip_blanks(p + 1);
  }
  if (p < text.size() && is_yen(text[p])) {
    p = skip_blanks(p + 1);
    // A minus after the currency sign counts only if none came before; "-¥-100" stops at the
    // second one and gives no value.
    if (!negative && p < text.size() && text[p] == U'-') {
      negative = true;
      p = skip_blanks(p + 1);
    }
  }
  const std::size_t start = p;
  while (p < text.size() && is_ascii_digit(text[p])) ++p;
  if (p == start) return std::nullopt;
  // The point belongs to the figure only when a digit follows, so in "100." the amount ends before
  // the point.
  if (p + 1 < text.size() && text[p] == U'.' && is_ascii_digit(text[p + 1])) {
    ++p;
    while (p < text.size() && is_ascii_digit(text[p])) ++p;
  }
  std::string plain = negative ? "-" : "";
  plain += to_utf8(text.substr(start, p - start));
  return PrintedAmount{std::move(plain), p};
}

}  // namespace fapiao
