// The goods cell: the one text that stands for a record's goods lines in the
// report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "record/record.h"

namespace fapiao {

// Per goods line, "ψ" before each of the 9 goods fields in catalogue order and
// a line feed after the line. No goods (an empty list, the empty text, no
// value or any other value) reads as one line of empty fields. The lines of a
// goods list gain their missing keys in place.
//
// With `max_units`, building stops as soon as the text is longer than that
// many UTF-16 units (the unit a workbook cell is measured in), so a text that
// could never be written is not built whole: the result is then cut, and
// longer than `max_units`.
std::string goods_cell_text(Value& goods, std::size_t max_units = SIZE_MAX);
std::string goods_cell_text(GoodsList goods);

}  // namespace fapiao
