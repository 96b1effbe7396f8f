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
#include "record/keys.h"
#include "util/ordered_map.h"

namespace fapiao {

// A value inside a goods line: a text, or `orderNo`'s whole number (a double
// is accepted and printed in its shortest form, should a reader produce one).
using GoodsValue = std::variant<std::string, long long, double>;
// One goods line: goods key -> value, in the order the reader set them.
using GoodsLine = OrderedMap<GoodsValue, Key>;
using GoodsList = std::vector<GoodsLine>;
using TextList = std::vector<std::string>;

// The most goods lines one invoice may hold, whichever reader builds them: a
// real one has a few dozen, and each line costs memory (a tiny compressed
// file could otherwise unfold into millions).
inline constexpr std::size_t kMaxGoodsLines = 10'000;
// Throws StopError(step, ...) when a list of `count` goods lines may not take
// another one; `where` says where the lines come from.
void require_goods_room(std::size_t count, const std::string& step, std::string_view where);

// A value of the record map. std::monostate is "no value".
using Value = std::variant<std::monostate, std::string, double, TextList, GoodsList>;

// What a message that a reader leaves in a field instead of stopping says,
// whatever its wording: the summary of a run counts records by kind.
enum class NoticeKind {
  not_an_invoice,          // a page without the invoice's text (the classic gate)
  ofd_data_missing,        // a classic OFD without its data, its page no stand-in
  security_zone_failed,    // the classic security zone (密码区) not found
  table_failed,            // no table grid on a classic page: no note
  seller_address_missing,  // a classic seller's address and telephone not found
  digital_failed,          // a fully digital invoice not read: no number, a damaged file
  air_itinerary,           // an air itinerary the railway family was handed
  image_not_invoice,       // a picture that holds no invoice: it gets no row
};

// A message in the field `key`, and its kind.
struct Notice {
  NoticeKind kind;
  Key key;
  bool operator==(const Notice&) const = default;
};

// What a reader returns: field key -> value, and the notices of the messages
// it left in the fields. Consumers look values up by key.
struct RecordMap : std::map<Key, Value> {
  using std::map<Key, Value>::map;
  std::vector<Notice> notices;

  // Puts `message` into `key` as a notice of `kind`.
  void notice(NoticeKind kind, Key key, std::string message);
  // Marks the message already in `key` as a notice of `kind`.
  void note(NoticeKind kind, Key key);
  bool has_notice(NoticeKind kind) const;
};

// The value under `key`, or nullptr when the map has none.
const Value* field(const RecordMap& map, Key key);
// The text under `key`; empty when the map has none or holds no text there.
std::string field_text(const RecordMap& map, Key key);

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
