/*
 * Checks how a goods list becomes the text of one cell: each goods line gives nine values, each
 * with ψ before it, then a newline, and a missing value leaves its ψ alone.
 */
#include "report/goods_cell.h"

#include <gtest/gtest.h>

namespace fapiao {
namespace {

TEST(GoodsCellText, NoGoodsGivesOnePlaceholderLine) {
  const std::string placeholder = "ψψψψψψψψψ\n";
  for (Value v : {Value(GoodsList{}), Value(std::string()), Value()}) {
    EXPECT_EQ(goods_cell_text(v), placeholder);
  }
}

TEST(GoodsCellText, LinesInCatalogueOrderAndMissingKeysFilledInPlace) {
  GoodsLine first{{"orderNo", 1LL}, {"Item", std::string("纸")}, {"Amount", std::string("10")}};
  GoodsLine second{{"Amount", std::string("2")},
                   {"orderNo", 2LL},
                   {"Item", std::string("a\nψb")},
                   {"Specification", std::string("S")}};
  Value goods = GoodsList{first, second};
  // The newline and ψ inside the second Item pass through unescaped.
  EXPECT_EQ(goods_cell_text(goods), "ψ1ψ纸ψψψψψ10ψψ\nψ2ψa\nψbψSψψψψ2ψψ\n");
  // The record's own lines gained the missing keys.
  const auto& lines = std::get<GoodsList>(goods);
  EXPECT_EQ(lines[0].size(), 9u);
  EXPECT_EQ(*lines[0].find("Specification"), GoodsValue(std::string()));
}

}  // namespace
}  // namespace fapiao
