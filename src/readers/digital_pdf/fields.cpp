#include "readers/digital_pdf/fields.h"

#include <array>

#include "readers/digital_pdf/plain_number.h"
#include "record/keys.h"
#include "util/text.h"

namespace fapiao::digital_pdf {

namespace {

bool is_colon(char32_t cp) { return cp == U':' || cp == U'：'; }
bool is_digit(char32_t cp) { return cp >= U'0' && cp <= U'9'; }
bool is_yen(char32_t cp) { return cp == U'¥' || cp == U'￥'; }
bool is_star(char32_t cp) { return cp == U'*' || cp == U'＊'; }
bool ends_field(char32_t cp) { return cp == U';' || cp == U'；' || is_white_space(cp); }

// Past `label` and an optional colon at `p`, or npos when `label` is not there.
std::size_t after_label(std::u32string_view text, std::u32string_view label, std::size_t p) {
  p = text.find(label, p);
  if (p == npos) return npos;
  p += label.size();
  if (p < text.size() && is_colon(text[p])) ++p;
  return p;
}

std::size_t digits_at(std::u32string_view text, std::size_t p) {
  std::size_t end = p;
  while (end < text.size() && is_digit(text[end])) ++end;
  return end - p;
}

// YYYY年M月D日 (1 or 2 digits for month and day) at p; its length or 0.
std::size_t date_at(std::u32string_view text, std::size_t p) {
  const std::size_t start = p;
  if (digits_at(text, p) < 4) return 0;
  p += 4;
  for (char32_t unit : {U'年', U'月', U'日'}) {
    if (unit != U'年') {
      const std::size_t n = digits_at(text, p);
      if (n < 1) return 0;
      // \d{1,2} followed by the unit: more digits cannot be followed by it.
      if (n > 2) return 0;
      p += n;
    }
    if (p >= text.size() || text[p] != unit) return 0;
    ++p;
  }
  return p - start;
}

std::u32string plain_or_empty(std::u32string text) {
  return is_plain_number(text) ? text : std::u32string();
}

std::u32string_view trim(std::u32string_view text) {
  while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
  return text;
}

// `label`, a colon, then the value up to ; or white space.
std::string short_value(std::u32string_view note, std::u32string_view label) {
  std::size_t p = note.find(label);
  while (p != npos && (p + label.size() >= note.size() || !is_colon(note[p + label.size()])))
    p = note.find(label, p + 1);
  if (p == npos) return {};
  p += label.size() + 1;
  while (p < note.size() && is_white_space(note[p])) ++p;
  std::size_t end = p;
  while (end < note.size() && !ends_field(note[end])) ++end;
  return to_utf8(note.substr(p, end - p));
}

// "A:x; B:y;" with both parts, each part up to its ';' (or the end), white
// space around a part and a lone "-" (a blank part) dropped; parts joined by
// one space. Empty when the pair is not written so.
std::string pair_value(std::u32string_view note, std::u32string_view first,
                       std::u32string_view second) {
  for (std::size_t at = note.find(first); at != npos; at = note.find(first, at + 1)) {
    std::size_t p = at + first.size();
    if (p >= note.size() || !is_colon(note[p])) continue;
    ++p;
    std::size_t semi = note.find_first_of(U";；", p);
    if (semi == npos) continue;
    const std::u32string_view a = trim(note.substr(p, semi - p));
    std::size_t q = semi + 1;
    while (q < note.size() && is_white_space(note[q])) ++q;
    if (note.compare(q, second.size(), second) != 0) continue;
    q += second.size();
    if (q >= note.size() || !is_colon(note[q])) continue;
    ++q;
    std::size_t end = note.find_first_of(U";；", q);
    if (end == npos) end = note.size();
    const std::u32string_view b = trim(note.substr(q, end - q));
    std::u32string out;
    for (std::u32string_view part : {a, b}) {
      if (part.empty() || part == U"-") continue;
      if (!out.empty()) out += U' ';
      out += part;
    }
    return to_utf8(out);
  }
  return {};
}

}  // namespace

std::string invoice_number(const std::vector<TextLine>& lines) {
  for (const TextLine& line : lines) {
    for (std::size_t p = after_label(line.text, U"发票号码", 0); p != npos;
         p = after_label(line.text, U"发票号码", p)) {
      if (digits_at(line.text, p) >= 20) return to_utf8(line.text.substr(p, 20));
    }
  }
  return {};
}

std::string issue_date(const std::vector<TextLine>& lines) {
  for (const TextLine& line : lines) {
    for (std::size_t p = after_label(line.text, U"开票日期", 0); p != npos;
         p = after_label(line.text, U"开票日期", p)) {
      if (const std::size_t n = date_at(line.text, p)) return to_utf8(line.text.substr(p, n));
    }
  }
  return {};
}

Sums total_line_sums(const TextLine& total_line) {
  const std::u32string& t = total_line.text;
  std::vector<std::u32string> tokens;
  for (std::size_t p = 0; p < t.size();) {
    if (is_star(t[p]) && p + 2 < t.size() && is_star(t[p + 1]) && is_star(t[p + 2])) {
      tokens.push_back(U"***");
      p += 3;
      while (p < t.size() && is_star(t[p])) ++p;
      continue;
    }
    // -?[¥￥]\s*-?[\d.]+ (white space is not part of a line's text).
    std::size_t q = p;
    std::u32string sign;
    if (t[q] == U'-' && q + 1 < t.size() && is_yen(t[q + 1])) {
      sign = U"-";
      ++q;
    }
    if (!is_yen(t[q])) {
      ++p;
      continue;
    }
    ++q;
    if (sign.empty() && q < t.size() && t[q] == U'-') {
      sign = U"-";
      ++q;
    } else if (q < t.size() && t[q] == U'-') {
      ++q;  // two signs: not an amount as printed
      sign = U"?";
    }
    std::size_t end = q;
    while (end < t.size() && (is_digit(t[end]) || t[end] == U'.')) ++end;
    if (end == q) {
      p = q;
      continue;
    }
    tokens.push_back(sign + t.substr(q, end - q));
    p = end;
  }
  Sums sums;
  if (!tokens.empty()) sums.without_tax = to_utf8(plain_or_empty(tokens.front()));
  if (tokens.size() >= 2) {
    const std::u32string& last = tokens.back();
    sums.tax = to_utf8(last == U"***" ? last : plain_or_empty(last));
  }
  return sums;
}

std::string amount_in_figures(const std::vector<TextLine>& lines) {
  for (const TextLine& line : lines) {
    const std::u32string& t = line.text;
    for (std::size_t p = t.find(U"小写"); p != npos; p = t.find(U"小写", p + 2)) {
      if (p == 0 || (t[p - 1] != U'（' && t[p - 1] != U'(')) continue;
      std::size_t q = p + 2;
      if (q >= t.size() || (t[q] != U'）' && t[q] != U')')) continue;
      ++q;
      if (q < t.size() && is_yen(t[q])) ++q;
      const std::size_t start = q;
      if (q < t.size() && t[q] == U'-') ++q;
      const std::size_t whole = digits_at(t, q);
      if (whole == 0) continue;
      q += whole;
      if (q + 1 < t.size() && t[q] == U'.' && is_digit(t[q + 1])) q += 1 + digits_at(t, q + 1);
      return to_utf8(t.substr(start, q - start));
    }
  }
  return {};
}

std::string clerk_on(const TextLine& line) {
  const std::size_t p = after_label(line.text, U"开票人", 0);
  return p == npos ? std::string() : to_utf8(line.text.substr(p));
}

std::string note_text(const std::vector<TextLine>& note_lines) {
  std::string out;
  for (const TextLine& line : note_lines) {
    std::u32string text;
    bool gap = false;
    for (char32_t cp : line.text) {
      if (is_white_space(cp)) {
        gap = true;
        continue;
      }
      if (gap && !text.empty()) text += U' ';
      gap = false;
      text += cp;
    }
    out += to_utf8(text);
  }
  return out;
}

void read_note_fields(const std::string& note, RecordMap& record) {
  const std::u32string text = to_u32(note);
  record[keys::Payee] = short_value(text, U"收款人");
  record[keys::Checker] = short_value(text, U"复核人");
  record[keys::BuyerAddrTel] = pair_value(text, U"购买方地址", U"电话");
  record[keys::BuyerFinancialAccount] = pair_value(text, U"购方开户银行", U"银行账号");
  record[keys::SellerAddrTel] = pair_value(text, U"销售方地址", U"电话");
  record[keys::SellerFinancialAccount] = pair_value(text, U"销方开户银行", U"银行账号");
}

}  // namespace fapiao::digital_pdf
