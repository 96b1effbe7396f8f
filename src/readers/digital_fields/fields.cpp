/*
 * Completes a digital invoice's record map in two steps. The first takes values missing from the
 * map out of its note text, so the note must be set before it runs. The second rewrites the
 * amounts and reports a missing invoice number, so it belongs after all other filling.
 */
#include "readers/digital_fields/fields.h"

#include "record/keys.h"
#include "util/note_fields.h"
#include "util/printed.h"
#include "util/text.h"

namespace fapiao::digital_fields {

namespace {

// A value already in the map wins, and an empty find adds no entry.
void set_if_empty(RecordMap& map, Key key, const std::string& value) {
  if (!value.empty() && field_text(map, key).empty()) map[key] = value;
}

}  // namespace

void fill_from_note(RecordMap& map, bool party_lines) {
  const std::string note = field_text(map, keys::Note);
  if (note.empty()) return;
  set_if_empty(map, keys::Payee, note_value(note, "收款人"));
  set_if_empty(map, keys::Checker, note_value(note, "复核人"));
  if (!party_lines) return;
  set_if_empty(map, keys::BuyerAddrTel, note_pair(note, "购买方地址", "电话"));
  set_if_empty(map, keys::BuyerFinancialAccount, note_pair(note, "购方开户银行", "银行账号"));
  set_if_empty(map, keys::SellerAddrTel, note_pair(note, "销售方地址", "电话"));
  set_if_empty(map, keys::SellerFinancialAccount, note_pair(note, "销方开户银行", "银行账号"));
}

void finish(RecordMap& map) {
  for (auto key : kAmountKeys)
    map[key] = plain_amount(field_text(map, key), key == keys::TaxTotalAmount);
  // A number of nothing but white space counts as missing too.
  if (is_white_space_only(field_text(map, keys::InvoiceNo)))
    map.notice(NoticeKind::digital_failed, keys::headline, std::string(kNoInvoiceNo));
}

}  // namespace fapiao::digital_fields
