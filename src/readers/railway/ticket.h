// A railway e-ticket's data as one source gives it (the attached XBRL
// instance or the printed page), before it becomes a record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record/record.h"

namespace fapiao::railway {

inline constexpr std::string_view kRailwayTitle = "电子发票（铁路电子客票）";
inline constexpr std::string_view kAirTitle = "电子发票（航空运输电子客票行程单）";
// The message of an air itinerary handed to this family (the air family reads them).
inline constexpr std::string_view kAirMessage =
    "解析失败：此文件是电子发票（航空运输电子客票行程单），本程序目前还不能读取航空行程单";
// The one goods line of every railway ticket.
inline constexpr std::string_view kRailwayItem = "铁路旅客运输服务";
// The record key that lists where the attached XBRL and the printed page
// disagree (the XBRL's values are the ones kept), one text per field.

// Every field is a text, empty when the source does not give it. Dates are
// YYYY-MM-DD, amounts as written (304.00), the tax rate as a percentage (9%).
struct Ticket {
  std::string title;
  std::string number;      // 发票号码, 20 digits
  std::string issue_date;  // 开票日期
  std::string business;    // 售, 退, 改, ...
  std::string departure, destination, train;
  std::string travel_date, departure_time;  // 13:17
  std::string seat_level, carriage, seat;   // 二等座, 09车, 07A号
  std::string fare;                         // 票价 (or the refund fee)
  std::string net, tax_rate, tax;
  std::string id_number, passenger;
  std::string buyer_name, buyer_id;
  std::string original_number;  // 原发票号码 of a re-issued ticket
  std::string remarks;
};

// The record of a railway ticket: `ticket` is what is kept; `differences`
// goes under keys::XbrlPageDifferences when not empty.
RecordMap to_record(const Ticket& ticket, const std::vector<std::string>& differences);

// The Note line: train, stations, date and time, seat, passenger, and what
// the ticket is when it is not a plain sale (退票费, a re-issue, remarks).
std::string trip_line(const Ticket& ticket);

// The fields where both sources give a value and the values differ, each as
// "label：XBRL为 a，页面为 b".
std::vector<std::string> differences(const Ticket& xbrl, const Ticket& page);

// One field of such a list: "label：XBRL为 a，页面为 b" added to `out` when
// both values are given and differ (amounts compared as numbers, other
// texts without spaces). The air itineraries list theirs the same way.
void add_difference(std::vector<std::string>& out, std::string_view label, const std::string& xbrl,
                    const std::string& page, bool amount);

}  // namespace fapiao::railway
