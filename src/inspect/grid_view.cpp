#include "inspect/grid_view.h"

#include <string>

#include "PDFInvoiceUtils/cell_text.h"
#include "PDFInvoiceUtils/grid_search.h"
#include "eInvoice/eInvoice.h"
#include "pdf_reader/table_fields.h"
#include "util/numbers.h"

namespace fapiao::inspect {

namespace {

std::string corner(const point& p) { return "(" + format_double(p.x) + ", " + format_double(p.y) + ")"; }

}  // namespace

void print_grid_cells(const pdf::Page& page, std::ostream& out) {
  // Every strategy, also after the winner, so that a wrong or missing grid
  // can be traced to the drawing of the form.
  for (std::string_view typ : kGridStrategies) {
    const GridCheck attempt = get_point_list(page, typ);
    out << "策略 " << typ << "：" << (attempt.grid ? "成功" : attempt.failure) << "\n";
  }
  std::string strategy;
  const auto grid = get_point_list_from_pdf(page, &strategy);
  if (!grid) {
    out << "采用策略：无\n";
    return;
  }
  out << "采用策略：" << strategy << "\n";
  for (const TableCell& cell : table_cells(*grid)) {
    out << cell.key << " " << corner(cell.range.p1) << "-" << corner(cell.range.p2) << "\n";
    for (const auto& [key, text] : order_chars(get_char_list_from_range(page, cell.range))) {
      out << "  " << format_double(key) << ": " << text << "\n";
    }
  }
  out << "备注：" << note_from_table(page, grid) << "\n";
  Value goods = goods_from_table(page, grid);
  out << "货物行：" << std::get<GoodsList>(goods).size() << "\n" << GoodsInfo(goods).text();
}

}  // namespace fapiao::inspect
