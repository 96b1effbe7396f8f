// The railway e-ticket reader: 电子发票（铁路电子客票） in PDF or OFD form, from
// the XBRL instance the file carries (a PDF's embedded file, an OFD's
// attachment) or, without one, from the printed page. Air itineraries
// (电子发票（航空运输电子客票行程单）) have their own family (readers/air/), asked
// first; one handed to this family still gets a message saying what it is.
#pragma once

#include <optional>
#include <string>

#include "readers/reader.h"
#include "record/record.h"

namespace fapiao::railway {

// A PDF or OFD whose first page carries the railway or the air ticket title.
bool accepts(const readers::Source& source);

// The ticket's record. Where the XBRL and the page disagree, the XBRL's value
// is kept and the difference is listed under keys::XbrlPageDifferences (ticket.h).
RecordMap read(const readers::Source& source);

// For fapiao-inspect: the page text the page rules read and the attached
// XBRL file used, if any (after the record); for a PDF, its page as the
// classic rules see it (before).
bool inspect(const readers::Source& source, const readers::Shown& out);

}  // namespace fapiao::railway
