/*
 * Decodes, checks, escapes, trims and cuts UTF-8 text. Functions that classify or count characters
 * go through decode_one, which turns bytes into code points, and those that build text from code
 * points write it with append_utf8. The searching functions compare raw bytes instead.
 * is_valid_utf8 must accept exactly the sequences decode_one can decode, because printable and
 * escape_invalid_bytes return their input unchanged on its word.
 */
#include "util/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fapiao {
namespace {

// Decodes one code point at `i`; returns U+FFFD and advances one byte on an
// invalid sequence (overlong forms, surrogates and values past U+10FFFF included).
char32_t decode_one(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  // Smallest value that needs this many bytes; anything below it is an overlong form. C0 80
  // decodes to 0, under 0x80, and is refused.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the text uses up one byte only, so a trailing E4 BD yields
  // two U+FFFD.
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      // Skipping just the lead byte keeps what follows: E4 41 42 gives U+FFFD, "A", "B".
      ++i;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E5 AD 90 goes 0x5, 0x16D, 0x5B50 (子).
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

}  // namespace

// Expects a valid code point, which is what decode_one yields; neither surrogates nor values past
// U+10FFFF are checked for here.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u32string to_u32(std::string_view utf8) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is always room enough.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out.push_back(decode_one(utf8, i));
  return out;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) append_utf8(out, cp);
  return out;
}

std::size_t cp_count(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size(); ++n) decode_one(utf8, i);
  return n;
}

bool is_valid_utf8(std::string_view bytes) {
  // Called on every page text before each pattern match, so it is written
  // for speed: eight ASCII bytes at a time, then each multi-byte form with
  // the bounds that exclude overlong forms, surrogates and values past
  // U+10FFFF (the sequences decode_one turns into U+FFFD).
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t chunk = 0;
      // memcpy reads the eight bytes at whatever alignment `p` has. The mask then tests the top
      // bit of each byte, so byte order does not matter.
      std::memcpy(&chunk, p, sizeof chunk);
      if ((chunk & 0x8080808080808080ULL) == 0) {
        p += 8;
        continue;
      }
    }
    const unsigned char b0 = *p;
    if (b0 < 0x80) {
      ++p;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      // C0 and C1 never get here, since they could only start overlong forms. In each branch the
      // length test precedes the reads of the following bytes.
      if (end - p < 2 || !continuation(p[1])) return false;
      p += 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      if (end - p < 3 || !continuation(p[1]) || !continuation(p[2])) return false;
      // E0 A0 80 is U+0800, the first value that needs three bytes; ED A0 would begin the
      // surrogates at U+D800.
      if ((b0 == 0xE0 && p[1] < 0xA0) || (b0 == 0xED && p[1] > 0x9F)) return false;
      p += 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      if (end - p < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3]))
        return false;
      // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, the two ends of the four-byte range.
      if ((b0 == 0xF0 && p[1] < 0x90) || (b0 == 0xF4 && p[1] > 0x8F)) return false;
      p += 4;
    } else {
      return false;
    }
  }
  return true;
}

std::string printable(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return to_utf8(to_u32(bytes));
}

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Writes the low eight bits only, so callers must pass values below 0x100: 0x1B becomes \x1B.
void append_byte_escape(std::string& out, unsigned value) {
  out += "\\x";
  out += kHex[(value >> 4) & 0xF];
  out += kHex[value & 0xF];
}

// Characters that change how the text around them shows without showing
// themselves: bidirectional controls and marks, zero-width characters.
bool is_invisible_format(char32_t cp) {
  return cp == 0x061C || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064) ||
         (cp >= 0x2066 && cp <= 0x206F) || cp == 0xFEFF;
}

// Calls `on_char(cp)` for each character of valid UTF-8 and
// `on_invalid(byte)` for each byte that is not part of one.
template <class Char, class Invalid>
void for_each_char(std::string_view bytes, Char on_char, Invalid on_invalid) {
  for (std::size_t i = 0; i < bytes.size();) {
    // The start is kept because decode_one reports a bad byte and a genuine U+FFFD by the same
    // value; only the bytes consumed tell them apart.
    const std::size_t start = i;
    const char32_t cp = decode_one(bytes, i);
    // A U+FFFD the text holds takes three bytes; one for an invalid byte.
    if (cp == 0xFFFD && i - start == 1)
      on_invalid(static_cast<unsigned char>(bytes[start]));
    else
      on_char(cp);
  }
}

}  // namespace

std::string escape_invalid_bytes(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for_each_char(
      bytes, [&](char32_t cp) { append_utf8(out, cp); },
      [&](unsigned byte) { append_byte_escape(out, byte); });
  return out;
}

std::string terminal_safe(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto on_char = [&](char32_t cp) {
    // C1 controls are tested as code points: U+009B, stored as C2 9B, is written \x9B, just like a
    // stray 9B byte.
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
      append_byte_escape(out, cp);
    } else if (cp == 0x2028 || cp == 0x2029 || is_invisible_format(cp)) {
      out += "\\u";
      // Four digits are enough, as the characters that reach this branch all lie below U+10000.
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
    } else {
      append_utf8(out, cp);
    }
  };
  for_each_char(bytes, on_char, [&](unsigned byte) { append_byte_escape(out, byte); });
  return out;
}

std::string terminal_safe_lines(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // With `<=` the piece after a final line feed is visited too, as an empty one; `start` then
  // passes the size and the loop ends. A carriage return before a line feed is not kept but shown
  // as \x0D.
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    out += terminal_safe(bytes.substr(start, end - start));
    if (end < bytes.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

std::string shorten(std::string_view text, std::size_t max_cps) {
  const std::u32string cps = to_u32(text);
  // Short text is re-encoded as well, so invalid bytes become U+FFFD whether or not anything is
  // cut.
  if (cps.size() <= max_cps) return to_utf8(cps);
  return to_utf8(std::u32string_view(cps).substr(0, max_cps)) + "…";
}

// U+200B lies just outside the range ending at U+200A, so a zero-width space is not trimmed.
bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || (cp >= 0x1C && cp <= 0x20) || cp == 0x85 || cp == 0xA0 ||
         cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
         cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

std::string strip_leading_ws(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t next = i;
    // `next` moves past the character while `i` stays on it, so the first character that is not
    // white space is kept whole.
    if (!is_white_space(decode_one(utf8, next))) break;
    i = next;
  }
  return std::string(utf8.substr(i));
}

std::string strip_ws(std::string_view utf8) {
  // Trimming the end works on code points, so the result is re-encoded and invalid bytes turn into
  // U+FFFD; strip_leading_ws leaves them as they are.
  std::u32string u = to_u32(strip_leading_ws(utf8));
  while (!u.empty() && is_white_space(u.back())) u.pop_back();
  return to_utf8(u);
}

bool is_white_space_only(std::string_view utf8) {
  for (char32_t cp : to_u32(utf8))
    if (!is_white_space(cp)) return false;
  return true;
}

std::string collapse_spaces(std::string_view utf8) {
  std::string out;
  bool in_space = false;
  for (char32_t cp : to_u32(utf8)) {
    if (is_white_space(cp)) {
      in_space = true;
      continue;
    }
    // A run of white space is only remembered until another character follows, which drops a
    // trailing run; the test on `out` drops a leading one. " a  b " gives "a b".
    if (in_space && !out.empty()) out += ' ';
    in_space = false;
    append_utf8(out, cp);
  }
  return out;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` would be found at `pos` each time without moving it, and the loop would not
  // end.
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // The search resumes after the match, so inserted text is not searched again: "aa" to "b"
    // turns "aaa" into "ba".
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string remove_spaces(std::string_view text) { return replace_all(text, " ", ""); }

std::vector<std::string> split(std::string_view text, std::string_view sep) {
  std::vector<std::string> pieces;
  // An empty separator would never advance `pos` either, so the text comes back as one piece.
  if (sep.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = text.find(sep, pos);
    if (hit == std::string_view::npos) break;
    pieces.emplace_back(text.substr(pos, hit - pos));
    pos = hit + sep.size();
  }
  // The rest is added even when empty: "a;b;" cut at ";" gives "a", "b" and "", and an empty text
  // gives one empty piece.
  pieces.emplace_back(text.substr(pos));
  return pieces;
}

bool contains(std::string_view text, std::string_view needle) {
  // An empty needle is found in every text.
  return text.find(needle) != std::string_view::npos;
}

bool ends_with_ci(std::string_view text, std::string_view suffix) {
  // Without this test the subtraction below would wrap around for a suffix longer than the text.
  if (suffix.size() > text.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    // Only A to Z are shifted, by 32; bytes of multi-byte characters fall outside that range and
    // must match exactly.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(tail[i]) != lower(suffix[i])) return false;
  }
  return true;
}

}  // namespace fapiao
