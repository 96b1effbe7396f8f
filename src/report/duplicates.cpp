#include "report/duplicates.h"

#include <array>
#include <unordered_map>

#include "record/catalogue.h"
#include "record/keys.h"
#include "report/cents.h"
#include "report/issue_date.h"
#include "util/text.h"

namespace fapiao {

namespace {

std::string without_white_space(std::string_view text) {
  std::string out;
  for (char32_t c : to_u32(text))
    if (!is_white_space(c)) append_utf8(out, c);
  return out;
}

// The fields the files of one invoice must agree on.
constexpr std::array kCompared = {
    keys::IssueDate,
    keys::InvoiceCheckCode,
    keys::TaxExclusiveTotalAmount,
    keys::TaxTotalAmount,
    keys::TaxInclusiveTotalAmount,
    keys::BuyerName,
    keys::BuyerTaxID,
    keys::SellerName,
    keys::SellerTaxID,
};

// A text as compared: without white space, full-width letters, digits and
// brackets as ASCII (an OFD's data and a PDF's page write 有限公司（北京）
// either way).
std::string comparable(std::string_view text) {
  std::string out;
  for (char32_t c : to_u32(text)) {
    if (is_white_space(c)) continue;
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    append_utf8(out, c);
  }
  return out;
}

std::string_view title_of(Key key) {
  for (const auto& entry : kInvoiceFields)
    if (entry.key == key) return entry.title;
  return key.text();
}

bool same_field(const Record& a, const Record& b, Key key) {
  const Value* va = field(a.fields, key);
  const Value* vb = field(b.fields, key);
  if (!va || !vb) return true;
  if (is_amount_key(key)) {
    const auto ca = rounded_cents(*va);
    const auto cb = rounded_cents(*vb);
    if (ca && cb) return *ca == *cb;
  }
  const std::string ta = comparable(field_text(a.fields, key));
  const std::string tb = comparable(field_text(b.fields, key));
  if (ta.empty() || tb.empty()) return true;
  if (key == keys::IssueDate) {
    const auto da = parse_issue_date(ta);
    const auto db = parse_issue_date(tb);
    if (da && db) return *da == *db;
  }
  return ta == tb;
}

}  // namespace

std::string duplicate_differences(const Record& earlier, const Record& later) {
  std::string titles;
  for (const Key key : kCompared)
    if (!same_field(earlier, later, key))
      titles += (titles.empty() ? "" : "、") + std::string(title_of(key));
  if (titles.empty()) return {};
  return "与" + field_text(earlier.fields, keys::fileName) + "不一致：" + titles;
}

std::optional<std::string> invoice_identity(const Record& record) {
  const std::string number = without_white_space(field_text(record.fields, keys::InvoiceNo));
  if (number.empty()) return std::nullopt;
  // The separator cannot occur in either part once white space is gone.
  return without_white_space(field_text(record.fields, keys::InvoiceCode)) + " " + number;
}

std::vector<std::optional<std::size_t>> find_duplicates(const std::vector<Record>& records) {
  std::vector<std::optional<std::size_t>> first_of(records.size());
  std::unordered_map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto identity = invoice_identity(records[i]);
    if (!identity) continue;
    const auto [it, fresh] = seen.emplace(*identity, i);
    if (!fresh) first_of[i] = it->second;
  }
  return first_of;
}

bool DuplicateMarker::mark(Record& record) {
  const auto identity = invoice_identity(record);
  if (!identity) return false;
  const auto found = first_.find(*identity);
  if (found == first_.end()) {
    const Value* name = field(record.fields, keys::fileName);
    RecordMap kept;
    kept[keys::fileName] = name ? *name : Value(std::string());
    for (const Key key : kCompared)
      if (const Value* value = field(record.fields, key)) kept[key] = *value;
    first_.emplace(*identity, First{kept.at(keys::fileName), Record(std::move(kept))});
    return false;
  }
  record.fields[keys::DuplicateOf] = found->second.name;
  if (std::string differences = duplicate_differences(found->second.kept, record);
      !differences.empty())
    record.fields[keys::DuplicateDifferences] = std::move(differences);
  return true;
}

std::size_t mark_duplicates(std::vector<Record>& records) {
  DuplicateMarker marker;
  std::size_t count = 0;
  for (auto& record : records) count += marker.mark(record) ? 1 : 0;
  return count;
}

bool is_duplicate(const Record& record) {
  return !field_text(record.fields, keys::DuplicateOf).empty();
}

}  // namespace fapiao
