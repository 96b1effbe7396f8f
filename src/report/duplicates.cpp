#include "report/duplicates.h"

#include <unordered_map>

#include "record/keys.h"
#include "util/text.h"

namespace fapiao {

namespace {

std::string without_white_space(std::string_view text) {
  std::string out;
  for (char32_t c : to_u32(text))
    if (!is_white_space(c)) append_utf8(out, c);
  return out;
}

}  // namespace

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
  const auto found = first_name_.find(*identity);
  if (found == first_name_.end()) {
    const Value* name = field(record.fields, keys::fileName);
    first_name_.emplace(*identity, name ? *name : Value(std::string()));
    return false;
  }
  record.fields[keys::DuplicateOf] = found->second;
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
