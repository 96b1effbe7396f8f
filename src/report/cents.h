// Amounts of the record in whole cents, so that sums and comparisons of money
// are exact (the arithmetic itself is util/money's).
#pragma once

#include <optional>

#include "record/record.h"
#include "util/money.h"

namespace fapiao {

// A record value: a double or a text amount as util/money reads it; anything
// else has no value.
std::optional<long long> rounded_cents(const Value& amount);

}  // namespace fapiao
