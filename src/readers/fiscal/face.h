// The standard face of a fiscal e-receipt (财政电子票据): a non-tax revenue
// receipt (…非税收入…票据（电子）) or a medical fee receipt (…医疗…收费票据（电子）),
// which clerks reimburse beside invoices. The face prints its header fields
// by label (票据代码, 票据号码, 校验码, 开票日期, 交款人, 交款人统一社会信用代码),
// a table of items under a heading (项目编码 项目名称 单位 数量 标准 金额 …),
// the total in words and figures (金额合计（大写）…（小写）…) and the payee unit
// (收款单位).
#pragma once

#include <string>
#include <vector>

#include "page/lines.h"
#include "page/page.h"
#include "record/record.h"

namespace fapiao::fiscal {

// The page's title: the topmost line of its largest characters, spaces
// removed, as printed.
std::string page_title(const page::Page& page);

// Whether a title names a fiscal e-receipt.
bool is_receipt_title(std::string_view title);

// The page's upright characters as lines, top first.
std::vector<page::CharLine> page_lines(const page::Page& page);

// The lines' texts, one space at each gap.
std::string lines_text(const std::vector<page::CharLine>& lines);

// The value printed after `label` and its colon on any line (up to the next
// blank), or empty. A label that is the start of a longer one (交款人 in
// 交款人统一社会信用代码) is told apart by its colon.
std::string labelled_value(const std::vector<page::CharLine>& lines, std::u32string_view label);

// The receipt's record: the header fields, the payer and the payee unit, the
// total and the items. The title is set by the caller.
RecordMap read_face(const std::vector<page::CharLine>& lines);

}  // namespace fapiao::fiscal
