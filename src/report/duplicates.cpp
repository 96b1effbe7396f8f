/*
 * Recognises files of one invoice by a key made of its code and number, and words the fields in
 * which a repeat departs from the first file. Two routes share that key: find_duplicates works out
 * positions over a finished list, while DuplicateMarker carries its map from call to call and
 * writes the marks into each record. Either way a repeat is set against the first file, not the
 * repeat before it, so the order of the records decides which one counts as the original.
 */
#include "report/duplicates.h"

#include <array>
#include <unordered_map>

#include "record/field_compare.h"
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

}  // namespace

std::string duplicate_differences(const Record& earlier, const Record& later) {
  const std::string titles = differing_titles(earlier.fields, later.fields, kCompared);
  if (titles.empty()) return {};
  return "与" + field_text(earlier.fields, keys::fileName) + "不一致：" + titles;
}

// An empty code still leaves the separator: number "12 34" without a code gives " 1234".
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
    // emplace leaves an existing entry alone, so identities A, B, A, A give none, none, 0, 0.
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
    First first;
    // The name goes in first even when the record has none, because a later repeat reads
    // kept.front() as the file name.
    first.kept.emplace_back(keys::fileName, name ? *name : Value(std::string()));
    for (const Key key : kCompared)
      if (const Value* value = field(record.fields, key)) first.kept.emplace_back(key, *value);
    first.kept.shrink_to_fit();
    first_.emplace(*identity, std::move(first));
    return false;
  }
  const auto& kept = found->second.kept;
  record.fields[keys::DuplicateOf] = kept.front().second;
  // Rebuilt as a Record since duplicate_differences takes the earlier name and the compared fields
  // from one.
  const Record earlier(RecordMap(kept.begin(), kept.end()));
  if (std::string differences = duplicate_differences(earlier, record); !differences.empty())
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
