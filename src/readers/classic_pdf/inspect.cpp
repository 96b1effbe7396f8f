/*
 * Prints what the rules see on one page, stage by stage, as text for a person to read. inspect
 * hands the source's page to inspect_page, which runs four steps in order: extracted text,
 * normalised text, grid, cells. The steps share nothing but the page and the output stream, so the
 * two table steps each search for the grid themselves.
 */
#include "readers/classic_pdf/inspect.h"

#include <string>

#include "page/lines.h"
#include "readers/classic_pdf/table/cell_text.h"
#include "readers/classic_pdf/table/grid_search.h"
#include "readers/classic_pdf/table_fields.h"
#include "readers/pdf_text/page_text.h"
#include "readers/show.h"
#include "record/goods_cell.h"
#include "record/record.h"
#include "util/numbers.h"

namespace fapiao::classic_pdf {

namespace {

std::string corner(const Point& p) {
  return "(" + format_double(p.x) + ", " + format_double(p.y) + ")";
}

// The table grid as the geometry found it: one line per row of crossing
// points.
void print_grid(const page::Page& page, std::ostream& out) {
  GridStrategy strategy{};
  const auto grid = find_grid(page, &strategy);
  if (!grid) {
    out << "（未找到可用的表格网格）\n";
    return;
  }
  out << "策略 " << strategy_number(strategy) << "，共 " << grid->size() << " 行\n";
  for (std::size_t r = 0; r < grid->size(); ++r) {
    out << "第" << r << "行:";
    for (const Point& p : (*grid)[r]) {
      out << " (" << format_double(p.x) << ", " << format_double(p.y) << ")";
    }
    out << "\n";
  }
}

void print_grid_cells(const page::Page& page, std::ostream& out) {
  // Every strategy, also after the winner, so that a wrong or missing grid
  // can be traced to the drawing of the form.
  for (GridStrategy candidate : kGridStrategies) {
    const GridCheck attempt = try_strategy(page, candidate);
    out << "策略 " << strategy_number(candidate) << "："
        << (attempt.grid ? "成功" : attempt.failure) << "\n";
  }
  GridStrategy strategy{};
  // Asks find_grid, as read_page does, instead of picking a winner from the attempts above, so the
  // cells below come from the grid the reader would use.
  const auto grid = find_grid(page, &strategy);
  if (!grid) {
    out << "采用策略：无\n";
    return;
  }
  out << "采用策略：" << strategy_number(strategy) << "\n";
  for (const TableCell& cell : table_cells(*grid)) {
    out << cell.key << " " << corner(cell.range.p1) << "-" << corner(cell.range.p2) << "\n";
    // Lines come highest first, each with its y0 key, which shows why two pieces of text were
    // joined or kept apart.
    for (const auto& [key, text] : lines_of_chars(chars_in_range(page, cell.range))) {
      out << "  " << format_double(key) << ": " << text << "\n";
    }
  }
  out << "备注：" << note_from_table(page, grid) << "\n";
  Value goods = goods_from_table(page, grid);
  out << "货物行：" << std::get<GoodsList>(goods).size() << "\n" << goods_cell_text(goods);
}

}  // namespace

bool inspect_page(const page::Page& page, std::ostream& out) {
  using readers::show_step;
  bool ok = true;
  out << "== 第一页文本（提取所得，未规范化）==\n";
  // The &= still calls show_step when ok is already false, so a failed step never keeps the later
  // ones from running; && would skip them.
  ok &= show_step(out, [&] {
    out << page::extract_text(page.chars).value_or("（第一页没有任何字符）") << "\n";
  });
  out << "== 页面文本（规范化后）==\n";
  ok &= show_step(out, [&] { out << page_text(page) << "\n"; });
  out << "== 表格网格 ==\n";
  ok &= show_step(out, [&] { print_grid(page, out); });
  out << "== 表格单元 ==\n";
  ok &= show_step(out, [&] { print_grid_cells(page, out); });
  return ok;
}

bool inspect(const readers::Source& source, const readers::Shown& out) {
  return inspect_page(*source.page, out.steps);
}

}  // namespace fapiao::classic_pdf
