// The invoice record: what a reader gives (a map of field key to value) and
// the complete record the report and the totals read.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "record/catalogue.h"
#include "util/ordered_map.h"

namespace fapiao {

// A value inside a goods line: a text, or `orderNo`'s whole number (a double
// is accepted and printed in its shortest form, should a reader produce one).
using GoodsValue = std::variant<std::string, long long, double>;
// One goods line: goods key -> value, in the order the reader set them.
using GoodsLine = OrderedMap<GoodsValue>;
using GoodsList = std::vector<GoodsLine>;
using TextList = std::vector<std::string>;

// The most goods lines one invoice may hold, whichever reader builds them: a
// real one has a few dozen, and each line costs memory (a tiny compressed
// file could otherwise unfold into millions).
inline constexpr std::size_t kMaxGoodsLines = 10'000;
// Throws StopError(step, ...) when a list of `count` goods lines may not take
// another one; `where` says where the lines come from.
void require_goods_room(std::size_t count, const std::string& step, std::string_view where);

// Side values a reader may add beside the catalogue fields: they are not
// report columns, but the run's checks read them.
// The total in words as the invoice prints it (价税合计（大写））, PDFs only.
inline constexpr const char* kAmountInWordsKey = "AmountInWords";

// A value of the record map. std::monostate is "no value".
using Value = std::variant<std::monostate, std::string, double, TextList, GoodsList>;
// What a reader returns: field key -> value. Consumers look values up by key.
using RecordMap = std::map<std::string, Value>;

// The record of one input file. Construction takes the reader's map over,
// adds every missing catalogue key as the empty text and turns the amount
// fields into doubles where their texts read as numbers.
struct Record {
  explicit Record(RecordMap fields);
  RecordMap fields;
};

// Printed form of a goods value: a text as is, a whole number in decimal,
// a double in its shortest round-trip form.
std::string goods_value_text(const GoodsValue& v);

}  // namespace fapiao
