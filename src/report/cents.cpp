/*
 * Unwraps a Value and passes its double or text to the matching rounded_cents overload.
 */
#include "report/cents.h"

#include <string_view>

namespace fapiao {

std::optional<long long> rounded_cents(const Value& amount) {
  if (const auto* d = std::get_if<double>(&amount)) return rounded_cents(*d);
  if (const auto* s = std::get_if<std::string>(&amount)) return rounded_cents(std::string_view(*s));
  return std::nullopt;
}

}  // namespace fapiao
