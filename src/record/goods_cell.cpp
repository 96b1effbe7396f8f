#include "record/goods_cell.h"

namespace fapiao {

namespace {

void complete_lines(GoodsList& goods) {
  if (goods.empty()) goods.emplace_back();
  for (auto& line : goods)
    for (auto key : kGoodsKeys)
      if (!line.contains(key)) line.set(key, std::string());
}

// UTF-16 units of UTF-8 text: one per code point, two above U+FFFF (whose
// UTF-8 form is the only one with four bytes).
std::size_t utf16_units(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++n;
    if (c >= 0xF0) ++n;
  }
  return n;
}

std::string text_of(const GoodsList& goods, std::size_t max_units) {
  std::string out;
  std::size_t units = 0;
  for (const auto& line : goods) {
    const std::size_t line_start = out.size();
    for (auto key : kGoodsKeys) {
      out += "ψ";
      if (const auto* v = line.find(key)) out += goods_value_text(*v);
    }
    out += '\n';
    units += utf16_units(std::string_view(out).substr(line_start));
    if (units > max_units) break;
  }
  return out;
}

}  // namespace

std::string goods_cell_text(GoodsList goods) {
  complete_lines(goods);
  return text_of(goods, SIZE_MAX);
}

std::string goods_cell_text(Value& goods, std::size_t max_units) {
  if (auto* list = std::get_if<GoodsList>(&goods)) {
    // The record's own lines gain the missing keys.
    complete_lines(*list);
    return text_of(*list, max_units);
  }
  return goods_cell_text(GoodsList{});
}

}  // namespace fapiao
