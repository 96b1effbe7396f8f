#include "readers/digital_fields/fields.h"

#include <vector>

#include "platform/regex.h"
#include "record/keys.h"
#include "util/text.h"

namespace fapiao::digital_fields {

namespace {

bool is_plain_number(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  const std::size_t int_start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == int_start) return false;
  if (i == text.size()) return true;
  if (text[i] != '.') return false;
  const std::size_t frac_start = ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i > frac_start && i == text.size();
}

void set_if_empty(RecordMap& map, Key key, const std::string& value) {
  if (!value.empty() && field_text(map, key).empty()) map[key] = value;
}

// The note's `key:value` items, cut at semicolons (either width).
struct Item {
  std::string key;
  std::string value;
};

std::vector<Item> note_items(std::string_view note) {
  std::vector<Item> items;
  const std::string plain = replace_all(note, "；", ";");
  for (const std::string& piece : split(plain, ";")) {
    std::string text = replace_all(piece, "：", ":");
    const auto colon = text.find(':');
    if (colon == std::string::npos) {
      items.push_back({"", strip_ws(text)});
      continue;
    }
    items.push_back({strip_ws(text.substr(0, colon)), strip_ws(text.substr(colon + 1))});
  }
  return items;
}

// A part of a pair line; a lone "-" stands for an empty part.
std::string part(const std::string& value) { return value == "-" ? std::string() : value; }

std::string joined(const std::string& first, const std::string& second) {
  const std::string a = part(first), b = part(second);
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + " " + b;
}

// `first:…; second:…;` anywhere in the note, as one line.
std::string pair_line(const std::vector<Item>& items, std::string_view first,
                      std::string_view second) {
  for (std::size_t i = 0; i + 1 < items.size(); ++i)
    if (items[i].key == first && items[i + 1].key == second)
      return joined(items[i].value, items[i + 1].value);
  return {};
}

std::string signatory(const std::string& note, const Regex& rule) {
  return strip_ws(rule.search(note).value_or(""));
}

}  // namespace

std::string plain_amount(std::string_view printed, bool stars) {
  std::string text;
  for (char32_t cp : to_u32(printed))
    if (!is_white_space(cp) && cp != U'¥' && cp != U'￥') append_utf8(text, cp);
  if (is_plain_number(text)) return text;
  if (stars && (text == "***" || text == "＊＊＊")) return "***";
  return {};
}

std::string collapse_spaces(std::string_view text) {
  std::string out;
  bool in_space = false;
  for (char32_t cp : to_u32(text)) {
    if (is_white_space(cp)) {
      in_space = true;
      continue;
    }
    if (in_space && !out.empty()) out += ' ';
    in_space = false;
    append_utf8(out, cp);
  }
  return out;
}

void fill_from_note(RecordMap& map, bool party_lines) {
  static const Regex kPayee("(?<=收款人[:：])\\s*[^;；\\s]+");
  static const Regex kChecker("(?<=复核人[:：])\\s*[^;；\\s]+");
  const std::string note = field_text(map, keys::Note);
  if (note.empty()) return;
  set_if_empty(map, keys::Payee, signatory(note, kPayee));
  set_if_empty(map, keys::Checker, signatory(note, kChecker));
  if (!party_lines) return;
  const auto items = note_items(note);
  set_if_empty(map, keys::BuyerAddrTel, pair_line(items, "购买方地址", "电话"));
  set_if_empty(map, keys::BuyerFinancialAccount, pair_line(items, "购方开户银行", "银行账号"));
  set_if_empty(map, keys::SellerAddrTel, pair_line(items, "销售方地址", "电话"));
  set_if_empty(map, keys::SellerFinancialAccount, pair_line(items, "销方开户银行", "银行账号"));
}

void finish(RecordMap& map) {
  for (auto key : kAmountKeys)
    map[key] = plain_amount(field_text(map, key), key == keys::TaxTotalAmount);
  if (strip_ws(field_text(map, keys::InvoiceNo)).empty())
    map.notice(NoticeKind::digital_failed, keys::headline, std::string(kNoInvoiceNo));
}

}  // namespace fapiao::digital_fields
