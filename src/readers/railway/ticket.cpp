/*
 * Turns a Ticket into the record, and compares two Tickets field by field. The comparison walks
 * one table of labels and member pointers and words each disagreement as a text; to_record takes
 * such a list ready-made and stores it beside the kept ticket's values. Nothing here holds state
 * between calls, and an empty string means "not given" throughout.
 */
#include "readers/railway/ticket.h"

#include <array>

#include "record/keys.h"
#include "util/numbers.h"
#include "util/printed.h"
#include "util/text.h"

namespace fapiao::railway {

namespace {

// An empty result makes append_part leave the word out of the line, so a plain sale adds nothing.
// A word not known here passes through unchanged.
std::string business_word(const std::string& business) {
  if (business.empty() || business == "售") return {};
  if (business == "退") return "退票费";
  if (business == "改") return "改签";
  return business;
}

void append_part(std::string& line, const std::string& part) {
  if (part.empty()) return;
  if (!line.empty()) line += ' ';
  line += part;
}

// `member` lets one loop read the same field from both tickets; `amount` selects comparison by
// number.
struct Field {
  std::string_view label;
  std::string Ticket::*member;
  bool amount;
};

// The order here is the order of the reported differences. Title, business and remarks are not in
// the table, so a disagreement there goes unreported.
const std::array kCompared = {
    Field{"发票号码", &Ticket::number, false},
    Field{"开票日期", &Ticket::issue_date, false},
    Field{"出发站", &Ticket::departure, false},
    Field{"到达站", &Ticket::destination, false},
    Field{"车次", &Ticket::train, false},
    Field{"乘车日期", &Ticket::travel_date, false},
    Field{"开车时间", &Ticket::departure_time, false},
    Field{"席别", &Ticket::seat_level, false},
    Field{"车厢", &Ticket::carriage, false},
    Field{"座位", &Ticket::seat, false},
    Field{"票价", &Ticket::fare, true},
    Field{"金额", &Ticket::net, true},
    Field{"税率", &Ticket::tax_rate, false},
    Field{"税额", &Ticket::tax, true},
    Field{"证件号码", &Ticket::id_number, false},
    Field{"乘车人", &Ticket::passenger, false},
    Field{"购买方名称", &Ticket::buyer_name, false},
    Field{"统一社会信用代码", &Ticket::buyer_id, false},
    Field{"原发票号码", &Ticket::original_number, false},
};

// Amounts compare by value when both parse, so 304.0 equals 304.00; if either does not parse, the
// texts decide.
bool same(const std::string& a, const std::string& b, bool amount) {
  if (amount) {
    const auto x = parse_number(a);
    const auto y = parse_number(b);
    if (x && y) return *x == *y;
  }
  return remove_spaces(a) == remove_spaces(b);
}

}  // namespace

std::string trip_line(const Ticket& t) {
  std::string line;
  append_part(line, t.train);
  // One known station is enough, and the dash stays: 北京 without a destination gives "北京—".
  if (!t.departure.empty() || !t.destination.empty())
    append_part(line, t.departure + "—" + t.destination);
  append_part(line, t.travel_date);
  append_part(line, t.departure_time);
  append_part(line, t.seat_level);
  // Joined without a space, 09车 and 07A号 become one part, 09车07A号.
  append_part(line, t.carriage + t.seat);
  append_part(line, t.passenger);
  append_part(line, business_word(t.business));
  if (!t.original_number.empty()) append_part(line, "换开（原发票号码" + t.original_number + "）");
  append_part(line, t.remarks);
  return line;
}

RecordMap to_record(const Ticket& t, const std::vector<std::string>& diffs) {
  RecordMap map;
  map[keys::headline] = t.title.empty() ? std::string(kRailwayTitle) : t.title;
  map[keys::InvoiceNo] = t.number;
  map[keys::IssueDate] = printed_date(t.issue_date);
  map[keys::BuyerName] = t.buyer_name;
  map[keys::BuyerTaxID] = t.buyer_id;
  // The seal's tax bureau issued the ticket; it is not the seller.
  map[keys::SellerName] = std::string();
  map[keys::TaxInclusiveTotalAmount] = t.fare;
  map[keys::TaxExclusiveTotalAmount] = t.net;
  map[keys::TaxTotalAmount] = t.tax;
  map[keys::Note] = trip_line(t);

  GoodsLine line;
  line.set(keys::orderNo, 1LL);
  line.set(keys::Item, std::string(kRailwayItem));
  line.set(keys::Amount, t.net);
  line.set(keys::TaxScheme, t.tax_rate);
  line.set(keys::TaxAmount, t.tax);
  map[keys::GoodsInfos] = GoodsList{line};
  // The key is absent, not an empty list, when nothing differs.
  if (!diffs.empty()) map[keys::XbrlPageDifferences] = TextList(diffs);
  return map;
}

std::vector<std::string> differences(const Ticket& xbrl, const Ticket& page) {
  std::vector<std::string> out;
  for (const Field& f : kCompared)
    add_difference(out, f.label, xbrl.*f.member, page.*f.member, f.amount);
  return out;
}

void add_difference(std::vector<std::string>& out, std::string_view label, const std::string& xbrl,
                    const std::string& page, bool amount) {
  // A value only one source gives is no difference. Fares 304.00 and 340.00 give "票价：XBRL为
  // 304.00，页面为 340.00".
  if (xbrl.empty() || page.empty() || same(xbrl, page, amount)) return;
  out.push_back(std::string(label) + "：XBRL为 " + xbrl + "，页面为 " + page);
}

}  // namespace fapiao::railway
