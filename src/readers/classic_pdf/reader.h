// The classic PDF reader: the first page of an electronic ordinary invoice
// (增值税电子普通发票) or special invoice (增值税电子专用发票) to a record map, from the page text
// and the table grid.
#pragma once

#include <string>

#include "page/page.h"
#include "readers/classic_pdf/unlabelled_header.h"
#include "readers/reader.h"
#include "record/record.h"

namespace fapiao::classic_pdf {

// Every PDF: the page decides between invoice and gate message.
bool accepts(const readers::Source& source);

// Reads the source's first page. Expected failures become messages inside the
// map; anything else throws StopError.
RecordMap read(const readers::Source& source);

// The same rules on a page already loaded and its text as page_text() gives
// it, so that the whole sequence can run on a made-up text. `labels` says
// whether the header's values may stand without their labels.
RecordMap read_page(std::string txt, const page::Page& page,
                    HeaderLabels labels = HeaderLabels::required);

}  // namespace fapiao::classic_pdf
