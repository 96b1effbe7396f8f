// Reading and printing numbers, the way the record, the report and the totals
// need them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fapiao {

// Converts an amount text to a double. Accepted: white space around, an
// optional sign, then digits (of any script) with an optional fraction and
// exponent, single underscores between digits; or inf / infinity / nan in any
// letter case. Anything else (empty text, currency signs, thousands
// separators, "***") gives no value.
std::optional<double> parse_number(std::string_view text);

// Shortest text that reads back as the same double, with at least one digit
// after the point (100.0, 0.30000000000000004); exponent form for magnitudes
// >= 1e16 and non-zero magnitudes < 1e-4 (1e+16, 1.5e-05); inf, -inf, nan.
std::string format_double(double value);

}  // namespace fapiao
