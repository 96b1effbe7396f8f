// The fiscal e-receipt reader (财政电子票据, PDF or OFD): the standard face
// of a non-tax revenue or a medical fee receipt, read by its printed labels
// (face.h) from a PDF's first page or an OFD's first page over its templates. A receipt whose face
// prints no 票据号码 is not taken, so that the message for documents no reader takes names it.
#pragma once

#include "readers/reader.h"
#include "record/record.h"

namespace fapiao::fiscal {

// A PDF or OFD (without a classic invoice's data attachment) whose title
// names a fiscal e-receipt and whose page prints its number by label.
bool accepts(const readers::Source& source);

// The receipt's record: 票据代码 as 发票代码, 票据号码 as 发票号码, 校验码,
// 开票日期 as printed, 交款人 as the buyer, 收款单位 as the seller, 金额合计 as
// 价税合计, the items as goods lines, the title as printed.
RecordMap read(const readers::Source& source);

// For fapiao-inspect: the page's text lines the face rules read.
bool inspect(const readers::Source& source, const readers::Shown& out);

}  // namespace fapiao::fiscal
