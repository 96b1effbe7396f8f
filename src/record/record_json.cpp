/*
 * Builds the JSON text by appending strings: both public functions call object with their own
 * separators, object passes each field to json_value, and that passes the cells of goods lines to
 * json_goods_value. Quoting and number forms are left to util/json. Only the map's entries are
 * written, not its notices.
 */
#include "record/record_json.h"

#include <set>

#include "util/json.h"

namespace fapiao {

namespace {

std::string json_goods_value(const GoodsValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return json_string(*s);
  if (const auto* n = std::get_if<long long>(&v)) return std::to_string(*n);
  return json_number(std::get<double>(v));
}

// Nested lists stay on one line in both layouts; an empty one gives [].
std::string json_value(const Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return "null";
  if (const auto* s = std::get_if<std::string>(&v)) return json_string(*s);
  if (const auto* d = std::get_if<double>(&v)) return json_number(*d);
  std::string out = "[";
  if (const auto* list = std::get_if<TextList>(&v)) {
    for (std::size_t i = 0; i < list->size(); ++i) out += (i ? ", " : "") + json_string((*list)[i]);
  } else {
    // The other four alternatives are ruled out by now; a new one added to Value would make this
    // get throw.
    const auto& goods = std::get<GoodsList>(v);
    for (std::size_t i = 0; i < goods.size(); ++i) {
      out += i ? ", {" : "{";
      bool first = true;
      for (const auto& [key, value] : goods[i]) {
        out += (first ? "" : ", ") + json_string(key.text()) + ": " + json_goods_value(value);
        first = false;
      }
      out += "}";
    }
  }
  return out + "]";
}

}  // namespace

namespace {

std::string object(const RecordMap& record, const char* first_gap, const char* gap,
                   const char* end) {
  std::string out = "{";
  bool first = true;
  auto emit = [&](Key key, const Value& value) {
    out += (first ? first_gap : gap) + json_string(key.text()) + ": " + json_value(value);
    first = false;
  };
  // Keeps the second loop from writing a catalogue key twice.
  std::set<Key> done;
  for (auto key : kInvoiceKeys) {
    if (auto it = record.find(key); it != record.end()) {
      emit(key, it->second);
      done.insert(key);
    }
  }
  for (const auto& [key, value] : record)
    if (!done.contains(key)) emit(key, value);
  // With no field written, end is dropped, so an empty map gives {} without a line feed.
  return out + (first ? "}" : end);
}

}  // namespace

std::string record_to_json(const RecordMap& record) {
  return object(record, "\n  ", ",\n  ", "\n}");
}

std::string record_to_json_line(const RecordMap& record) { return object(record, "", ", ", "}"); }

}  // namespace fapiao
