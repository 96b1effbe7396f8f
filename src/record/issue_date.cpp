/*
 * Strips white space from the text, then tries four layouts in turn, each from the start and each
 * required to use up the whole text. The first that fits decides: its day is checked against the
 * calendar, and an impossible one ends the search without a value.
 */
#include "record/issue_date.h"

#include <chrono>
#include <string>

#include "util/text.h"

namespace fapiao {

namespace {

// Reads 1 to `max` ASCII digits at `pos`.
std::optional<unsigned> digits(const std::string& s, std::size_t& pos, std::size_t min,
                               std::size_t max) {
  unsigned value = 0;
  std::size_t n = 0;
  while (pos < s.size() && n < max && s[pos] >= '0' && s[pos] <= '9') {
    value = value * 10 + static_cast<unsigned>(s[pos] - '0');
    ++pos;
    ++n;
  }
  // `pos` has already moved past the digits found; the caller gives up the layout, and the next
  // one starts again from 0.
  if (n < min) return std::nullopt;
  return value;
}

bool take(const std::string& s, std::size_t& pos, std::string_view sep) {
  if (sep.empty()) return true;
  if (s.compare(pos, sep.size(), sep) != 0) return false;
  pos += sep.size();
  return true;
}

}  // namespace

std::optional<CalendarDay> parse_issue_date(std::string_view text) {
  std::string s;
  for (char32_t c : to_u32(text))
    if (!is_white_space(c)) append_utf8(s, c);
  struct Form {
    std::string_view after_year, after_month, after_day;
    std::size_t min_part;
  };
  // Without separators month and day need two digits each, since 2020111 could be split as 1 and
  // 11 or as 11 and 1.
  static constexpr Form kForms[] = {
      {"年", "月", "日", 1}, {"-", "-", "", 1}, {"/", "/", "", 1}, {"", "", "", 2}};
  for (const auto& form : kForms) {
    std::size_t pos = 0;
    const auto year = digits(s, pos, 4, 4);
    if (!year || !take(s, pos, form.after_year)) continue;
    const auto month = digits(s, pos, form.min_part, 2);
    if (!month || !take(s, pos, form.after_month)) continue;
    const auto day = digits(s, pos, form.min_part, 2);
    if (!day || !take(s, pos, form.after_day) || pos != s.size()) continue;
    const std::chrono::year_month_day ymd{std::chrono::year(static_cast<int>(*year)),
                                          std::chrono::month(*month), std::chrono::day(*day)};
    // 2021-02-29 fits the dashed layout but is no real day.
    if (!ymd.ok() || *year < 1900) return std::nullopt;
    return CalendarDay{static_cast<int>(*year), *month, *day};
  }
  return std::nullopt;
}

}  // namespace fapiao
