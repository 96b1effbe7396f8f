#include "record/record.h"

#include "util/numbers.h"

namespace fapiao {

Record::Record(RecordMap map) : fields(std::move(map)) {
  for (auto key_view : kInvoiceKeys) {
    const std::string key(key_view);
    auto it = fields.find(key);
    if (it == fields.end()) it = fields.emplace(key, std::string()).first;
    if (!is_amount_key(key)) continue;
    // Only texts convert; a double stays, lists and no value stay unchanged.
    if (const auto* text = std::get_if<std::string>(&it->second)) {
      if (auto number = parse_number(*text)) it->second = *number;
    }
  }
}

std::string goods_value_text(const GoodsValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* n = std::get_if<long long>(&v)) return std::to_string(*n);
  return format_double(std::get<double>(v));
}

}  // namespace fapiao
