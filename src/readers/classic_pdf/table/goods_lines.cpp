#include "readers/classic_pdf/table/goods_lines.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "record/keys.h"
#include "util/text.h"

namespace fapiao {

std::optional<double> near_height(double num, const std::vector<double>& num_list) {
  for (double candidate : num_list) {
    if (std::fabs(candidate - num) < 4) return candidate;
  }
  return std::nullopt;
}

namespace {

// The registered line keys in order of registration, with an index by value
// so that a page with very many lines is not searched key by key. Registered
// keys lie at least 4 apart, so only a few sit near any one height; the
// lookup gives the same key as `near_height` over `keys`.
class KeyRegister {
 public:
  double align(double key) {
    std::size_t first = keys_.size();
    for (auto it = by_value_.upper_bound(key - 5); it != by_value_.end() && it->first < key + 5;
         ++it) {
      if (std::fabs(it->first - key) < 4) first = std::min(first, it->second);
    }
    if (first < keys_.size()) return keys_[first];
    by_value_.emplace(key, keys_.size());
    keys_.push_back(key);
    return key;
  }
  const std::vector<double>& keys() const { return keys_; }

 private:
  std::vector<double> keys_;
  std::map<double, std::size_t> by_value_;
};

using AlignedColumn = std::map<double, std::string>;

const std::string* text_at(const OrderedMap<AlignedColumn, Key>& columns, Key column, double key) {
  const AlignedColumn* c = columns.find(column);
  if (c == nullptr) return nullptr;
  auto it = c->find(key);
  return it == c->end() ? nullptr : &it->second;
}

}  // namespace

GoodsList assemble_goods_lines(ColumnMap column_texts) {
  // Step 1: every line of every column goes to the first registered key
  // within 4 of its own, or registers its own key.
  KeyRegister reg;
  OrderedMap<AlignedColumn, Key> columns;
  for (auto& [column, lines] : column_texts) {
    AlignedColumn aligned;
    for (auto& [key, text] : lines) aligned[reg.align(key)] = std::move(text);
    columns.set(column, std::move(aligned));
  }

  // Step 2: the heading line (its Amount cell reads 金额), the total line
  // and lines with an amount but no item.
  std::vector<double> keys;
  for (double key : reg.keys()) {
    const std::string* item = text_at(columns, keys::Item, key);
    const std::string* amount = text_at(columns, keys::Amount, key);
    const bool heading = amount != nullptr && contains(*amount, "金");
    const bool total = item != nullptr && remove_spaces(*item) == "合计";
    const bool orphan_amount = item == nullptr && amount != nullptr;
    if (!heading && !total && !orphan_amount) keys.push_back(key);
  }
  // Top down: a line that only another column than the name's prints (a
  // wrapped specification) was registered after the names' lines.
  std::stable_sort(keys.begin(), keys.end(), std::greater<>());

  // Step 3: lines without an amount continue the goods line above them: a
  // long item name, or a long specification, wraps over as many lines as it
  // needs. Lines above the first goods line belong to none.
  std::vector<double> goods_keys;
  for (double key : keys) {
    if (text_at(columns, keys::Amount, key) != nullptr) {
      goods_keys.push_back(key);
      continue;
    }
    if (goods_keys.empty()) continue;
    for (Key wrapping : {keys::Item, keys::Specification}) {
      const std::string* more = text_at(columns, wrapping, key);
      if (more != nullptr) (*columns.find(wrapping))[goods_keys.back()] += *more;
    }
  }

  // Step 4: one goods line per remaining key, numbered from 1.
  GoodsList goods;
  long long order_no = 0;
  for (double key : goods_keys) {
    require_goods_room(goods.size(), "读取货物清单", "表格中");
    GoodsLine line;
    line.set(keys::orderNo, ++order_no);
    for (const auto& [column, aligned] : columns) {
      if (auto it = aligned.find(key); it != aligned.end()) line.set(column, it->second);
    }
    goods.push_back(std::move(line));
  }
  return goods;
}

}  // namespace fapiao
