// The fields of a printed railway ticket. The page labels only some of its
// values (发票号码, 开票日期, 票价 ...); the trip is recognised by its forms
// (G795, 13:17开, 09车07A号, a masked identity number and the name after it).
#include <optional>

#include "platform/regex.h"
#include "readers/railway/page.h"
#include "util/text.h"

namespace fapiao::railway {

namespace {

// The text after the match's first colon (or the whole match), without white
// space and currency signs.
std::string after_label(const std::optional<std::string>& match) {
  if (!match) return {};
  std::string text = *match;
  for (std::string_view colon : {":", "："}) {
    const auto at = text.find(colon);
    if (at != std::string::npos) {
      text = text.substr(at + colon.size());
      break;
    }
  }
  text = replace_all(replace_all(text, "¥", ""), "￥", "");
  std::string out;
  for (char32_t cp : to_u32(text))
    if (!is_white_space(cp)) append_utf8(out, cp);
  return out;
}

std::string two_digits(const std::string& n) { return n.size() == 1 ? "0" + n : n; }

// 2025年4月20日 or 2022-03-17 (spaces allowed) -> 2025-04-20.
std::string iso_date(std::string text) {
  std::string digits[3];
  int part = 0;
  for (char32_t cp : to_u32(text)) {
    if (cp >= U'0' && cp <= U'9') {
      if (part < 3) digits[part] += static_cast<char>(cp);
    } else if ((cp == U'年' || cp == U'月' || cp == U'-') && part < 2 && !digits[part].empty()) {
      ++part;
    }
  }
  if (part != 2 || digits[0].size() != 4 || digits[2].empty()) return {};
  return digits[0] + "-" + two_digits(digits[1]) + "-" + two_digits(digits[2]);
}

// A label's colon and an amount, with or without the currency sign.
const std::string kAmount = R"(\s*[:：]\s*[¥￥]?\s*-?\d+(\.\d+)?)";
const std::string kTrain = R"([GDCZTKYSL]\d{1,4})";

// Compiled once, on first use.
struct Patterns {
  Regex number{R"(发票号码\s*[:：]\s*\d{20})"};
  Regex issued{
      R"(开票日期\s*[:：]\s*(\d{4}\s*年\s*\d{1,2}\s*月\s*\d{1,2}\s*日|\d{4}-\d{1,2}-\d{1,2}))"};
  Regex original{R"(原发票号码\s*[:：]\s*\d{20})"};
  // The amount is labelled 票价 on a sale and 退票费 on a refund.
  Regex fare{"(票价|退票费)" + kAmount};
  Regex net{R"(金\s*额)" + kAmount};
  Regex tax{R"(税\s*额)" + kAmount};
  Regex rate{R"(税\s*率\s*[:：]\s*\d+(\.\d+)?\s*%)"};
  Regex buyer_id{R"(统一社会信用代码\s*[:：]\s*[0-9A-Z]{15,20})"};
  Regex date{R"(\d{4}\s*年\s*\d{1,2}\s*月\s*\d{1,2}\s*日)"};
  Regex time{R"(\d{1,2}:\d{2}\s*开)"};
  Regex seat{R"(\d{1,2}\s*车\s*[0-9A-Za-z]{1,4}\s*号)"};
  Regex seat_level{R"([^\s\d:：]{0,4}[座卧])"};
  Regex train{"(?<![0-9A-Za-z])" + kTrain + "(?![0-9A-Za-z])"};
  // Departure, train and destination on one line of their own.
  Regex trip{"(?m)^[^\\s]+ +" + kTrain + " +[^\\s]+$"};
  // A masked identity number and the passenger's name after it.
  Regex who{R"(\d{6,}\*+[0-9*]*[0-9Xx]\s+[^\s\d]+)"};
};

const Patterns& patterns() {
  static const Patterns p;
  return p;
}

std::string rest_of_line(std::string_view text, std::string_view label,
                         std::string_view next_label) {
  const auto at = text.find(label);
  if (at == std::string_view::npos) return {};
  std::string_view rest = text.substr(at + label.size());
  rest = rest.substr(0, rest.find('\n'));
  rest = rest.substr(0, rest.find(next_label));
  std::string out = strip_ws(rest);
  for (std::string_view colon : {":", "："})
    if (out.starts_with(colon)) out = strip_ws(std::string_view(out).substr(colon.size()));
  return out;
}

}  // namespace

Ticket read_page_text(std::string_view text) {
  const Patterns& p = patterns();
  Ticket t;
  t.number = after_label(p.number.search(text));
  const auto issued = p.issued.search(text);
  t.issue_date = iso_date(after_label(issued));
  t.original_number = after_label(p.original.search(text));

  if (const auto fare = p.fare.search(text)) {
    t.fare = after_label(fare);
    if (fare->starts_with("退票费")) t.business = "退";
  }
  t.net = after_label(p.net.search(text));
  t.tax = after_label(p.tax.search(text));
  t.tax_rate = after_label(p.rate.search(text));

  t.buyer_name = rest_of_line(text, "购买方名称", "统一社会信用代码");
  t.buyer_id = after_label(p.buyer_id.search(text));

  // The travel date is the date that is not the issue date.
  std::string rest(text);
  if (issued) rest = replace_all(rest, *issued, "");
  t.travel_date = iso_date(p.date.search(rest).value_or(""));
  if (auto time = p.time.search(text))
    t.departure_time = remove_spaces(replace_all(*time, "开", ""));
  if (auto seat = p.seat.search(text)) {
    const std::string s = remove_spaces(*seat);
    const auto car = s.find("车");
    t.carriage = s.substr(0, car + std::string_view("车").size());
    t.seat = s.substr(car + std::string_view("车").size());
  }
  t.seat_level = p.seat_level.search(text).value_or("");

  // The trip line: departure, train, destination.
  t.train = p.train.search(text).value_or("");
  if (auto trip = p.trip.search(text)) {
    // The form prints 站 after each station's name.
    auto station = [](std::string name) {
      if (name.ends_with("站") && name.size() > std::string_view("站").size())
        name.resize(name.size() - std::string_view("站").size());
      return name;
    };
    const auto parts = split(*trip, " ");
    t.departure = station(parts.front());
    t.destination = station(parts.back());
  }
  if (auto who = p.who.search(text)) {
    std::string s = *who;
    std::size_t cut = 0;
    while (cut < s.size() && !is_white_space(static_cast<unsigned char>(s[cut]))) ++cut;
    t.id_number = s.substr(0, cut);
    t.passenger = strip_ws(std::string_view(s).substr(cut));
  }
  return t;
}

}  // namespace fapiao::railway
