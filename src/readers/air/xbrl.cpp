/*
 * Turns an air itinerary's XBRL bytes into an Itinerary, or gives no value for other well-formed
 * XML. One pass over the root's children gathers plain facts into a map and builds a segment from
 * each flight tuple, up to kMaxSegments. Only then is the document judged to be an air itinerary
 * or not, since the deciding facts may stand anywhere among the children. Fields are filled last,
 * by looking names up in the map; a missing fact leaves its field empty.
 */
#include "readers/air/xbrl.h"

#include <initializer_list>
#include <map>

#include "platform/xml.h"
#include "util/printed.h"
#include "util/text.h"

namespace fapiao::air {

namespace {

// The text of a fact: its character data, trimmed. A nil fact has none.
std::string fact_text(const xml::Document& doc, xml::NodeId element) {
  return strip_ws(doc.own_text(element));
}

// Facts by local name; the first of each name counts.
using Facts = std::map<std::string, std::string, std::less<>>;

// Names go in order of preference, and an empty fact counts as missing: with Class empty and
// SeatClass "Y", {"Class", "SeatClass"} gives "Y".
std::string fact(const Facts& facts, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    const auto it = facts.find(name);
    if (it != facts.end() && !it->second.empty()) return it->second;
  }
  return {};
}

constexpr std::string_view kTuple = "DetailInformationOfAirTicketTuple";

Segment segment_of(const xml::Document& doc, xml::NodeId tuple) {
  // Each tuple gets its own map, because flights repeat the same names and emplace would keep only
  // the first flight's values.
  Facts facts;
  for (xml::NodeId child : doc.child_elements(tuple))
    facts.emplace(std::string(xml::local_name(doc.node(child).name)), fact_text(doc, child));
  Segment s;
  s.from = fact(facts, {"DepartureStation"});
  s.to = fact(facts, {"DestinationStation"});
  s.carrier = fact(facts, {"Carrier"});
  s.flight = fact(facts, {"Flight"});
  s.seat_class = fact(facts, {"Class", "SeatClass"});
  s.date = fact(facts, {"CarrierDate"});
  s.time = fact(facts, {"DepartureTime"});
  return s;
}

// Works byte by byte, so separators and the bytes of non-ASCII characters drop out:
// "781-1234567890" becomes "7811234567890".
std::string digits_only(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

}  // namespace

std::optional<Itinerary> parse_xbrl(std::string_view bytes) {
  const xml::Document doc = xml::Document::parse(bytes);
  if (xml::local_name(doc.node(doc.root()).name) != "xbrl") return std::nullopt;

  Facts facts;
  Itinerary t;
  bool air_prefix = false;
  for (xml::NodeId child : doc.child_elements(doc.root())) {
    const std::string_view name = doc.node(child).name;
    // Noted before the tuple check, so a tuple's prefix counts as well.
    air_prefix |= xml::name_prefix(name) == "atr";
    const std::string_view local = xml::local_name(name);
    if (local == kTuple) {
      if (t.segments.size() < kMaxSegments) t.segments.push_back(segment_of(doc, child));
      continue;
    }
    facts.emplace(std::string(local), fact_text(doc, child));
  }

  const std::string voucher = remove_spaces(fact(facts, {"TypeOfVoucher"}));
  // A voucher type that is present decides alone: another title is refused even where the facts
  // carry the atr prefix.
  const bool air = voucher.empty()
                       ? air_prefix || facts.contains("ElectronicInvoiceAirTransportReceiptNumber")
                       : voucher == kAirTitle;
  if (!air) return std::nullopt;

  t.number = fact(facts, {"ElectronicInvoiceAirTransportReceiptNumber"});
  t.issue_date = fact(facts, {"IssueDate", "DateOfIssue"});
  t.status = fact(facts, {"IssuingStatus"});
  t.marking = fact(facts, {"MarkingOfDomesticOrInternational"});
  t.passenger = fact(facts, {"PassengerName", "Name"});
  t.id_number = fact(facts, {"ValidIdNumber", "IdNumber"});
  t.fare = fact(facts, {"Fare"});
  t.fuel_surcharge = fact(facts, {"FuelSurcharge"});
  t.vat_rate = rate_percent(fact(facts, {"VatRate"}));
  t.vat = fact(facts, {"VatTaxAmount"});
  t.fund = fact(facts, {"CivilAviationDevelopmentFund"});
  t.other_taxes = fact(facts, {"OtherTaxes"});
  t.total = fact(facts, {"TotalAmount"});
  t.e_ticket = digits_only(fact(facts, {"ETicketNumber", "ElectronicTicketNum"}));
  t.verification = fact(facts, {"VerificationCode"});
  t.prompt = fact(facts, {"PromptInformation"});
  t.issuer = fact(facts, {"IssueParty", "NameOfSeller"});
  t.buyer_name = fact(facts, {"NameOfPurchaser"});
  t.buyer_id = fact(facts, {"UnifiedSocialCreditCodeOfPurchaser"});
  t.original_number = fact(facts, {"NumberOfOriginalInvoice"});
  // The prompt is searched only for a red itinerary that has no original number of its own, so a
  // stated number is never overwritten.
  if (t.original_number.empty() && t.status == kRedStatus)
    t.original_number = original_number_in(t.prompt, t.number);
  return t;
}

}  // namespace fapiao::air
