// The issue date as a calendar day, for templates that show it as a date.
#pragma once

#include <optional>
#include <string_view>

namespace fapiao {

struct CalendarDay {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  bool operator==(const CalendarDay&) const = default;
};

// "2020年07月20日", "2020-07-20", "2020/7/20", "20200720" (white space
// ignored); no value for anything else or a day the calendar lacks.
std::optional<CalendarDay> parse_issue_date(std::string_view text);

}  // namespace fapiao
