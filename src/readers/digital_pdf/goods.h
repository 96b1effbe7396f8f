// Goods lines from the goods block. The form draws no rules inside the block:
// columns come from the heading's labels, rows from the text lines between
// the heading and the 合计 line.
#pragma once

#include <string>
#include <vector>

#include "readers/digital_pdf/text_lines.h"
#include "record/record.h"

namespace fapiao::digital_pdf {

// One column: its goods key and the span of its label on the heading line.
struct Column {
  Key key;
  double x0 = 0, x1 = 0;
};

// The columns whose labels the heading line holds, left to right.
std::vector<Column> heading_columns(const TextLine& heading);

// A piece of a line between gaps wider than 2 pt.
struct Word {
  std::u32string text;
  double x0 = 0, x1 = 0;
};
std::vector<Word> words_of(const TextLine& line);

// Index of the column a word belongs to: the one whose label it overlaps
// most, else the nearest; a plain number never goes to the tax rate. npos
// without columns.
std::size_t column_of(const Word& word, const std::vector<Column>& columns);

// The goods lines of `rows` (the text lines between heading and 合计, top
// down). A line with an amount starts a goods line; a line without one
// continues it (texts appended without a separator).
GoodsList goods_lines(const std::vector<TextLine>& rows, const std::vector<Column>& columns);

}  // namespace fapiao::digital_pdf
