// The grid search on invoice PDFs made by tests/fixtures/make_invoice_fixtures.py,
// read through the PDF layer: the form drawn in each way finds its strategy,
// and the note and goods lines come out of the cells.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "inspect/inspect.h"
#include "platform/pdf.h"
#include "readers/classic_pdf/table/grid_search.h"
#include "readers/classic_pdf/table_fields.h"
#include "record/keys.h"

namespace fapiao {
namespace {

std::string fixture(const std::string& name) {
  return std::string(FAPIAO_FIXTURES) + "/invoice/" + name;
}

const std::string kOrderNote = "订单号:100068586537";

struct FixtureCase {
  const char* file;
  const char* strategy;  // "" when no grid is found
  std::string note;
};

TEST(InvoiceFixturesTest, EachDrawingOfTheFormFindsItsStrategy) {
  const FixtureCase cases[] = {
      {"grid_lines.pdf", "1", kOrderNote},
      {"grid_white_edges.pdf", "2", kOrderNote},  // white rules spoil "1"
      {"grid_curves.pdf", "3", kOrderNote},
      {"grid_annots.pdf", "6", kOrderNote},
      {"no_table.pdf", "", kOrderNote},  // no rules: the printed labels locate the cells
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const page::Page page = pdf::load_first_page(fixture(c.file));
    GridStrategy strategy{};
    const auto grid = find_grid(page, &strategy);
    EXPECT_EQ(grid ? strategy_number(strategy) : "", c.strategy);
    EXPECT_EQ(note_from_table(page, grid), c.note);
    const Value goods = goods_from_table(page, grid);
    ASSERT_TRUE(std::holds_alternative<GoodsList>(goods));
    const GoodsList& lines = std::get<GoodsList>(goods);
    ASSERT_EQ(lines.size(), 1u);
    GoodsLine expected{{keys::orderNo, 1LL},
                       {keys::Item, "*餐饮服务*餐费"},
                       {keys::MeasurementDimension, "次"},
                       {keys::Quantity, "1"},
                       {keys::Price, "47.26"},
                       {keys::Amount, "47.26"},
                       {keys::TaxScheme, "13%"},
                       {keys::TaxAmount, "6.14"}};
    EXPECT_EQ(lines[0], expected);
  }
}

const GoodsList kTwoLines = {
    {{keys::orderNo, 1LL},
     {keys::Item, "*其他食品*良品铺子臭豆腐休闲零食黑色油炸豆腐干香辣味"},
     {keys::Specification, "20g"},
     {keys::MeasurementDimension, "袋"},
     {keys::Quantity, "3"},
     {keys::Price, "16.7256637168"},
     {keys::Amount, "50.18"},
     {keys::TaxScheme, "13%"},
     {keys::TaxAmount, "6.52"}},
    {{keys::orderNo, 2LL},
     {keys::Item, "*其他食品*折扣"},
     {keys::Amount, "-2.92"},
     {keys::TaxScheme, "13%"},
     {keys::TaxAmount, "-0.38"}},
};

TEST(InvoiceFixturesTest, CompleteInvoiceWithWrappedNameAndTwoLineNote) {
  const page::Page page = pdf::load_first_page(fixture("invoice_complete.pdf"));
  GridStrategy strategy{};
  const auto grid = find_grid(page, &strategy);
  ASSERT_TRUE(grid);
  EXPECT_EQ(strategy, GridStrategy::edges);  // the supervision stamp's curves do not matter
  EXPECT_EQ(note_from_table(page, grid), "订单号:100068586537配送地址:北京市朝阳区示例路6号");
  const Value goods = goods_from_table(page, grid);
  ASSERT_TRUE(std::holds_alternative<GoodsList>(goods));
  EXPECT_EQ(std::get<GoodsList>(goods), kTwoLines);
}

// A rule missing from the table: no strategy finds the grid, and the note and
// the goods lines come from the printed labels instead.
TEST(InvoiceFixturesTest, TableMissingARuleIsReadFromItsLabels) {
  const page::Page page = pdf::load_first_page(fixture("missing_rule.pdf"));
  const auto grid = find_grid(page);
  ASSERT_FALSE(grid);
  EXPECT_EQ(note_from_table(page, grid), "订单号:100068586537配送地址:北京市朝阳区示例路6号");
  const Value goods = goods_from_table(page, grid);
  ASSERT_TRUE(std::holds_alternative<GoodsList>(goods));
  EXPECT_EQ(std::get<GoodsList>(goods), kTwoLines);
}

// Neither rules nor labels: the message stays.
TEST(InvoiceFixturesTest, PageWithoutTableOrLabelsKeepsTheMessage) {
  page::Page page = pdf::load_first_page(fixture("no_table.pdf"));
  std::erase_if(page.chars, [](const page::Char& c) { return c.y0 > 230 && c.y0 < 250; });
  EXPECT_EQ(note_from_table(page, std::nullopt), "程序未能正确解析文件中的表格，提取备注失败。");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(goods_from_table(page, std::nullopt)));
}

// Standard output of fapiao-inspect on `file`.
std::string inspect(const std::string& file) {
  std::ostringstream out, err;
  inspect::run({file}, out, err);
  return out.str();
}

TEST(InvoiceFixturesTest, InspectShowsTheWinningStrategyAndTheCells) {
  const std::pair<const char*, const char*> cases[] = {
      {"grid_lines.pdf", "采用策略：1\n"},  {"grid_white_edges.pdf", "采用策略：2\n"},
      {"grid_curves.pdf", "采用策略：3\n"}, {"grid_annots.pdf", "采用策略：6\n"},
      {"no_table.pdf", "采用策略：无\n"},   {"invoice_complete.pdf", "采用策略：1\n"},
  };
  for (const auto& [file, line] : cases) {
    const std::string out = inspect(fixture(file));
    EXPECT_NE(out.find(line), std::string::npos) << file << "\n" << out;
  }
  const std::string out = inspect(fixture("grid_white_edges.pdf"));
  EXPECT_NE(out.find("策略 1：提取到的表格行点位点数不对。\n"), std::string::npos) << out;
  EXPECT_NE(out.find("货物行：1\nψ1ψ*餐饮服务*餐费ψψ次ψ1ψ47.26ψ47.26ψ13%ψ6.14\n"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace fapiao
