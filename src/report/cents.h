// Amounts in whole cents, so that sums and comparisons of money are exact.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "record/record.h"

namespace fapiao {

// A double rounded to the nearest cent; no value for inf, nan and
// magnitudes no invoice reaches.
std::optional<long long> rounded_cents(double amount);
// A text amount ("47.26", " -2.92 ", "￥53.40"); no value when it does not
// read as a number.
std::optional<long long> rounded_cents(std::string_view amount);
// A record value: a double or a text as above; anything else has no value.
std::optional<long long> rounded_cents(const Value& amount);

// "-2.92", "300.00".
std::string cents_text(long long cents);

}  // namespace fapiao
