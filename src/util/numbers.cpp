/*
 * Reads amount texts into doubles and prints doubles back as text. parse_number copies what it
 * accepts into an ASCII string, with digits of other scripts mapped and underscores dropped, and
 * only then lets strtod convert it. format_double takes the shortest digits and the exponent from
 * to_chars and places the decimal point itself.
 */
#include "util/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "util/text.h"

namespace fapiao {
namespace {

// Code points of the digit zero of every script with decimal digits (Unicode
// 14); the nine digits that follow each zero are 1 to 9.
constexpr std::array<char32_t, 66> kDigitZeros = {
    0x30,    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,
    0xC66,   0xCE6,   0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2,
    0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0};

// The distance from the script's zero is the digit's value: U+0663 is 3 above U+0660 and gives 3.
// Any code point outside the table's ranges gives -1.
int digit_value(char32_t cp) {
  for (char32_t zero : kDigitZeros)
    if (cp >= zero && cp < zero + 10) return static_cast<int>(cp - zero);
  return -1;
}

// Only `a` is lowered, so `b` must be given in lower case.
bool iequals_ascii(std::u32string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char32_t c = a[i];
    if (c >= 'A' && c <= 'Z') c += 32;
    if (c != static_cast<unsigned char>(b[i])) return false;
  }
  return true;
}

// Appends a run of digits with single underscores between digits to `out`
// (as ASCII). Returns false when the run is empty or an underscore is misplaced.
bool take_digits(std::u32string_view s, std::size_t& i, std::string& out) {
  // Leaves `i` at the first character not taken. In "1_000" the underscore is skipped and "1000"
  // appended; in "1__0" the run ends at the first underscore, and parse_number then refuses the
  // text for what is left over.
  bool any = false;
  while (i < s.size()) {
    const int d = digit_value(s[i]);
    if (d >= 0) {
      out.push_back(static_cast<char>('0' + d));
      any = true;
      ++i;
    } else if (s[i] == U'_' && any && i + 1 < s.size() && digit_value(s[i + 1]) >= 0) {
      ++i;
    } else {
      break;
    }
  }
  return any;
}

}  // namespace

std::optional<double> parse_number(std::string_view text) {
  const std::u32string u = to_u32(strip_ws(text));
  std::u32string_view s = u;
  std::string ascii;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == U'+' || s[i] == U'-')) ascii.push_back(static_cast<char>(s[i++]));
  const std::u32string_view rest = s.substr(i);
  if (iequals_ascii(rest, "inf") || iequals_ascii(rest, "infinity")) {
    const double inf = std::numeric_limits<double>::infinity();
    // At this point `ascii` holds the sign at most.
    return ascii == "-" ? -inf : inf;
  }
  if (iequals_ascii(rest, "nan")) return std::numeric_limits<double>::quiet_NaN();

  const bool int_part = take_digits(s, i, ascii);
  bool frac_part = false;
  if (i < s.size() && s[i] == U'.') {
    ascii.push_back('.');
    ++i;
    frac_part = take_digits(s, i, ascii);
  }
  // One side of the point is enough: "5." and ".5" pass, a lone "." does not.
  if (!int_part && !frac_part) return std::nullopt;
  if (i < s.size() && (s[i] == U'e' || s[i] == U'E')) {
    ascii.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == U'+' || s[i] == U'-')) ascii.push_back(static_cast<char>(s[i++]));
    // An exponent mark needs digits after it, so "1e" and "1e+" give no value.
    if (!take_digits(s, i, ascii)) return std::nullopt;
  }
  // The whole text must be used up; "12abc" stops at the "a" and gives no value.
  if (i != s.size()) return std::nullopt;
  // strtod rounds correctly and gives ±inf on overflow, as the rule wants.
  return std::strtod(ascii.c_str(), nullptr);
}

std::string format_double(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

  // Shortest round-trip digits and decimal exponent.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string sci(buf, res.ptr);
  const std::size_t e_pos = sci.find('e');
  std::string mantissa = sci.substr(0, e_pos);
  // atoi reads the signed exponent behind the "e": 47.26 comes as "4.726e+01", giving exponent 1
  // and, without the point, digits "4726".
  const int exponent = std::atoi(sci.c_str() + e_pos + 1);
  const bool negative = mantissa[0] == '-';
  if (negative) mantissa.erase(0, 1);
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits.push_back(c);

  // Built by appending only: GCC 12 warns falsely (-Wrestrict) on chains of
  // operator+ with a literal on the left.
  std::string out;
  if (negative) out.push_back('-');
  // With a single digit no point is written, so 1e16 prints as "1e+16"; the exponent has at least
  // two digits.
  if (exponent >= 16 || exponent < -4) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    char exp_buf[16];
    std::snprintf(exp_buf, sizeof exp_buf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out.append(exp_buf);
    return out;
  }
  // Exponents -1 to -4 get -exponent - 1 zeros after the point: 0.05 has digits "5" and exponent
  // -2, so one zero.
  if (exponent < 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits);
    return out;
  }
  const auto int_len = static_cast<std::size_t>(exponent) + 1;
  // The digits end before the point, so zeros fill the places: 300 has digits "3" and int_len 3,
  // giving "300" and then ".0".
  if (digits.size() <= int_len) {
    out.append(digits);
    out.append(int_len - digits.size(), '0');
    out.append(".0");
    return out;
  }
  // The point falls inside the digits: "4726" with int_len 2 becomes "47.26".
  out.append(digits, 0, int_len);
  out.push_back('.');
  out.append(digits, int_len);
  return out;
}

}  // namespace fapiao
