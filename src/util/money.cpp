/*
 * Converts amounts between doubles, text and whole cents. cents_of() accepts only exact figures,
 * while rounded_cents() rounds what counted_amount() lets through. MoneySum adds by cents_of() and
 * falls back to a plain double sum at the first amount that does not fit.
 */
#include "util/money.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "util/numbers.h"
#include "util/text.h"

namespace fapiao {

namespace {

// Beyond this, cents no longer fit a double exactly.
constexpr long long kMaxCents = 1LL << 53;

}  // namespace

std::optional<long long> cents_of(double amount) {
  if (!std::isfinite(amount)) return std::nullopt;
  // The shortest form is the figure the amount was read from.
  const std::string text = format_double(amount);
  if (text.find('e') != std::string::npos) return std::nullopt;
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return std::nullopt;
  const std::string fraction = text.substr(point + 1);
  if (fraction.size() > 2) return std::nullopt;
  // The sign is set aside because the whole part of "-0.5" is 0 and could not carry it.
  const bool negative = text[0] == '-';
  const std::string whole = text.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
  // At most 15 digits keep stoll and the multiplication by 100 within a long long.
  if (whole.size() > 15) return std::nullopt;
  // A single decimal counts tens of cents: "47.5" gives 4700 + 50 = 4750, "47.26" gives 4700 + 26
  // = 4726.
  long long cents =
      std::stoll(whole) * 100 + std::stoll(fraction) * (fraction.size() == 1 ? 10 : 1);
  if (cents >= kMaxCents) return std::nullopt;
  return negative ? -cents : cents;
}

double cents_to_double(long long cents) {
  // Division is correctly rounded, so this is the double nearest the figure.
  return static_cast<double>(cents) / 100.0;
}

void MoneySum::add(double amount) {
  // Summed from the first amount on, so the fallback is complete whenever exactness is lost.
  plain_ += amount;
  if (!exact_) return;
  const auto cents = cents_of(amount);
  // Both terms are below 2^53 in magnitude, so their sum cannot overflow before it is compared.
  if (!cents || std::llabs(cents_ + *cents) >= kMaxCents) {
    exact_ = false;
    return;
  }
  cents_ += *cents;
}

std::optional<double> counted_amount(double amount) {
  if (!std::isfinite(amount) || std::fabs(amount) >= kMaxAmount) return std::nullopt;
  return amount;
}

std::optional<long long> rounded_cents(double amount) {
  if (!counted_amount(amount)) return std::nullopt;
  // Halves round away from zero; the bound on the amount keeps the product near 1e15 at most, well
  // inside a long long.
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

std::string cents_text(long long cents) {
  // Negated as unsigned, since the smallest long long has no positive counterpart.
  const unsigned long long magnitude = cents < 0 ? 0ull - static_cast<unsigned long long>(cents)
                                                 : static_cast<unsigned long long>(cents);
  std::string fraction = std::to_string(magnitude % 100);
  // Pads to two digits: 5 cents become "0.05", and -292 becomes "-2.92".
  if (fraction.size() < 2) fraction.insert(0, "0");
  return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

double MoneySum::value() const { return exact_ ? cents_to_double(cents_) : plain_; }

}  // namespace fapiao
