/*
 * Prints a record map as one JSON object. record_map_json walks the map, value_json picks the form
 * by the alternative a value holds, and the cells of goods lines go through goods_value_json.
 */
#include "inspect/record_print.h"

#include <type_traits>

#include "inspect/json_writer.h"

namespace fapiao::inspect {

namespace {

std::string goods_value_json(const GoodsValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return json_string(*s);
  if (const auto* n = std::get_if<long long>(&v)) return std::to_string(*n);
  // Whatever is neither text nor long long must be a double here: std::get throws
  // std::bad_variant_access on anything else.
  return json_number(std::get<double>(v));
}

std::string value_json(const Value& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return "null";
        } else if constexpr (std::is_same_v<T, std::string>) {
          return json_string(x);
        } else if constexpr (std::is_same_v<T, double>) {
          return json_number(x);
        } else if constexpr (std::is_same_v<T, TextList>) {
          std::string out = "[";
          for (std::size_t i = 0; i < x.size(); ++i) out += (i ? ", " : "") + json_string(x[i]);
          return out + "]";
        } else {
          // The branch left over is the list of goods lines, each an object on its own line; an
          // empty list prints as []. A new alternative in Value would also land here, so it needs
          // its own branch above.
          std::string out = "[";
          for (std::size_t i = 0; i < x.size(); ++i) {
            out += i ? ",\n    {" : "\n    {";
            bool first = true;
            for (const auto& [key, val] : x[i]) {
              out += (first ? "" : ", ") + json_string(key) + ": " + goods_value_json(val);
              first = false;
            }
            out += "}";
          }
          return out + "]";
        }
      },
      v);
}

}  // namespace

std::string record_map_json(const RecordMap& record) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : record) {
    out += first ? "\n  " : ",\n  ";
    out += json_string(key) + ": " + value_json(value);
    first = false;
  }
  return out + "\n}\n";
}

}  // namespace fapiao::inspect
