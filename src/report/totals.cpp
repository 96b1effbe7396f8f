#include "report/totals.h"

#include "platform/fs.h"
#include "record/keys.h"
#include "util/error.h"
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

std::string text_of(const Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return "（非文本的值）";
}

double amount_of(const Record& record) {
  auto it = record.fields.find(keys::TaxInclusiveTotalAmount);
  if (it == record.fields.end() || std::holds_alternative<std::monostate>(it->second)) return 0.0;
  if (const auto* d = std::get_if<double>(&it->second)) return *d;
  if (const auto* s = std::get_if<std::string>(&it->second); s && s->empty()) return 0.0;

  const std::string file = field_text(record.fields, keys::fileName);
  throw StopError("汇总价税合计",
                  "价税合计“" + printable(text_of(it->second)) + "”不是数字，无法相加", file);
}

std::string quoted(const std::string& key) {
  const bool single = key.find('\'') != std::string::npos;
  const bool dbl = key.find('"') != std::string::npos;
  const char q = (single && !dbl) ? '"' : '\'';
  return q + key + q;
}

}  // namespace

OrderedMap<double> sum_by_folder(const std::vector<Record>& records) {
  // Added in cents, so that a total is the sum of the printed figures.
  OrderedMap<MoneySum> sums{{kGrandTotalKey, MoneySum()}, {kRootFolderKey, MoneySum()}};
  for (const auto& record : records) {
    const double amount = amount_of(record);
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
