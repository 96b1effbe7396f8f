/*
 * Parses an XBRL instance into a Ticket in one pass over the root's children, then decides from
 * the collected facts what kind of ticket it is. The voucher title decides first, and the element
 * prefixes count only when that title is empty. An air itinerary returns with its kind alone.
 */
#include "readers/railway/xbrl.h"

#include <map>

#include "platform/xml.h"
#include "util/printed.h"
#include "util/text.h"

namespace fapiao::railway {

namespace {

// The text of a fact: its character data, trimmed. A nil fact has none.
std::string fact_text(const xml::Document& doc, xml::NodeId element) {
  return strip_ws(doc.own_text(element));
}

}  // namespace

std::optional<XbrlTicket> parse_xbrl(std::string_view bytes) {
  const xml::Document doc = xml::Document::parse(bytes);
  if (xml::local_name(doc.node(doc.root()).name) != "xbrl") return std::nullopt;

  // The facts are the root's child elements; the first of each name counts.
  std::map<std::string, std::string, std::less<>> facts;
  bool railway_prefix = false;
  bool air_prefix = false;
  for (xml::NodeId child : doc.children(doc.root())) {
    const auto& node = doc.node(child);
    if (node.kind != xml::NodeKind::Element) continue;
    railway_prefix |= xml::name_prefix(node.name) == "rai";
    air_prefix |= xml::name_prefix(node.name) == "atr";
    // The prefix is dropped from the key, so elements from different taxonomies with the same
    // local name share one entry.
    facts.emplace(std::string(xml::local_name(node.name)), fact_text(doc, child));
  }
  // A missing fact and an empty one both read as an empty string, as Ticket expects.
  auto fact = [&](std::string_view name) {
    const auto it = facts.find(name);
    return it == facts.end() ? std::string() : it->second;
  };

  const std::string voucher = remove_spaces(fact("TypeOfVoucher"));
  XbrlTicket out;
  // Tested before the railway case, so a file without a title that uses both prefixes counts as
  // air.
  if (voucher == kAirTitle || (voucher.empty() && air_prefix)) {
    out.kind = TicketKind::air;
    return out;
  }
  // A title that is neither of the two is refused even when rai elements are present.
  if (voucher != kRailwayTitle && !(voucher.empty() && railway_prefix)) return std::nullopt;

  Ticket& t = out.ticket;
  t.title = std::string(kRailwayTitle);
  t.number = fact("ElectronicInvoiceRailwayETicketNumber");
  t.issue_date = fact("DateOfIssue");
  t.business = fact("TypeOfBusiness");
  t.departure = fact("DepartureStation");
  t.destination = fact("DestinationStation");
  t.train = fact("TrainNumber");
  t.travel_date = fact("TravelDate");
  t.departure_time = fact("DepartureTime");
  t.seat_level = fact("SeatLevel");
  t.carriage = fact("Carriage");
  t.seat = fact("Seat");
  t.fare = fact("Fare");
  t.net = fact("TotalAmountExcludingTax");
  // Ticket holds the rate as a percentage, so this fact is converted; the others are kept as
  // trimmed text.
  t.tax_rate = rate_percent(fact("TaxRate"));
  t.tax = fact("TaxAmount");
  t.id_number = fact("IdNumber");
  t.passenger = fact("Name");
  t.buyer_name = fact("NameOfPurchaser");
  t.buyer_id = fact("UnifiedSocialCreditCodeOfPurchaser");
  t.original_number = fact("NumberOfOriginalInvoice");
  t.remarks = fact("Remarks");
  return out;
}

}  // namespace fapiao::railway
