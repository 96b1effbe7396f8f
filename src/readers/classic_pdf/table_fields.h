// The note and the goods lines, read from the table grid.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page/page.h"
#include "readers/classic_pdf/table/cell_text.h"
#include "readers/classic_pdf/table/geometry.h"
#include "record/record.h"

namespace fapiao {

// `Note` of a page whose table cannot be read.
inline constexpr std::string_view kNoTableNote = "程序未能正确解析文件中的表格，提取备注失败。";

// A cell of the form cut from the grid: `Note`, or a goods key. A goods
// column found by its heading label also knows where the label stands.
struct TableCell {
  Key key;
  Range range;
  double label_x0 = 0;
  double label_x1 = 0;
};

// The note cell and the eight goods columns (Item first) of a checked grid;
// nothing for a grid without the form's point counts.
std::vector<TableCell> table_cells(const Grid& grid);

// The texts of the note cell's lines, top first; none without a grid
// or labels.
std::vector<std::string> note_lines(const page::Page& page, const std::optional<Grid>& grid);

// The characters inside the security-code zone (right of the zone's label,
// between the table's top line and the goods block) as lines, top first;
// none without a grid.
std::vector<std::string> zone_lines(const page::Page& page, const std::optional<Grid>& grid);

// The note cell's lines joined; without a grid, the note the printed labels
// locate (see table_layout.h), or the no-table message when they do not. A
// note of blanks only is the empty text.
std::string note_from_table(const page::Page& page, const std::optional<Grid>& grid);

// The goods lines (possibly an empty list), from the grid or else from the
// printed labels; no value when neither gives the columns.
Value goods_from_table(const page::Page& page, const std::optional<Grid>& grid);

}  // namespace fapiao
