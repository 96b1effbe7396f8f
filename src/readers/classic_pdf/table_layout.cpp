#include "readers/classic_pdf/table_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page/lines.h"
#include "record/keys.h"
#include "util/text.h"

namespace fapiao {

namespace {

// One text line of the page: its characters left to right (spaces dropped),
// grouped by the tops of their boxes as the page text groups them.
struct TextLine {
  std::vector<const page::Char*> chars;
  double top = 0;
  double bottom = 0;
};

std::vector<TextLine> text_lines(const page::Page& page) {
  std::vector<TextLine> lines;
  for (page::CharLine& line : page::char_lines(page::select_chars(page, {.skip_blank = true}),
                                               page::Key::top, page::Join::chain, 3)) {
    double bottom = line.chars.front()->y0;
    for (const page::Char* c : line.chars) bottom = std::min(bottom, c->y0);
    lines.push_back({std::move(line.chars), line.key, bottom});
  }
  return lines;
}

std::string text_of(const TextLine& line) {
  std::string text;
  for (const page::Char* c : line.chars) text += c->text;
  return text;
}

// Where `label` stands in the line (its characters in a row, spaces between
// them ignored), searching from character `from`: the indexes of its first
// and last character.
struct Span {
  std::size_t first = 0;
  std::size_t last = 0;
};
std::optional<Span> find_label(const TextLine& line, std::string_view label, std::size_t from) {
  const std::u32string want = to_u32(label);
  for (std::size_t i = from; i + want.size() <= line.chars.size(); ++i) {
    std::size_t k = 0;
    while (k < want.size() && to_u32(line.chars[i + k]->text) == std::u32string(1, want[k])) ++k;
    if (k == want.size()) return Span{i, i + k - 1};
  }
  return std::nullopt;
}

struct Column {
  Key key;
  std::array<std::string_view, 2> labels;  // either spelling of the heading
};
constexpr std::array<Column, 8> kColumns = {{
    {keys::Item, {"名称", "名称"}},
    {keys::Specification, {"规格型号", "规格"}},
    {keys::MeasurementDimension, {"单位", "单位"}},
    {keys::Quantity, {"数量", "数量"}},
    {keys::Price, {"单价", "单价"}},
    {keys::Amount, {"金额", "金额"}},
    {keys::TaxScheme, {"税率", "征收率"}},
    {keys::TaxAmount, {"税额", "税额"}},
}};

// Where the heading line's labels stand, left and right end, or nothing
// when a label is missing.
using LabelSpans = std::array<std::pair<double, double>, 8>;
std::optional<LabelSpans> label_spans(const TextLine& line) {
  LabelSpans spans{};
  std::size_t from = 0;
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    std::optional<Span> span;
    for (std::string_view label : kColumns[i].labels)
      if ((span = find_label(line, label, from))) break;
    if (!span) return std::nullopt;
    spans[i] = {line.chars[span->first]->x0, line.chars[span->last]->x1};
    from = span->last + 1;
  }
  return spans;
}

bool starts_with_total(const TextLine& line) { return text_of(line).starts_with("合计"); }

// A list page's rows end at its 小计 (page total), 总计 or 合计 line.
bool ends_list_rows(const TextLine& line) {
  const std::string text = text_of(line);
  return text.starts_with("小计") || text.starts_with("总计") || text.starts_with("合计");
}

// The goods columns between line `heading` and line `end` (or the page's foot
// when `end` is past the last line): halfway between
// neighbouring label centres; the first from `left` (or the page's left edge),
// the last to the page's right edge.
std::vector<TableCell> goods_columns(const std::vector<TextLine>& lines, std::size_t heading,
                                     std::size_t end, const LabelSpans& labels, double left_edge,
                                     double page_width) {
  const auto centre = [&](std::size_t i) { return (labels[i].first + labels[i].second) / 2; };
  std::vector<TableCell> cells;
  const double rows_top = lines[heading].bottom - 0.5;
  const double rows_bottom = end < lines.size() ? lines[end].top + 0.5 : 0;
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    const double left = i == 0 ? left_edge : (centre(i - 1) + centre(i)) / 2;
    const double right = i + 1 == kColumns.size() ? page_width : (centre(i) + centre(i + 1)) / 2;
    cells.push_back({kColumns[i].key, Range{{left, rows_bottom}, {right, rows_top}},
                     labels[i].first, labels[i].second});
  }
  return cells;
}

}  // namespace

std::vector<TableCell> layout_cells(const page::Page& page) {
  const std::vector<TextLine> lines = text_lines(page);
  std::size_t heading = lines.size();
  std::optional<LabelSpans> labels;
  for (std::size_t i = 0; i < lines.size() && !labels; ++i) {
    if (contains(text_of(lines[i]), "金额") && (labels = label_spans(lines[i]))) heading = i;
  }
  if (!labels) return {};
  std::size_t total = heading + 1;
  while (total < lines.size() && !starts_with_total(lines[total])) ++total;
  if (total == lines.size()) return {};

  std::vector<TableCell> cells;
  // The note: right of the 备注 label, from the 价税合计 line down to the
  // signatories (收款人 / 开票人) or the page's foot.
  double note_top = lines[total].bottom;
  double note_bottom = 0;
  double note_left = page.width / 2;
  for (std::size_t i = total; i < lines.size(); ++i) {
    const std::string text = text_of(lines[i]);
    if (contains(text, "价税合计")) note_top = lines[i].bottom;
    if (contains(text, "收款人") || contains(text, "开票人")) {
      note_bottom = lines[i].top;
      break;
    }
    if (auto span = find_label(lines[i], "备", 0);
        span && lines[i].chars[span->first]->x0 > page.width / 3)
      note_left = lines[i].chars[span->first]->x1;
  }
  cells.push_back({keys::Note, Range{{note_left + 1, note_bottom}, {page.width, note_top - 0.5}}});

  const auto columns = goods_columns(lines, heading, total, *labels, 0, page.width);
  cells.insert(cells.end(), columns.begin(), columns.end());
  return cells;
}

std::vector<TableCell> list_page_columns(const page::Page& page) {
  const std::vector<TextLine> lines = text_lines(page);
  for (std::size_t heading = 0; heading < lines.size(); ++heading) {
    const auto number = find_label(lines[heading], "序号", 0);
    if (!number) continue;
    const auto labels = label_spans(lines[heading]);
    if (!labels) continue;
    std::size_t end = heading + 1;
    while (end < lines.size() && !ends_list_rows(lines[end])) ++end;
    // Item names start right of the 序号 column, whose numbers stand under
    // its label.
    return goods_columns(lines, heading, end, *labels, lines[heading].chars[number->last]->x1 + 1,
                         page.width);
  }
  return {};
}

namespace {

using RunLine = page::CharLine;

// The characters of `chars` that `keep` accepts, in lines (a y0 less than 3
// from the line's first), each left to right.
template <typename Keep>
std::vector<RunLine> run_lines(const page::Page& page, Keep keep) {
  std::vector<const page::Char*> kept = page::select_chars(page, {.skip_blank = true});
  std::erase_if(kept, [&](const page::Char* c) { return !keep(*c); });
  return page::char_lines(kept, page::Key::bottom, page::Join::first_made, 3);
}

// A line cut into runs at gaps wider than 3.
std::vector<std::vector<const page::Char*>> runs_of(const RunLine& line) {
  return page::runs_of(line, page::Gap{3, page::Gap::Measure::edge_plus_width});
}

}  // namespace

ColumnMap columns_by_runs(const page::Page& page, const std::vector<TableCell>& columns) {
  ColumnMap result;
  for (const TableCell& cell : columns) result.set(cell.key, LineTextMap{});
  if (columns.empty()) return result;
  // The rows band: every column shares its top and bottom.
  const Range band{{columns.front().range.p1.x, columns.front().range.p1.y},
                   {columns.back().range.p2.x, columns.front().range.p2.y}};
  const auto lines = run_lines(page, [&](const page::Char& c) {
    return band.contains(Point{c.x0, c.y0});
  });
  for (const RunLine& line : lines) {
    for (const auto& run : runs_of(line)) {
      // A run under one column's heading label, and no other's, goes to
      // that column: a right-aligned amount may start left of the halfway
      // line. Any other run goes to the column where it starts.
      const double x0 = run.front()->x0;
      double x1 = x0;
      for (const page::Char* c : run) x1 = std::max(x1, c->x1);
      const TableCell* column = nullptr;
      int under = 0;
      for (const TableCell& cell : columns)
        if (cell.label_x1 > x0 && cell.label_x0 < x1 && ++under == 1) column = &cell;
      if (under != 1) {
        column = nullptr;
        for (const TableCell& cell : columns)
          if (cell.range.p1.x <= x0 && x0 < cell.range.p2.x) column = &cell;
      }
      if (column == nullptr) continue;
      std::string& text = (*result.find(column->key))[line.key];
      for (const page::Char* c : run) text += c->text;
    }
  }
  return result;
}

std::vector<page::Char> note_chars_by_runs(const page::Page& page, const Range& range) {
  const double left = range.p1.x;
  const auto lines = run_lines(page, [&](const page::Char& c) {
    // The label's own characters start no run.
    const bool label = c.x0 < left && (c.text == "备" || c.text == "注");
    return !label && range.p1.y <= c.y0 && c.y0 <= range.p2.y;
  });
  std::vector<page::Char> chars;
  for (const RunLine& line : lines)
    for (const auto& run : runs_of(line)) {
      if (run.front()->x0 < left) continue;  // printed on from the left of the cell
      for (const page::Char* c : run)
        if (range.contains(Point{c->x0, c->y0})) chars.push_back(*c);
    }
  return chars;
}

}  // namespace fapiao
