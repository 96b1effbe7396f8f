#include "readers/digital_fields/fields.h"

#include "util/note_fields.h"
#include "util/printed.h"
#include "util/text.h"

namespace fapiao::digital_fields {

namespace {

void set_if_empty(RecordMap& map, const std::string& key, const std::string& value) {
  if (!value.empty() && text_of(map, key).empty()) map[key] = value;
}

}  // namespace

std::string text_of(const RecordMap& map, const std::string& key) {
  auto it = map.find(key);
  if (it == map.end()) return {};
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return {};
}

void fill_from_note(RecordMap& map, bool party_lines) {
  const std::string note = text_of(map, "Note");
  if (note.empty()) return;
  set_if_empty(map, "Payee", note_value(note, "收款人"));
  set_if_empty(map, "Checker", note_value(note, "复核人"));
  if (!party_lines) return;
  set_if_empty(map, "BuyerAddrTel", note_pair(note, "购买方地址", "电话"));
  set_if_empty(map, "BuyerFinancialAccount", note_pair(note, "购方开户银行", "银行账号"));
  set_if_empty(map, "SellerAddrTel", note_pair(note, "销售方地址", "电话"));
  set_if_empty(map, "SellerFinancialAccount", note_pair(note, "销方开户银行", "银行账号"));
}

void finish(RecordMap& map) {
  for (auto key : kAmountKeys) {
    const std::string k(key);
    map[k] = plain_amount(text_of(map, k), k == "TaxTotalAmount");
  }
  if (is_white_space_only(text_of(map, "InvoiceNo")))
    map.notice(NoticeKind::digital_failed, "headline", std::string(kNoInvoiceNo));
}

}  // namespace fapiao::digital_fields
