#include "readers/digital_pdf/fields.h"

#include <array>

#include "record/keys.h"
#include "util/note_fields.h"
#include "util/printed.h"
#include "util/text.h"

namespace fapiao::digital_pdf {

namespace {

bool is_colon(char32_t cp) { return cp == U':' || cp == U'：'; }
bool is_digit(char32_t cp) { return cp >= U'0' && cp <= U'9'; }
bool is_yen(char32_t cp) { return cp == U'¥' || cp == U'￥'; }
bool is_star(char32_t cp) { return cp == U'*' || cp == U'＊'; }

// Past `label` and an optional colon at `p`, or npos when `label` is not there.
std::size_t after_label(std::u32string_view text, std::u32string_view label, std::size_t p) {
  // The result lies past the label, so a caller can pass it back as the next start and the search
  // moves forward.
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
  // A longer run of digits passes this test but fails on the unit: in "20240年" the character after
  // four digits is 0, not 年.
  if (digits_at(text, p) < 4) return 0;
  p += 4;
  // The year's digits are already passed, so the first round checks only its unit. "2024年1月15日"
  // adds up to 4+1+1+1+2+1 = 10 code points.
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

// All or nothing: a scanned "1.2.3" becomes empty and is not cut down to a valid beginning.
std::u32string plain_or_empty(std::u32string text) {
  return is_plain_number(text) ? text : std::u32string();
}

}  // namespace

std::string invoice_number(const std::vector<TextLine>& lines) {
  for (const TextLine& line : lines) {
    for (std::size_t p = after_label(line.text, U"发票号码", 0); p != npos;
         p = after_label(line.text, U"发票号码", p)) {
      // A label without twenty digits right after it is passed over for the next one; of a longer
      // run the first twenty are taken.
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
    // A toll not yet taxed prints 不征税 for its tax.
    if (std::u32string_view(t).substr(p).starts_with(U"不征税")) {
      tokens.push_back(U"不征税");
      p += 3;
      continue;
    }
    if (is_star(t[p])) {
      std::size_t end = p;
      while (end < t.size() && is_star(t[end])) ++end;
      // Three or more stars are the tax-exempt mark; fewer, after a figure and
      // standing alone, are what the issuer printed instead of a tax.
      const bool alone = p > 0 && is_digit(t[p - 1]) && (end == t.size() || is_yen(t[end]));
      if (end - p >= 3)
        tokens.push_back(U"***");
      else if (alone)
        tokens.push_back(std::u32string(end - p, U'*'));
      p = end;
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
    const bool stars = !last.empty() && last.find_first_not_of(U'*') == std::u32string::npos;
    sums.tax = to_utf8(stars || last == U"不征税" ? last : plain_or_empty(last));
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
      // A red-letter total's sign stands before or after the "¥".
      if (auto amount = signed_amount_at(t, q + 1)) return amount->plain;
    }
  }
  return {};
}

// Takes the rest of the line after the first label, so the line should hold nothing behind the
// clerk's name. No label and no name both give the empty text.
std::string clerk_on(const TextLine& line) {
  const std::size_t p = after_label(line.text, U"开票人", 0);
  return p == npos ? std::string() : to_utf8(line.text.substr(p));
}

std::string note_text(const std::vector<TextLine>& note_lines) {
  std::string out;
  for (const TextLine& line : note_lines) out += collapse_spaces(to_utf8(line.text));
  return out;
}

void read_note_fields(const std::string& note, RecordMap& record) {
  record[keys::Payee] = note_value(note, "收款人");
  record[keys::Checker] = note_value(note, "复核人");
  record[keys::BuyerAddrTel] = note_pair(note, "购买方地址", "电话");
  record[keys::BuyerFinancialAccount] = note_pair(note, "购方开户银行", "银行账号");
  record[keys::SellerAddrTel] = note_pair(note, "销售方地址", "电话");
  record[keys::SellerFinancialAccount] = note_pair(note, "销方开户银行", "银行账号");
}

}  // namespace fapiao::digital_pdf
