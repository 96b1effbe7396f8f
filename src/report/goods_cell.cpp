/*
 * Builds the goods text in two steps, first completing the list and then writing it out, so that
 * even an empty list yields one line of bare marks.
 */
#include "report/goods_cell.h"

namespace fapiao {

namespace {

void complete_lines(GoodsList& goods) {
  if (goods.empty()) goods.emplace_back();
  for (auto& line : goods)
    for (auto key : kGoodsKeys)
      if (!line.contains(std::string(key))) line.set(std::string(key), std::string());
}

std::string text_of(const GoodsList& goods) {
  std::string out;
  for (const auto& line : goods) {
    for (auto key : kGoodsKeys) {
      out += "ψ";
      if (const auto* v = line.find(std::string(key))) out += goods_value_text(*v);
    }
    out += '\n';
  }
  return out;
}

}  // namespace

std::string goods_cell_text(GoodsList goods) {
  complete_lines(goods);
  return text_of(goods);
}

// A value that is no list stays unchanged; its text comes from a temporary empty list.
std::string goods_cell_text(Value& goods) {
  if (auto* list = std::get_if<GoodsList>(&goods)) {
    // The record's own lines gain the missing keys.
    complete_lines(*list);
    return text_of(*list);
  }
  return goods_cell_text(GoodsList{});
}

}  // namespace fapiao
