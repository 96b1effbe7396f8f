// An air itinerary's data as one source gives it (the attached XBRL
// instance or the printed page), before it becomes a record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "record/record.h"

namespace fapiao::air {

inline constexpr std::string_view kAirTitle = "电子发票（航空运输电子客票行程单）";
// The goods line of the fare and fuel surcharge (the VAT base), and of the
// two charges the tax does not apply to.
inline constexpr std::string_view kAirItem = "航空旅客运输服务";
inline constexpr std::string_view kFundItem = "民航发展基金";
inline constexpr std::string_view kOtherTaxesItem = "其他税费";
inline constexpr std::string_view kNotTaxed = "不征税";
// 开具状态 of a red-letter itinerary, which cancels the blue one it names.
inline constexpr std::string_view kRedStatus = "红冲";

// An itinerary lists a few flights; a file made to list thousands is read
// for this many.
inline constexpr std::size_t kMaxSegments = 16;

struct Segment {
  std::string from, to;  // station names, without the airport code
  std::string carrier, flight, seat_class;
  std::string date, time;  // 2026-10-27, 13:30
};

// Every field is a text, empty when the source does not give it. Dates are
// YYYY-MM-DD, amounts as written with their sign (-7610.00), the VAT rate as
// a percentage (9%).
struct Itinerary {
  std::string number;      // 发票号码, 20 digits
  std::string issue_date;  // 填开日期
  std::string status;      // 开具状态: 正常 or 红冲
  std::string marking;     // 国内国际标识: 国内 or 国际
  std::string passenger, id_number;
  std::vector<Segment> segments;
  std::string fare, fuel_surcharge, vat_rate, vat, fund, other_taxes, total;
  std::string e_ticket;      // 电子客票号码, digits only
  std::string verification;  // 验证码
  std::string prompt;        // 提示信息
  std::string issuer;        // 填开单位
  std::string buyer_name, buyer_id;
  std::string original_number;  // the blue itinerary a red-letter one cancels
};

// The record: number, date, buyer, the issuer as seller, 价税合计 = 合计,
// 税额合计 = 增值税税额, 不含税金额 = 合计 − 增值税税额; the flights and the
// passenger in the note; the goods lines 航空旅客运输服务 (票价 + 燃油附加费 −
// 增值税税额, at the rate, with the tax), 民航发展基金 and, when not zero,
// 其他税费 (both 不征税). `differences` goes under keys::XbrlPageDifferences
// when not empty.
RecordMap to_record(const Itinerary& itinerary, const std::vector<std::string>& differences);

// The note: each flight as "航班号 自—至 日期 时间 座位等级", joined by "；", a
// space and the passenger; " 红冲（原发票号码…）" on a red-letter itinerary.
std::string trip_line(const Itinerary& itinerary);

// Where both sources give a value and the values differ, each as
// "label：XBRL为 a，页面为 b" (the railway tickets' form).
std::vector<std::string> differences(const Itinerary& xbrl, const Itinerary& page);

// Every field, one "name: value" line each (flights as one line each), for
// fapiao-inspect.
std::string describe(const Itinerary& itinerary);

// The blue itinerary's 20-digit number in a red-letter one's 提示信息
// (被红冲蓝字数电发票号码：…), or empty.
std::string original_number_in(std::string_view prompt, std::string_view own_number);

}  // namespace fapiao::air
