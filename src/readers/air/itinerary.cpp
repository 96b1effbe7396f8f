/*
 * Turns one air itinerary into an invoice record and compares two readings of the same itinerary.
 * to_record copies the plain fields, derives the net amounts through minus and plus, takes its
 * note from trip_line and stores the difference lines the caller passes in. Those lines have the
 * form differences returns, so it runs before to_record. differences and describe walk the same
 * member table, which keeps their labels and order alike. Missing values are empty strings
 * throughout, and a sum with an operand that is no amount comes out empty too.
 */
#include "readers/air/itinerary.h"

#include <array>
#include <optional>

#include "readers/railway/ticket.h"
#include "record/keys.h"
#include "util/money.h"
#include "util/printed.h"
#include "util/text.h"

namespace fapiao::air {

namespace {

// The separator goes in only between two non-empty parts, so absent fields leave no stray spaces
// or "；".
void append_part(std::string& line, const std::string& part, std::string_view separator = " ") {
  if (part.empty()) return;
  if (!line.empty()) line += separator;
  line += part;
}

// a − b to the cent, empty unless both are amounts.
std::string minus(const std::string& a, const std::string& b) {
  const auto x = rounded_cents(a);
  const auto y = rounded_cents(b);
  if (!x || !y) return {};
  return cents_text(*x - *y);
}

// Like minus, an operand that is no amount gives an empty result, which then carries through a
// nested call.
std::string plus(const std::string& a, const std::string& b) {
  const auto x = rounded_cents(a);
  const auto y = rounded_cents(b);
  if (!x || !y) return {};
  return cents_text(*x + *y);
}

// Text that is no amount is not zero, so a charge that cannot be read is still listed.
bool is_zero(const std::string& amount) {
  const auto cents = rounded_cents(amount);
  return cents && *cents == 0;
}

GoodsLine goods_line(long long order, std::string_view item, const std::string& amount,
                     const std::string& scheme, const std::string& tax) {
  GoodsLine line;
  line.set(keys::orderNo, order);
  line.set(keys::Item, std::string(item));
  line.set(keys::Amount, amount);
  line.set(keys::TaxScheme, scheme);
  line.set(keys::TaxAmount, tax);
  return line;
}

// A label paired with a pointer to member, so that one loop can read the same field from both
// itineraries. `amount` is handed on to add_difference and is true for sums of money, not for the
// rate.
struct Field {
  std::string_view label;
  std::string Itinerary::*member;
  bool amount;
};

// describe prints from this table as well, so a new entry shows up in both outputs. The order here
// is the order of the reported lines.
const std::array kCompared = {
    Field{"发票号码", &Itinerary::number, false},
    Field{"填开日期", &Itinerary::issue_date, false},
    Field{"开具状态", &Itinerary::status, false},
    Field{"国内国际标识", &Itinerary::marking, false},
    Field{"旅客姓名", &Itinerary::passenger, false},
    Field{"有效身份证件号码", &Itinerary::id_number, false},
    Field{"票价", &Itinerary::fare, true},
    Field{"燃油附加费", &Itinerary::fuel_surcharge, true},
    Field{"增值税税率", &Itinerary::vat_rate, false},
    Field{"增值税税额", &Itinerary::vat, true},
    Field{"民航发展基金", &Itinerary::fund, true},
    Field{"其他税费", &Itinerary::other_taxes, true},
    Field{"合计", &Itinerary::total, true},
    Field{"电子客票号码", &Itinerary::e_ticket, false},
    Field{"验证码", &Itinerary::verification, false},
    Field{"填开单位", &Itinerary::issuer, false},
    Field{"购买方名称", &Itinerary::buyer_name, false},
    Field{"统一社会信用代码/纳税人识别号", &Itinerary::buyer_id, false},
    Field{"原发票号码", &Itinerary::original_number, false},
};

struct SegmentField {
  std::string_view label;
  std::string Segment::*member;
};

const std::array kSegmentCompared = {
    SegmentField{"自", &Segment::from},       SegmentField{"至", &Segment::to},
    SegmentField{"航班号", &Segment::flight}, SegmentField{"座位等级", &Segment::seat_class},
    SegmentField{"日期", &Segment::date},     SegmentField{"时间", &Segment::time},
};

}  // namespace

std::string trip_line(const Itinerary& t) {
  std::string flights;
  for (const Segment& s : t.segments) {
    std::string one;
    append_part(one, s.flight);
    // One known station is enough: with only `from` set, the dash is still written and nothing
    // follows it.
    if (!s.from.empty() || !s.to.empty()) append_part(one, s.from + "—" + s.to);
    append_part(one, s.date);
    append_part(one, s.time);
    append_part(one, s.seat_class);
    append_part(flights, one, "；");
  }
  std::string line = flights;
  append_part(line, t.passenger);
  if (t.status == kRedStatus)
    append_part(line, t.original_number.empty()
                          ? std::string(kRedStatus)
                          : std::string(kRedStatus) + "（原发票号码" + t.original_number + "）");
  return line;
}

RecordMap to_record(const Itinerary& t, const std::vector<std::string>& diffs) {
  RecordMap map;
  map[keys::headline] = std::string(kAirTitle);
  map[keys::InvoiceNo] = t.number;
  map[keys::IssueDate] = printed_date(t.issue_date);
  map[keys::BuyerName] = t.buyer_name;
  map[keys::BuyerTaxID] = t.buyer_id;
  // The airline or agent that issued the itinerary sold the ticket.
  map[keys::SellerName] = t.issuer;
  map[keys::TaxInclusiveTotalAmount] = t.total;
  map[keys::TaxTotalAmount] = t.vat;
  // 合计 holds the fund and other charges besides the VAT base, so that the
  // net amount and the tax add up to it.
  map[keys::TaxExclusiveTotalAmount] = minus(t.total, t.vat);
  map[keys::Note] = trip_line(t);

  GoodsList goods;
  // With fare 700.00, surcharge 60.00 and VAT 62.75, the line's net amount is 760.00 − 62.75 =
  // 697.25.
  goods.push_back(
      goods_line(1, kAirItem, minus(plus(t.fare, t.fuel_surcharge), t.vat), t.vat_rate, t.vat));
  const std::string no_tax = cents_text(0);
  if (!t.fund.empty())
    goods.push_back(goods_line(static_cast<long long>(goods.size()) + 1, kFundItem, t.fund,
                               std::string(kNotTaxed), no_tax));
  if (!t.other_taxes.empty() && !is_zero(t.other_taxes))
    goods.push_back(goods_line(static_cast<long long>(goods.size()) + 1, kOtherTaxesItem,
                               t.other_taxes, std::string(kNotTaxed), no_tax));
  map[keys::GoodsInfos] = std::move(goods);
  if (!diffs.empty()) map[keys::XbrlPageDifferences] = TextList(diffs);
  return map;
}

std::vector<std::string> differences(const Itinerary& xbrl, const Itinerary& page) {
  std::vector<std::string> out;
  for (const Field& f : kCompared)
    railway::add_difference(out, f.label, xbrl.*f.member, page.*f.member, f.amount);
  // Flights are paired by position. With three against two, the first two pairs are compared and
  // the third shows only in the count line below.
  const std::size_t common = std::min(xbrl.segments.size(), page.segments.size());
  for (std::size_t i = 0; i < common; ++i)
    for (const SegmentField& f : kSegmentCompared)
      railway::add_difference(out, "第" + std::to_string(i + 1) + "段" + std::string(f.label),
                              xbrl.segments[i].*f.member, page.segments[i].*f.member, false);
  // A source that lists no flights at all counts as not giving them, not as a difference.
  if (!xbrl.segments.empty() && !page.segments.empty() &&
      xbrl.segments.size() != page.segments.size())
    out.push_back("航段数：XBRL为 " + std::to_string(xbrl.segments.size()) + "，页面为 " +
                  std::to_string(page.segments.size()));
  return out;
}

std::string describe(const Itinerary& t) {
  std::string out;
  for (const Field& f : kCompared) out += std::string(f.label) + ": " + t.*f.member + "\n";
  out += "提示信息: " + t.prompt + "\n";
  for (const Segment& s : t.segments)
    out += "航段: " + s.from + " | " + s.to + " | " + s.carrier + " | " + s.flight + " | " +
           s.seat_class + " | " + s.date + " | " + s.time + "\n";
  return out;
}

// Collects runs of ASCII digits and returns the first that qualifies. The bytes of Chinese
// characters lie outside '0' to '9', so they end a run like any other character.
std::string original_number_in(std::string_view prompt, std::string_view own_number) {
  std::string run;
  // The whole run must be 20 digits long: 21 digits in a row are rejected, not cut. The
  // itinerary's own number is passed over.
  auto done = [&]() -> bool { return run.size() == 20 && run != own_number; };
  for (char c : prompt) {
    if (c >= '0' && c <= '9') {
      run += c;
      continue;
    }
    if (done()) return run;
    run.clear();
  }
  // A number that ends the text has no character after it to trigger the check in the loop.
  return done() ? run : std::string();
}

}  // namespace fapiao::air
