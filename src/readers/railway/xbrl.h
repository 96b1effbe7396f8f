// The XBRL instance that railway e-tickets (and air itineraries) carry as an
// attached file: the ticket's facts, element by element.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "readers/railway/ticket.h"

namespace fapiao::railway {

enum class TicketKind { railway, air };

struct XbrlTicket {
  TicketKind kind = TicketKind::railway;
  Ticket ticket;  // filled for railway tickets only
};

// The ticket in `bytes` when they are an XBRL instance (root element `xbrl`)
// of a railway ticket (rai taxonomy or TypeOfVoucher 电子发票（铁路电子客票）)
// or of an air itinerary (atr taxonomy or its title). No value for any other
// well-formed document. The XML goes through platform/xml.h (no DTDs, no
// external entities); a document that is not well-formed throws StopError.
std::optional<XbrlTicket> parse_xbrl(std::string_view bytes);

}  // namespace fapiao::railway
