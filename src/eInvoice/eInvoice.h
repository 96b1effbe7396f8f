// The invoice record: the field catalogue, the record every reader's map
// becomes, and the goods cell text.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/ordered_map.h"

namespace fapiao {

// A value inside a goods line: a text, or `orderNo`'s whole number (a double
// is accepted and printed in its shortest form, should a reader produce one).
using GoodsValue = std::variant<std::string, long long, double>;
// One goods line: goods key -> value, in the order the reader set them.
using GoodsLine = OrderedMap<GoodsValue>;
using GoodsList = std::vector<GoodsLine>;
using TextList = std::vector<std::string>;

// A value of the record map. std::monostate is "no value".
using Value = std::variant<std::monostate, std::string, double, TextList, GoodsList>;
// What a reader returns: field key -> value. Consumers look values up by key.
using RecordMap = std::map<std::string, Value>;

struct CatalogueEntry {
  std::string_view key;
  std::string_view title;
};

// The 34 invoice fields in catalogue order, and the 9 goods fields.
extern const std::array<CatalogueEntry, 34> invoice_col_info;
extern const std::array<std::string_view, 34> invoice_col_order;
extern const std::array<CatalogueEntry, 9> goods_col_info;
extern const std::array<std::string_view, 9> goods_col_order;
// TaxInclusiveTotalAmount, TaxTotalAmount, TaxExclusiveTotalAmount.
extern const std::array<std::string_view, 3> amount_fields;

// The first key (in catalogue order) whose title equals `val`.
std::optional<std::string> get_key_by_val(const std::array<CatalogueEntry, 34>& d,
                                          std::string_view val);
std::optional<std::string> get_key_by_val(const std::array<CatalogueEntry, 9>& d,
                                          std::string_view val);

// The record of one input file. Construction takes the reader's map over,
// adds every missing catalogue key as the empty text and turns the amount
// fields into doubles where their texts read as numbers.
struct eInvoice {
  explicit eInvoice(RecordMap col_dict);
  RecordMap col_dict;
};

// A goods list made complete: never empty, every line holding all 9 keys.
struct GoodsInfo {
  // Takes a list of goods lines, the empty text, or no value (any other
  // value counts as no goods). Missing keys are added to the given lines.
  explicit GoodsInfo(Value& goods_value);
  explicit GoodsInfo(GoodsList goods);

  // The goods cell text: per line, "ψ" before each of the 9 fields in
  // catalogue order, and a line feed after each line.
  std::string text() const;

  GoodsList goods;
};

// Printed form of a goods value: a text as is, a whole number in decimal,
// a double in its shortest round-trip form.
std::string goods_value_text(const GoodsValue& v);

}  // namespace fapiao
