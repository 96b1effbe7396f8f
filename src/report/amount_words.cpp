#include "report/amount_words.h"

#include <string>

#include "util/text.h"

namespace fapiao {

namespace {

// Printed before the words so that nothing can be written in front of them.
constexpr std::u32string_view kMarks = U"⊗ⓧⓍ×";
constexpr long long kTooLarge = 10'000'000'000'000LL;  // far above any invoice, below overflow

int digit_of(char32_t c) {
  static constexpr std::u32string_view kDigits = U"零壹贰叁肆伍陆柒捌玖";
  const auto at = kDigits.find(c);
  return at == std::u32string_view::npos ? -1 : static_cast<int>(at);
}

int small_unit(char32_t c) {
  switch (c) {
    case U'拾':
      return 10;
    case U'佰':
      return 100;
    case U'仟':
      return 1000;
    default:
      return 0;
  }
}

// The whole yuan: place values below 万 within a section, sections of 万 and 亿.
std::optional<long long> read_yuan(std::u32string_view s) {
  long long total = 0;
  long long section = 0;
  int pending = -1;       // a digit waiting for its place value
  int last_unit = 10000;  // place values fall within a section
  bool after_zero = false;
  bool any = false;
  for (char32_t c : s) {
    any = true;
    if (const int d = digit_of(c); d >= 0) {
      if (pending > 0) return std::nullopt;  // two digits without a place between
      if (d == 0) {
        after_zero = true;
        continue;
      }
      pending = d;
      continue;
    }
    if (const int unit = small_unit(c); unit > 0) {
      if (unit >= last_unit) return std::nullopt;
      long long n = pending;
      if (pending < 0) {
        // 拾伍 is 15: a bare ten opens a section.
        if (unit != 10 || section != 0 || after_zero) return std::nullopt;
        n = 1;
      }
      section += n * unit;
      pending = -1;
      last_unit = unit;
      after_zero = false;
      continue;
    }
    if (c == U'万' || c == U'亿') {
      section += pending > 0 ? pending : 0;
      if (section == 0) return std::nullopt;
      total = c == U'万' ? total + section * 10000 : (total + section) * 100000000;
      if (total >= kTooLarge) return std::nullopt;
      section = 0;
      pending = -1;
      last_unit = 10000;
      after_zero = false;
      continue;
    }
    return std::nullopt;
  }
  if (!any) return std::nullopt;
  total += section + (pending > 0 ? pending : 0);
  return total < kTooLarge ? std::optional<long long>(total) : std::nullopt;
}

// What follows the yuan: [零] [digit 角] [零] [digit 分].
std::optional<long long> read_fraction(std::u32string_view s) {
  long long cents = 0;
  int pending = -1;
  bool jiao = false;
  bool fen = false;
  for (char32_t c : s) {
    if (const int d = digit_of(c); d >= 0) {
      if (pending >= 0) return std::nullopt;
      if (d > 0) pending = d;
      continue;
    }
    if (pending < 0) return std::nullopt;
    if (c == U'角' && !jiao && !fen) {
      cents += pending * 10;
      jiao = true;
    } else if (c == U'分' && !fen) {
      cents += pending;
      fen = true;
    } else {
      return std::nullopt;
    }
    pending = -1;
  }
  if (pending >= 0) return std::nullopt;
  return cents;
}

}  // namespace

std::optional<long long> parse_amount_words(std::string_view words) {
  std::u32string s;
  for (char32_t c : to_u32(words))
    if (!is_white_space(c) && kMarks.find(c) == std::u32string_view::npos) s += c;
  bool negative = false;
  for (std::u32string_view mark : {U"(负数)", U"（负数）", U"负"}) {
    if (s.starts_with(mark)) {
      s.erase(0, mark.size());
      negative = true;
      break;
    }
  }
  if (!s.empty() && (s.back() == U'整' || s.back() == U'正')) s.pop_back();
  if (s.empty()) return std::nullopt;

  const auto yuan_at = s.find_first_of(U"圆元");
  long long cents = 0;
  std::u32string_view rest = s;
  if (yuan_at != std::u32string::npos) {
    const auto yuan = read_yuan(std::u32string_view(s).substr(0, yuan_at));
    if (!yuan) return std::nullopt;
    cents = *yuan * 100;
    rest = std::u32string_view(s).substr(yuan_at + 1);
  } else if (s.find_first_of(U"角分") == std::u32string::npos) {
    return std::nullopt;  // neither yuan nor cents: not an amount
  }
  const auto fraction = read_fraction(rest);
  if (!fraction) return std::nullopt;
  cents += *fraction;
  return negative ? -cents : cents;
}

}  // namespace fapiao
