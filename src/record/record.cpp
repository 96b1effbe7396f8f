#include "record/record.h"

#include <algorithm>

#include "util/error.h"
#include "util/money.h"
#include "util/numbers.h"
#include "util/printed.h"
#include "util/text.h"

namespace fapiao {

namespace {

// A record lives until the report is written, so it keeps no spare room:
// vectors and texts grown while reading are cut to their size.
void shrink(Value& value) {
  if (auto* text = std::get_if<std::string>(&value)) {
    text->shrink_to_fit();
  } else if (auto* lines = std::get_if<TextList>(&value)) {
    lines->shrink_to_fit();
    for (auto& line : *lines) line.shrink_to_fit();
  } else if (auto* goods = std::get_if<GoodsList>(&value)) {
    goods->shrink_to_fit();
    for (auto& line : *goods) {
      line.shrink_to_fit();
      for (auto& [key, v] : line)
        if (auto* t = std::get_if<std::string>(&v)) t->shrink_to_fit();
    }
  }
}

// An amount text as a number: only a plain decimal (white space around it
// aside) whose magnitude an invoice can have. Anything else (full-width
// digits, exponents, nan, inf, 400 nines) stays as printed, so that the
// report shows what the file says and no total counts it.
std::optional<double> amount_number(const std::string& text) {
  const std::string plain = strip_ws(text);
  if (!is_plain_number(plain)) return std::nullopt;
  const auto number = parse_number(plain);
  if (!number || !counted_amount(*number)) return std::nullopt;
  // "-0" is the amount zero; a negative zero cell reads back as "-0".
  return *number == 0.0 ? 0.0 : *number;
}

}  // namespace

void require_goods_room(std::size_t count, const std::string& step, std::string_view where) {
  fault_point::pass();
  if (count < kMaxGoodsLines) return;
  throw StopError(ErrorKind::limit, step,
                  std::string(where) + "的货物行超过 " + std::to_string(kMaxGoodsLines) +
                      " 行的上限，不是正常的发票");
}

void RecordMap::notice(NoticeKind kind, Key key, std::string message) {
  (*this)[key] = std::move(message);
  note(kind, key);
}

void RecordMap::note(NoticeKind kind, Key key) {
  if (std::find(notices.begin(), notices.end(), Notice{kind, key}) == notices.end())
    notices.push_back({kind, key});
}

bool RecordMap::has_notice(NoticeKind kind) const {
  return std::any_of(notices.begin(), notices.end(),
                     [kind](const Notice& n) { return n.kind == kind; });
}

const Value* field(const RecordMap& map, Key key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

std::string field_text(const RecordMap& map, Key key) {
  const Value* value = field(map, key);
  const auto* text = value ? std::get_if<std::string>(value) : nullptr;
  return text ? *text : std::string();
}

Record::Record(RecordMap map) : fields(std::move(map)) {
  for (auto key : kInvoiceKeys) {
    auto it = fields.find(key);
    if (it == fields.end()) it = fields.emplace(key, std::string()).first;
    if (!is_amount_key(key)) continue;
    // Only texts convert; a double stays, lists and no value stay unchanged.
    if (const auto* text = std::get_if<std::string>(&it->second)) {
      if (auto number = amount_number(*text)) it->second = *number;
    }
  }
  for (auto& [key, value] : fields) shrink(value);
}

std::string goods_value_text(const GoodsValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* n = std::get_if<long long>(&v)) return std::to_string(*n);
  return format_double(std::get<double>(v));
}

}  // namespace fapiao
