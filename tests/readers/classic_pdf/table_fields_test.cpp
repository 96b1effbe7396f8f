/*
 * Builds form pages in memory and checks the note and goods lines read from them. The page goes
 * through find_grid first where a table is wanted, then with that grid to note_from_table or
 * goods_from_table. Text sits at coordinates that match the form drawn by form_page_with_lines, so
 * a change to that form shifts which cell each text falls in. In these coordinates y grows
 * upwards: the heading at 237 stands above the total at 127.
 */
#include "readers/classic_pdf/table_fields.h"

#include <gtest/gtest.h>

#include "readers/classic_pdf/table/grid_search.h"
#include "record/keys.h"
#include "table/form_page.h"

namespace fapiao {
namespace {

using testing::put_text;

constexpr const char* kNoTable = "程序未能正确解析文件中的表格，提取备注失败。";

// The goods block of the hand-built form lies between y 125 and 250; the
// note cell between y 46 and 101, x 362.5 and 592.
void put_heading_and_total(page::Page& page) {
  put_text(page, "货物或应税劳务、服务名称", 44, 237);
  put_text(page, "规格型号", 180, 238);
  put_text(page, "单位", 227, 238);
  put_text(page, "数 量", 271, 237);
  put_text(page, "单 价", 339, 237);
  put_text(page, "金 额", 423, 237);
  put_text(page, "税率", 484, 237);
  put_text(page, "税 额", 530, 237);
  put_text(page, "合 计", 61, 127);
  put_text(page, "￥47.26", 438, 124.5);
  put_text(page, "￥6.14", 557, 124.5);
}

// A missing key gives "<absent>", so an expectation can tell it from a value that is present but
// empty.
std::string text_of(const GoodsLine& line, Key key) {
  const GoodsValue* v = line.find(key);
  return v == nullptr ? "<absent>" : goods_value_text(*v);
}

// Without a grid or printed labels the goods value is monostate, not an empty list; the last test
// here covers the empty list.
TEST(TableFieldsTest, NoGridGivesTheMessageAndNoGoodsValue) {
  const page::Page page;
  EXPECT_EQ(note_from_table(page, std::nullopt), kNoTable);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(goods_from_table(page, std::nullopt)));
  // A malformed grid handed in by mistake is no grid, not an out-of-range read.
  EXPECT_EQ(note_from_table(page, Grid{{{0, 0}}}), kNoTable);
}

// The lower line (y 62) is put on the page before the upper one (y 88), so the expected order must
// come from position and not from insertion. "备" at x 351 is left of the cell's edge at 362.5, and
// "发" at y 102 is over its top at 101; both must stay out.
TEST(TableFieldsTest, NoteLinesJoinTopFirstWithNothingBetween) {
  page::Page page = testing::form_page_with_lines();
  const auto grid = find_grid(page);
  ASSERT_TRUE(grid);
  EXPECT_EQ(note_from_table(page, grid), "");
  put_text(page, "订单号:1000", 370, 62);
  put_text(page, "备", 351, 83);  // the cell's label sits left of the note cell
  put_text(page, "项目:A", 370, 88);
  put_text(page, "发", 370, 102);  // above the cell
  EXPECT_EQ(note_from_table(page, grid), "项目:A订单号:1000");
}

TEST(TableFieldsTest, GoodsLinesWithAWrappedName) {
  page::Page page = testing::form_page_with_lines();
  put_heading_and_total(page);
  put_text(page, "*餐饮服务*餐费", 27, 224);
  put_text(page, "次", 230, 224);
  put_text(page, "1", 315, 224);
  put_text(page, "47.26", 459, 224);
  put_text(page, "13%", 487, 224);
  put_text(page, "6.14", 575, 224);
  put_text(page, "*其他食品*良品铺子臭豆腐休闲零", 27, 212);  // name wrapped over three lines
  put_text(page, "食", 27, 200);
  put_text(page, "(休闲)", 27, 188);  // a further continuation line
  put_text(page, "*其他*折扣", 27, 176);
  put_text(page, "-2.92", 460, 176);
  put_text(page, "13%", 487, 176);
  put_text(page, "-0.38", 572, 176);
  const auto grid = find_grid(page);
  ASSERT_TRUE(grid);
  const Value value = goods_from_table(page, grid);
  const auto* goods = std::get_if<GoodsList>(&value);
  ASSERT_NE(goods, nullptr);
  ASSERT_EQ(goods->size(), 2u);
  const GoodsLine& first = (*goods)[0];
  EXPECT_EQ(text_of(first, keys::orderNo), "1");
  EXPECT_EQ(text_of(first, keys::Item), "*餐饮服务*餐费*其他食品*良品铺子臭豆腐休闲零食(休闲)");
  EXPECT_EQ(text_of(first, keys::Specification), "<absent>");
  EXPECT_EQ(text_of(first, keys::MeasurementDimension), "次");
  EXPECT_EQ(text_of(first, keys::Quantity), "1");
  EXPECT_EQ(text_of(first, keys::Amount), "47.26");
  EXPECT_EQ(text_of(first, keys::TaxScheme), "13%");
  EXPECT_EQ(text_of(first, keys::TaxAmount), "6.14");
  EXPECT_EQ(text_of((*goods)[1], keys::Item), "*其他*折扣");
  EXPECT_EQ(text_of((*goods)[1], keys::Amount), "-2.92");
}

// A table that was found but lists nothing gives an empty GoodsList, which callers can tell from
// the monostate of a page with no table.
TEST(TableFieldsTest, HeadingAndTotalOnlyGiveAnEmptyList) {
  page::Page page = testing::form_page_with_lines();
  put_heading_and_total(page);
  const auto grid = find_grid(page);
  ASSERT_TRUE(grid);
  const Value value = goods_from_table(page, grid);
  ASSERT_TRUE(std::holds_alternative<GoodsList>(value));
  EXPECT_TRUE(std::get<GoodsList>(value).empty());
}

}  // namespace
}  // namespace fapiao
