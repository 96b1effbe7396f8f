// Values the way an invoice prints them, from the forms its files store
// them in: the one home of these rules for every reader family.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fapiao {

// "2025-04-25" (a time may follow after a space or a "T") -> "2025年04月25日";
// any other text stays as it is.
std::string printed_date(std::string_view iso);

// A tax rate written as a fraction, as a percentage: 0.13 -> 13%,
// 0.015 -> 1.5%, 1 -> 100%, white space around dropped. A text that is no
// plain fraction (13%, 免税, *, -0.09, .13) stays as written, so that the
// report shows what the file says rather than nothing.
std::string rate_percent(std::string_view rate);

// -?digits[.digits] in ASCII digits, nothing around.
bool is_plain_number(std::string_view text);
bool is_plain_number(std::u32string_view text);

// An amount as printed ("¥ 264.00") as a plain number text: white space and
// currency signs dropped, then a plain number, else the empty text. With
// `stars`, a printed "***" (tax-exempt, either width) is kept as "***".
std::string plain_amount(std::string_view printed, bool stars);

// A signed amount printed at `pos` of a line, the way red-letter invoices
// print them: "-100.00", "¥-100.00", "-¥100.00", "- ¥ 100.00" (the minus set
// apart from the figure). One sign at most, white space allowed between the
// parts. `plain` is the plain number text ("-100.00"), `end` where the
// printed amount ends in `text`; no value when no figure starts at `pos`.
struct PrintedAmount {
  std::string plain;
  std::size_t end = 0;
};
std::optional<PrintedAmount> signed_amount_at(std::u32string_view text, std::size_t pos);

}  // namespace fapiao
