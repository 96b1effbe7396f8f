#include "readers/classic_pdf/table_fields.h"

#include <array>
#include <string_view>

#include "readers/classic_pdf/table/goods_lines.h"
#include "readers/classic_pdf/table_layout.h"
#include "readers/pdf_text/rule_helpers.h"
#include "record/keys.h"
#include "util/text.h"

namespace fapiao {

namespace {

// A goods column runs from a lower-left corner on row 2 to an upper-right
// corner on row 1. Row 1's points 6 and 7 (the feet of the security-code
// zone's label borders) lie between Quantity and Price and bound no column.
struct ColumnCell {
  Key key;
  std::size_t lower_left;   // point on row 2
  std::size_t upper_right;  // point on row 1
};
constexpr std::array<ColumnCell, 8> kGoodsColumns = {{
    {keys::Item, 0, 2},
    {keys::Specification, 1, 3},
    {keys::MeasurementDimension, 2, 4},
    {keys::Quantity, 3, 5},
    {keys::Price, 4, 8},
    {keys::Amount, 5, 9},
    {keys::TaxScheme, 6, 10},
    {keys::TaxAmount, 7, 11},
}};

// A checked grid always has these counts; anything less is treated as no
// grid rather than read out of bounds.
bool has_form_shape(const Grid& g) {
  return g.size() >= 5 && g[0].size() >= 5 && g[1].size() >= 12 && g[2].size() >= 9 &&
         g[3].size() >= 6 && g[4].size() >= 5;
}

// The grid's cells, or, without a grid, the cells the printed labels give.
struct Cells {
  std::vector<TableCell> cells;
  bool from_labels = false;
};
Cells cells_of(const page::Page& page, const std::optional<Grid>& grid) {
  auto cells = grid ? table_cells(*grid) : std::vector<TableCell>{};
  if (!cells.empty()) return {std::move(cells), false};
  return {layout_cells(page), true};
}

// The texts of the lines inside `range`, top first.
std::vector<std::string> lines_in(const page::Page& page, const Range& range) {
  std::vector<std::string> lines;
  for (auto& [key, text] : lines_of_chars(chars_in_range(page, range))) {
    lines.push_back(std::move(text));
  }
  return lines;
}

// The note cell's lines, top first: a grid's cell holds what lies inside it;
// a cell found by labels has no rule on its left, so what is printed on into
// it from the left stays out. No value when no note cell is found.
std::optional<std::vector<std::string>> note_cell_lines(const page::Page& page,
                                                        const std::optional<Grid>& grid) {
  const auto [cells, from_labels] = cells_of(page, grid);
  if (cells.empty()) return std::nullopt;
  if (!from_labels) return lines_in(page, cells.front().range);
  std::vector<std::string> lines;
  for (auto& [key, text] : lines_of_chars(note_chars_by_runs(page, cells.front().range)))
    lines.push_back(std::move(text));
  return lines;
}

}  // namespace

std::vector<TableCell> table_cells(const Grid& g) {
  if (!has_form_shape(g)) return {};
  std::vector<TableCell> cells;
  cells.push_back({keys::Note, Range{g[4][3], g[3][5]}});
  for (const ColumnCell& column : kGoodsColumns) {
    cells.push_back({column.key, Range{g[2][column.lower_left], g[1][column.upper_right]}});
  }
  return cells;
}

std::vector<std::string> note_lines(const page::Page& page, const std::optional<Grid>& grid) {
  return note_cell_lines(page, grid).value_or(std::vector<std::string>{});
}

std::vector<std::string> zone_lines(const page::Page& page, const std::optional<Grid>& grid) {
  if (!grid || !has_form_shape(*grid)) return {};
  const Grid& g = *grid;
  // Row 0's fourth point is the right side of the zone's label column.
  return lines_in(page, Range{Point{g[0][3].x, g[1][0].y}, Point{g[0].back().x, g[0][0].y}});
}

std::string note_from_table(const page::Page& page, const std::optional<Grid>& grid) {
  const auto lines = note_cell_lines(page, grid);
  if (!lines) return std::string(kNoTableNote);
  std::string note;
  // Lines top first, joined with nothing between: a note wrapped by the
  // issuing software reads as the one text it was typed as.
  for (const std::string& text : *lines) note += text;
  if (is_white_space_only(note)) return "";
  return note;
}

Value goods_from_table(const page::Page& page, const std::optional<Grid>& grid) {
  const auto [cells, from_labels] = cells_of(page, grid);
  if (cells.empty()) return Value();
  ColumnMap columns;
  if (from_labels) {
    columns = columns_by_runs(page, {cells.begin() + 1, cells.end()});
  } else {
    for (auto cell = cells.begin() + 1; cell != cells.end(); ++cell) {
      columns.set(cell->key, lines_of_chars(chars_in_range(page, cell->range)));
    }
  }
  GoodsList goods = assemble_goods_lines(std::move(columns));
  // A tax-exempt mark printed in full-width asterisks is the same mark as
  // "***", which the tax total also reads as.
  for (GoodsLine& line : goods) {
    for (auto& [key, value] : line) {
      auto* text = std::get_if<std::string>(&value);
      if (text != nullptr && !text->empty() && remove_all(*text, "＊").empty()) {
        *text = replace_all(*text, "＊", "*");
      }
    }
  }
  return goods;
}

}  // namespace fapiao
