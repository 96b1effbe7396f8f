#include "readers/digital_pdf/goods.h"

#include <algorithm>
#include <array>
#include <utility>

#include "record/catalogue.h"
#include "util/printed.h"
#include "util/text.h"

namespace fapiao::digital_pdf {

namespace {

// The labels of the goods heading and their goods keys. 税率 alone stands for
// a heading that prints no 征收率. A toll invoice's heading names its own
// columns where the others print 规格型号, 单位, 数量 and 单价: the report
// keeps its nine goods fields and writes them in those places.
constexpr std::array<std::pair<std::u32string_view, Key>, 13> kLabels = {{
    {U"项目名称", keys::Item},
    {U"规格型号", keys::Specification},
    {U"单位", keys::MeasurementDimension},
    {U"数量", keys::Quantity},
    {U"单价", keys::Price},
    {U"金额", keys::Amount},
    {U"税率/征收率", keys::TaxScheme},
    {U"税率", keys::TaxScheme},
    {U"税额", keys::TaxAmount},
    {U"车牌号", keys::Specification},
    {U"类型", keys::MeasurementDimension},
    {U"通行日期起", keys::Quantity},
    {U"通行日期止", keys::Price},
}};

// The word split: a gap wider than this between neighbours starts a new word.
constexpr double kWordGap = 2;

}  // namespace

std::vector<Column> heading_columns(const TextLine& heading) {
  std::vector<Column> out;
  for (const auto& [label, key] : kLabels) {
    const Key wanted = key;  // a lambda may not capture a structured binding in clang 14
    if (std::any_of(out.begin(), out.end(), [&](const Column& c) { return c.key == wanted; }))
      continue;
    const std::size_t p = find_in(heading, label);
    if (p == npos) continue;
    out.push_back({key, glyph_at(heading, p).x0, glyph_at(heading, p + label.size() - 1).x1});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Column& a, const Column& b) { return a.x0 < b.x0; });
  return out;
}

std::vector<Word> words_of(const TextLine& line) {
  std::vector<Word> out;
  for (const Glyph& g : line.glyphs) {
    // The gap is measured from the word's right edge so far: after a word ending at 100, a glyph
    // at 101.5 joins it and one at 102.5 starts a new word.
    if (out.empty() || g.x0 - out.back().x1 > kWordGap) {
      out.push_back({g.text, g.x0, g.x1});
    } else {
      out.back().text += g.text;
      out.back().x1 = std::max(out.back().x1, g.x1);
    }
  }
  return out;
}

std::size_t column_of(const Word& word, const std::vector<Column>& columns) {
  const bool number = is_plain_number(word.text);
  std::size_t best = npos;
  double best_overlap = 0, best_distance = kNowhere;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    if (number && c.key == keys::TaxScheme) continue;
    const double overlap = std::min(word.x1, c.x1) - std::max(word.x0, c.x0);
    if (overlap > 0) {
      if (overlap > best_overlap) {
        best = i;
        best_overlap = overlap;
      }
    } else if (best_overlap == 0 && -overlap < best_distance) {
      best = i;
      best_distance = -overlap;
    }
  }
  return best;
}

GoodsList goods_lines(const std::vector<TextLine>& rows, const std::vector<Column>& columns) {
  const bool has_amount = std::any_of(columns.begin(), columns.end(),
                                      [](const Column& c) { return c.key == keys::Amount; });
  std::vector<std::vector<std::u32string>> lines;  // per goods line, per column
  std::vector<std::u32string> pending(columns.size());
  bool any_pending = false;
  for (const TextLine& row : rows) {
    std::vector<std::u32string> cells(columns.size());
    bool amount = false, any = false;
    for (const Word& word : words_of(row)) {
      const std::size_t c = column_of(word, columns);
      if (c == npos) continue;
      if (!cells[c].empty()) cells[c] += U' ';
      cells[c] += word.text;
      any = true;
      amount = amount || columns[c].key == keys::Amount;
    }
    if (!any) continue;
    if (amount || !has_amount) {
      require_goods_room(lines.size(), "读取数电票货物行", "页面上");
      lines.push_back(std::move(cells));
      if (any_pending) {
        // Text above the first amount (an item name centred on its rows)
        // belongs to the first goods line.
        for (std::size_t c = 0; c < columns.size(); ++c)
          lines.back()[c] = pending[c] + lines.back()[c];
        any_pending = false;
      }
    } else {
      std::vector<std::u32string>& into = lines.empty() ? pending : lines.back();
      for (std::size_t c = 0; c < columns.size(); ++c) into[c] += cells[c];
      any_pending = any_pending || lines.empty();
    }
  }
  GoodsList out;
  long long order = 0;
  for (const auto& cells : lines) {
    GoodsLine line;
    line.set(keys::orderNo, ++order);
    for (Key key : kGoodsKeys) {
      if (key == keys::orderNo) continue;
      std::u32string text;
      for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].key == key) text = cells[c];
      line.set(key, to_utf8(text));
    }
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace fapiao::digital_pdf
