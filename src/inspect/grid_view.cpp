/*
 * Shows how a page's table was located and read: the outcome of each strategy, the cells of the
 * adopted grid with the text lines inside them, then the note and the goods rows. The grid that
 * find_grid returns feeds every later step, so without one the listing ends after the strategies.
 */
#include "inspect/grid_view.h"

#include <string>

#include "readers/classic_pdf/table/cell_text.h"
#include "readers/classic_pdf/table/grid_search.h"
#include "readers/classic_pdf/table_fields.h"
#include "record/record.h"
#include "report/goods_cell.h"
#include "util/numbers.h"

namespace fapiao::inspect {

namespace {

std::string corner(const Point& p) {
  return "(" + format_double(p.x) + ", " + format_double(p.y) + ")";
}

}  // namespace

void print_grid_cells(const page::Page& page, std::ostream& out) {
  // Every strategy, also after the winner, so that a wrong or missing grid
  // can be traced to the drawing of the form.
  for (GridStrategy candidate : kGridStrategies) {
    const GridCheck attempt = try_strategy(page, candidate);
    out << "策略 " << strategy_number(candidate) << "："
        << (attempt.grid ? "成功" : attempt.failure) << "\n";
  }
  // Filled in by find_grid through the pointer; its initial value means nothing, so it is printed
  // only after the check that a grid exists.
  GridStrategy strategy{};
  const auto grid = find_grid(page, &strategy);
  if (!grid) {
    out << "采用策略：无\n";
    return;
  }
  out << "采用策略：" << strategy_number(strategy) << "\n";
  for (const TableCell& cell : table_cells(*grid)) {
    out << cell.key << " " << corner(cell.range.p1) << "-" << corner(cell.range.p2) << "\n";
    for (const auto& [key, text] : lines_of_chars(chars_in_range(page, cell.range))) {
      out << "  " << format_double(key) << ": " << text << "\n";
    }
  }
  out << "备注：" << note_from_table(page, grid) << "\n";
  Value goods = goods_from_table(page, grid);
  // The row count is taken before goods_cell_text receives the value. std::get throws
  // std::bad_variant_access if `goods` holds anything but a GoodsList.
  out << "货物行：" << std::get<GoodsList>(goods).size() << "\n" << goods_cell_text(goods);
}

}  // namespace fapiao::inspect
