#include "report/totals.h"

#include "platform/fs.h"
#include "record/keys.h"
#include "util/money.h"
#include "util/numbers.h"
#include "util/text.h"

namespace fapiao {

std::string folder_key(const std::string& file_name) {
  // Only a name without any separator lies in the scanned folder itself; a
  // sub-folder whose name happens to end in ".pdf" is still a sub-folder. On
  // Windows "/" separates too (no name may hold it).
  auto sep = fs::kSeparator == '/' ? file_name.find('/') : file_name.find_first_of("\\/");
  if (sep == std::string::npos) return kRootFolderKey;
  return file_name.substr(0, sep);
}

namespace {

std::string quoted(const std::string& key) {
  const bool single = key.find('\'') != std::string::npos;
  const bool dbl = key.find('"') != std::string::npos;
  const char q = (single && !dbl) ? '"' : '\'';
  return q + key + q;
}

}  // namespace

std::optional<double> counted_amount(const Record& record, Key key) {
  const Value* value = field(record.fields, key);
  const auto* number = value ? std::get_if<double>(value) : nullptr;
  return number ? counted_amount(*number) : std::nullopt;
}

OrderedMap<double> sum_by_folder(const std::vector<Record>& records) {
  // Added in cents, so that a total is the sum of the printed figures.
  OrderedMap<MoneySum> sums{{kGrandTotalKey, MoneySum()}, {kRootFolderKey, MoneySum()}};
  for (const auto& record : records) {
    const double amount = counted_amount(record, keys::TaxInclusiveTotalAmount).value_or(0.0);
    const std::string key = folder_key(field_text(record.fields, keys::fileName));
    if (MoneySum* entry = sums.find(key)) {
      entry->add(amount);
    } else {
      MoneySum sum;
      sum.add(amount);
      sums.set(key, sum);
    }
    sums.find(kGrandTotalKey)->add(amount);
  }
  OrderedMap<double> totals;
  for (const auto& [key, sum] : sums) totals.set(key, sum.value());
  return totals;
}

std::string format_totals(const OrderedMap<double>& totals) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : totals) {
    if (!first) out += ", ";
    first = false;
    out += quoted(key) + ": " + format_double(value);
  }
  return out + "}";
}

void print_totals(const std::vector<Record>& records, std::ostream& out) {
  const std::string line = format_totals(sum_by_folder(records));
  // Folder names come from the disk: no control byte reaches the terminal.
  out << "\n " << terminal_safe(line) << " \n\n" << std::flush;
}

}  // namespace fapiao
