#include "record/goods_cell.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "record/keys.h"

namespace fapiao {
namespace {

TEST(GoodsCellText, NoGoodsGivesOnePlaceholderLine) {
  const std::string placeholder = "ψψψψψψψψψ\n";
  for (Value v : {Value(GoodsList{}), Value(std::string()), Value()}) {
    EXPECT_EQ(goods_cell_text(v), placeholder);
  }
}

TEST(GoodsCellText, LinesInCatalogueOrderAndMissingKeysFilledInPlace) {
  GoodsLine first{
      {keys::orderNo, 1LL}, {keys::Item, std::string("纸")}, {keys::Amount, std::string("10")}};
  GoodsLine second{{keys::Amount, std::string("2")},
                   {keys::orderNo, 2LL},
                   {keys::Item, std::string("a\nψb")},
                   {keys::Specification, std::string("S")}};
  Value goods = GoodsList{first, second};
  EXPECT_EQ(goods_cell_text(goods), "ψ1ψ纸ψψψψψ10ψψ\nψ2ψa\nψbψSψψψψ2ψψ\n");
  // The record's own lines gained the missing keys.
  const auto& lines = std::get<GoodsList>(goods);
  EXPECT_EQ(lines[0].size(), 9u);
  EXPECT_EQ(*lines[0].find(keys::Specification), GoodsValue(std::string()));
}

// A text that cannot fit in a cell is not built whole: building stops at the
// first line past the limit.
TEST(GoodsCellText, BuildingStopsOnceTheTextPassesTheLimit) {
  GoodsList goods(100000);
  for (auto& line : goods) line.set(keys::Item, std::string("𠀀"));  // two UTF-16 units
  Value value = goods;
  const std::string cut = goods_cell_text(value, 100);
  // Each line: nine "ψ", one U+20000 (2 units) and a line feed: 12 units.
  EXPECT_EQ(std::count(cut.begin(), cut.end(), '\n'), 9);  // 108 units > 100
  Value whole = GoodsList(3);
  EXPECT_EQ(goods_cell_text(whole, 100), goods_cell_text(GoodsList(3)));
}

}  // namespace
}  // namespace fapiao
