// UTF-8 helpers. Every text in the tool is UTF-8 in a std::string; rules that
// count or classify characters work on code points through these functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fapiao {

// Decodes UTF-8; an invalid byte becomes U+FFFD (one per byte).
std::u32string to_u32(std::string_view utf8);
std::string to_utf8(std::u32string_view text);
void append_utf8(std::string& out, char32_t cp);

// Number of code points (invalid bytes count one each).
std::size_t cp_count(std::string_view utf8);

// Makes a byte string safe to show: invalid UTF-8 bytes become U+FFFD.
std::string printable(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);
// A name from the disk as text: each byte that is not part of valid UTF-8 is
// written as \xHH, so that names differing only in such bytes stay distinct
// (printable would make each of them the same U+FFFD).
std::string escape_invalid_bytes(std::string_view bytes);
// Safe on a terminal: C0 and C1 control characters, DEL and bytes that are no
// valid UTF-8 are written as \xHH; the Unicode line and paragraph
// separators, the bidirectional controls and marks and the zero-width
// characters as \uHHHH. So a name from a file can neither move the cursor,
// break its line, show reversed nor hide a character on the console.
std::string terminal_safe(std::string_view bytes);
// terminal_safe for a text of several lines: its line feeds are kept.
std::string terminal_safe_lines(std::string_view bytes);
// At most `max_cps` code points of `text`, then "…" when it was longer.
std::string shorten(std::string_view text, std::size_t max_cps);

// White space as the tool defines it: U+0009..U+000D, U+001C..U+001F, U+0020,
// U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool is_white_space(char32_t cp);

// Removes white space at the start / at both ends.
std::string strip_leading_ws(std::string_view utf8);
std::string strip_ws(std::string_view utf8);
// Empty or nothing but white space.
bool is_white_space_only(std::string_view utf8);
// White-space runs as one space, ends trimmed.
std::string collapse_spaces(std::string_view utf8);

// Replaces every non-overlapping occurrence of `from` (left to right, one pass).
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
// Removes every U+0020.
std::string remove_spaces(std::string_view text);

// Cuts `text` at every occurrence of `sep`; empty pieces are kept.
std::vector<std::string> split(std::string_view text, std::string_view sep);

bool contains(std::string_view text, std::string_view needle);
bool ends_with_ci(std::string_view text, std::string_view suffix);  // ASCII case-insensitive

}  // namespace fapiao
