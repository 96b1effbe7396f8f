// The air itinerary reader: 电子发票（航空运输电子客票行程单） in PDF or OFD form,
// from the XBRL instance the file carries (a PDF's embedded file, an OFD's
// attachment) or, without one, from the printed page.
#pragma once

#include "readers/reader.h"
#include "record/record.h"

namespace fapiao::air {

// A PDF or OFD whose first page carries the air itinerary's title, or that
// attaches an air itinerary's XBRL instance (atr_…xml).
bool accepts(const readers::Source& source);

// The itinerary's record. Where the XBRL and the page disagree, the XBRL's
// value is kept and the difference is listed under keys::XbrlPageDifferences.
RecordMap read(const readers::Source& source);

// For fapiao-inspect: the page's text as the page rules read it, the fields
// they found, and the attached XBRL file used, if any.
bool inspect(const readers::Source& source, const readers::Shown& out);

}  // namespace fapiao::air
