// Goods lines from the texts of the eight goods columns.
#pragma once

#include <optional>
#include <vector>

#include "readers/classic_pdf/table/cell_text.h"
#include "record/record.h"
#include "util/ordered_map.h"

namespace fapiao {

// Goods key -> that column's lines, `Item` first (the order of the goods
// lines and the folding of wrapped names rely on it).
using ColumnMap = OrderedMap<LineTextMap, Key>;

// The first element of `num_list`, in its order, less than 4 away from `num`.
std::optional<double> near_height(double num, const std::vector<double>& num_list);

// Aligns the columns' lines by height, drops the heading and the total line,
// folds the continuation lines under a goods line into its `Item`, and
// numbers the remaining lines from 1. A goods line holds `orderNo` and each
// column that has text at its height, in the column map's order.
GoodsList assemble_goods_lines(ColumnMap columns);

}  // namespace fapiao
