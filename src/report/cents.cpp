#include "report/cents.h"

#include <cmath>

#include "util/numbers.h"
#include "util/text.h"

namespace fapiao {

std::optional<long long> rounded_cents(double amount) {
  if (!std::isfinite(amount) || std::fabs(amount) >= 1e13) return std::nullopt;
  return std::llround(amount * 100.0);
}

std::optional<long long> rounded_cents(std::string_view amount) {
  std::string text = strip_ws(amount);
  for (std::string_view sign : {"￥", "¥"})
    if (text.starts_with(sign)) text = strip_ws(std::string_view(text).substr(sign.size()));
  const auto number = parse_number(text);
  if (!number) return std::nullopt;
  return rounded_cents(*number);
}

std::optional<long long> rounded_cents(const Value& amount) {
  if (const auto* d = std::get_if<double>(&amount)) return rounded_cents(*d);
  if (const auto* s = std::get_if<std::string>(&amount)) return rounded_cents(std::string_view(*s));
  return std::nullopt;
}

std::string cents_text(long long cents) {
  const unsigned long long magnitude = cents < 0 ? 0ull - static_cast<unsigned long long>(cents)
                                                 : static_cast<unsigned long long>(cents);
  std::string fraction = std::to_string(magnitude % 100);
  if (fraction.size() < 2) fraction.insert(0, "0");
  return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

}  // namespace fapiao
