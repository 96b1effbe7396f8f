// What the digital rules found on a page, step by step: the record and the
// anchors it came from, so that a bad reading can be shown and explained.
#pragma once

#include <string>
#include <vector>

#include "readers/digital_pdf/goods.h"
#include "readers/digital_pdf/parties.h"
#include "readers/digital_pdf/text_lines.h"
#include "record/record.h"

namespace fapiao::digital_pdf {

struct Reading {
  std::vector<TextLine> lines;  // the page's text lines, top-down
  std::string title;            // the largest text
  Parties parties;
  std::size_t heading = npos;      // indexes into lines, npos when not found
  std::size_t total = npos;        // the 合计 line
  std::size_t amount_line = npos;  // the 价税合计 line
  std::size_t clerk_line = npos;
  std::vector<Column> columns;
  std::vector<TextLine> note_lines;
  RecordMap record;
};

}  // namespace fapiao::digital_pdf
