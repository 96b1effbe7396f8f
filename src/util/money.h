// Amounts of money counted in whole cents. Invoices print amounts to the
// cent; adding or subtracting them as binary doubles leaves digits such as
// 318.79999999999995 that no invoice shows, so sums and differences are made
// in cents and only the result becomes a double again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fapiao {

// The amount in cents of a double that stands for a figure with at most two
// decimals (its shortest printed form has at most two digits after the
// point); no value for anything else (more decimals, too large, not finite).
std::optional<long long> cents_of(double amount);

// The double nearest to cents / 100, which prints as that decimal figure.
double cents_to_double(long long cents);

// An amount rounded to the nearest cent, for comparing and adding what was
// read; no value for inf, nan and magnitudes no invoice reaches.
std::optional<long long> rounded_cents(double amount);
// A text amount ("47.26", " -2.92 ", "￥53.40"); no value when it does not
// read as a number.
std::optional<long long> rounded_cents(std::string_view amount);

// "-2.92", "300.00".
std::string cents_text(long long cents);

// The largest magnitude (exclusive) an amount of a record may have: its cents
// stay exact in a double far beyond it, and no invoice comes near it. A
// printed amount at or beyond it is kept as printed text and counts nothing.
inline constexpr double kMaxAmount = 1e13;

// The one rule for what an amount of a record adds to a total: a finite
// double below kMaxAmount counts; anything else (a text, no value, inf, nan,
// a magnitude no invoice reaches) counts nothing.
std::optional<double> counted_amount(double amount);

// A running sum of amounts: exact in cents while every amount is a figure to
// the cent, the plain double sum otherwise.
class MoneySum {
 public:
  void add(double amount);
  double value() const;

 private:
  long long cents_ = 0;
  double plain_ = 0;
  bool exact_ = true;
};

}  // namespace fapiao
