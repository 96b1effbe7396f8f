// The XBRL instance an air itinerary carries (taxonomy prefix atr): its
// facts by local name, the flights as tuples of child facts.
#pragma once

#include <optional>
#include <string_view>

#include "readers/air/itinerary.h"

namespace fapiao::air {

// The itinerary in `bytes` when they are an XBRL instance (root element
// `xbrl`) of an air itinerary: TypeOfVoucher is the air title, or, without
// one, the facts carry the atr prefix or ElectronicInvoiceAirTransportReceiptNumber.
// No value for any other well-formed document; one that is not well-formed
// throws StopError (platform/xml.h: no DTDs, no external entities).
std::optional<Itinerary> parse_xbrl(std::string_view bytes);

}  // namespace fapiao::air
