/*
 * Converts text between UTF-8 and UTF-16 and moves it in and out of BIFF8 strings. Writing picks
 * one width for the whole text through fits_compressed; reading takes the width from the flags
 * byte. The readers here work within one ByteReader and know nothing of CONTINUE records.
 */
#include "platform/xls/strings.h"

#include "util/text.h"

namespace fapiao::xls {

std::u16string to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (char32_t cp : to_u32(utf8)) {
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // U+1F600 leaves 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(u'\uFFFD');
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string from_utf16(std::u16string_view text) {
  std::u32string cps;
  cps.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cps.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      // The low half is already used up by the pair.
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      cps.push_back(U'\uFFFD');
    } else {
      cps.push_back(u);
    }
  }
  return to_utf8(cps);
}

bool fits_compressed(std::u16string_view text) {
  // A single unit above 0xFF makes the whole text two bytes wide; empty text counts as compressed.
  for (char16_t u : text)
    if (u > 0xFF) return false;
  return true;
}

std::u16string read_units(ByteReader& in, std::size_t count, bool high) {
  const auto raw = in.take(high ? 2 * count : count);
  std::u16string out(count, u'\0');
  for (std::size_t i = 0; i < count; ++i)
    out[i] = high ? static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8)) : raw[i];
  return out;
}

// Without `high` the upper byte is dropped, so callers must have checked fits_compressed first.
void put_units(Bytes& out, std::u16string_view text, bool high) {
  for (char16_t u : text) {
    out.push_back(static_cast<std::uint8_t>(u));
    if (high) out.push_back(static_cast<std::uint8_t>(u >> 8));
  }
}

namespace {

std::u16string read_string_body(ByteReader& in, std::size_t cch) {
  const auto flags = in.u8();
  std::size_t runs = 0;
  std::size_t ext = 0;
  // The sizes must be read here, ahead of the characters, to know how much to skip behind them and
  // leave the reader at the next field.
  if (flags & 0x08) runs = in.u16();
  if (flags & 0x04) ext = in.u32();
  auto text = read_units(in, cch, flags & 0x01);
  in.skip(4 * runs);
  in.skip(ext);
  return text;
}

}  // namespace

std::u16string read_unicode_string(ByteReader& in) { return read_string_body(in, in.u16()); }

std::u16string read_short_unicode_string(ByteReader& in) { return read_string_body(in, in.u8()); }

void put_unicode_string(Bytes& out, std::u16string_view text) {
  const bool high = !fits_compressed(text);
  put_u16(out, static_cast<std::uint16_t>(text.size()));
  put_u8(out, high ? 0x01 : 0x00);
  put_units(out, text, high);
}

}  // namespace fapiao::xls
