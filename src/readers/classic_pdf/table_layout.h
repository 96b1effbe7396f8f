// The note and the goods columns of a classic form whose table gives no grid
// (a ruling line missing or drawn in a way no strategy gathers): the cells
// are found from the printed labels instead of the rules.
#pragma once

#include <optional>

#include "page/page.h"
#include "readers/classic_pdf/table/goods_lines.h"
#include "readers/classic_pdf/table_fields.h"

namespace fapiao {

// The note cell and the eight goods columns, Item first, as table_cells()
// gives them for a grid:
// - goods columns: the heading line's labels (名称, 规格型号, 单位, 数量, 单价,
//   金额, 税率, 税额) split the width halfway between neighbouring labels, and
//   the rows run from below the heading to above the 合计 line;
// - the note: right of the 备注 label, between the 价税合计 line and the
//   signatories' line.
// Nothing when the heading or the 合计 line cannot be found.
std::vector<TableCell> layout_cells(const page::Page& page);

// The eight goods columns of a goods list page (销货清单): the heading line
// holds 序号 before the same labels, the rows end at the page's 小计, 总计 or
// 合计 line, or at its foot; the 序号 column is left out. Nothing when the page has no such
// heading.
std::vector<TableCell> list_page_columns(const page::Page& page);

// The lines of goods columns found by labels. Without rules between them, a
// long name or a wide amount may cross the halfway line, so each text line of
// the rows is cut into runs at gaps wider than 3 and a run goes whole to the
// column whose heading label it lies under, when it lies under one only, and
// else to the column where it starts. `columns` are the eight goods cells,
// Item first.
ColumnMap columns_by_runs(const page::Page& page, const std::vector<TableCell>& columns);

// The characters of a note cell found by labels: those in `range` whose run
// (its text line cut at gaps wider than 3) starts inside it, so that a
// seller's value printed on past the cell's left edge stays the seller's.
// The note label's own characters (备, 注) left of the cell start no run.
std::vector<page::Char> note_chars_by_runs(const page::Page& page, const Range& range);

}  // namespace fapiao
