// What every reader of fully digital invoices (数电票) shares, whatever the
// file kind: amounts as plain numbers, the signatories and the party lines
// that such an invoice prints in its note, and the last checks of a record.
#pragma once

#include <string>
#include <string_view>

#include "record/record.h"

namespace fapiao::digital_fields {

// The title of a record without an invoice number.
inline constexpr std::string_view kNoInvoiceNo = "数电票解析失败：未找到发票号码";

// The two titles of fully digital invoices.
inline constexpr std::string_view kOrdinaryTitle = "电子发票（普通发票）";
inline constexpr std::string_view kSpecialTitle = "电子发票（增值税专用发票）";

// Payee and Checker (`收款人：name`, `复核人：name`), and with `party_lines`,
// where the note is written as `key:value;` pairs, the buyer's and seller's
// address and telephone and bank and account lines; each is set where the
// map has no such value yet.
void fill_from_note(RecordMap& map, bool party_lines);

// The last step of every digital reader: the three amounts as plain numbers
// (the tax total may be "***"), and without an invoice number the failure
// title in `headline`.
void finish(RecordMap& map);

}  // namespace fapiao::digital_fields
