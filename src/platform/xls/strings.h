// Texts in BIFF8: UTF-16 code units, stored "compressed" (one byte per unit)
// when every unit is at most 0xFF.
#pragma once

#include <string>
#include <string_view>

#include "platform/xls/bytes.h"

namespace fapiao::xls {

// UTF-8 to UTF-16; invalid UTF-8 bytes become U+FFFD.
std::u16string to_utf16(std::string_view utf8);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string from_utf16(std::u16string_view text);

bool fits_compressed(std::u16string_view text);

// `count` units stored as `high` (2 bytes each) or compressed (1 byte each).
std::u16string read_units(ByteReader& in, std::size_t count, bool high);
void put_units(Bytes& out, std::u16string_view text, bool high);

// XLUnicodeString: cch (2), flags (1), characters. Rich-text runs and
// phonetic data that a writer may have added are skipped.
std::u16string read_unicode_string(ByteReader& in);
void put_unicode_string(Bytes& out, std::u16string_view text);

// ShortXLUnicodeString: the same with a one-byte cch (sheet names).
std::u16string read_short_unicode_string(ByteReader& in);

}  // namespace fapiao::xls
