// The goods cell: the one text that stands for a record's goods lines in the
// report.
#pragma once

#include <string>

#include "record/record.h"

namespace fapiao {

// Per goods line, "ψ" before each of the 9 goods fields in catalogue order and
// a line feed after the line. No goods (an empty list, the empty text, no
// value or any other value) reads as one line of empty fields. The lines of a
// goods list gain their missing keys in place.
std::string goods_cell_text(Value& goods);
std::string goods_cell_text(GoodsList goods);

}  // namespace fapiao
