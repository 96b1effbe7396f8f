// The reader of fully digital invoices (数电票, titled 电子发票（普通发票） or
// 电子发票（增值税专用发票）) from the text of their page.
//
// The form has no invoice code, check code or security zone, and no rules
// inside its goods block; everything is read from where the printed labels
// stand. A label that is not found leaves its fields empty and never stops a
// run; without an invoice number the title holds kNoNumberMessage.
#pragma once

#include <string>
#include <string_view>

#include "page/page.h"
#include "readers/digital_pdf/reading.h"
#include "readers/reader.h"
#include "record/record.h"

namespace fapiao::digital_pdf {

inline constexpr std::string_view kNoNumberMessage = "数电票解析失败：未找到发票号码";

// A PDF whose largest text is one of the two titles.
bool accepts(const readers::Source& source);
RecordMap read(const readers::Source& source);

// Whether a page's largest text is a fully digital invoice's title.
bool has_digital_title(const page::Page& page);

// Reads any page built the way page::Page is (y up, in points; each char's box,
// size and upright flag; the crop box, or all zero for the whole page) into a
// record. For pages made from other containers' text objects as well as for
// PDF pages.
RecordMap read_page(const page::Page& page);

// The same, keeping every intermediate step for fapiao-inspect.
Reading read_page_steps(const page::Page& page);

}  // namespace fapiao::digital_pdf
