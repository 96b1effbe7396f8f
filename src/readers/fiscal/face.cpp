#include "readers/fiscal/face.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "record/keys.h"
#include "util/printed.h"
#include "util/text.h"

namespace fapiao::fiscal {

namespace {

constexpr std::size_t npos = std::u32string::npos;
const page::Gap kGap{3, page::Gap::Measure::distance};

bool is_colon(char32_t cp) { return cp == U':' || cp == U'：'; }
bool is_open(char32_t cp) { return cp == U'(' || cp == U'（'; }
bool is_close(char32_t cp) { return cp == U')' || cp == U'）'; }

std::size_t skip_blanks(std::u32string_view text, std::size_t p) {
  while (p < text.size() && is_white_space(text[p])) ++p;
  return p;
}

// Where `label` ends in `text` from `from` on, blanks allowed between its
// characters ("校 验 码"), or npos.
std::size_t after_label(std::u32string_view text, std::u32string_view label, std::size_t from) {
  for (std::size_t start = from; start < text.size(); ++start) {
    std::size_t p = start;
    std::size_t k = 0;
    while (k < label.size() && p < text.size() && text[p] == label[k]) {
      ++k;
      if (k < label.size())
        p = skip_blanks(text, p + 1);
      else
        ++p;
    }
    if (k == label.size()) return p;
  }
  return npos;
}

// One character of a line with where it stands.
struct Placed {
  char32_t cp;
  double x0, x1;
};

std::vector<Placed> placed(const page::CharLine& line) {
  std::vector<Placed> out;
  for (const page::Char* c : line.chars)
    for (char32_t cp : to_u32(c->text)) out.push_back({cp, c->x0, c->x1});
  return out;
}

// The heading's labels and the goods keys they fill; a label without a key
// (项目编码, 备注) still bounds its neighbours.
constexpr std::array<std::pair<std::u32string_view, std::optional<Key>>, 7> kHeading = {{
    {U"项目编码", std::nullopt},
    {U"项目名称", keys::Item},
    {U"单位", keys::MeasurementDimension},
    {U"数量", keys::Quantity},
    {U"标准", keys::Price},
    {U"金额", keys::Amount},
    {U"备注", std::nullopt},
}};

struct Column {
  std::optional<Key> key;
  double x0, x1;
};

// The heading's columns, side by side: a medical receipt often prints two
// tables of items beside each other under one heading (项目名称 金额 备注
// 项目名称 金额 备注). A label met again starts the next side.
std::vector<std::vector<Column>> heading_sides(const page::CharLine& heading) {
  const std::vector<Placed> chars = placed(heading);
  std::u32string text;
  for (const Placed& c : chars) text += c.cp;
  struct Found {
    std::size_t label;
    Column column;
  };
  std::vector<Found> found;
  for (std::size_t l = 0; l < kHeading.size(); ++l) {
    const std::u32string_view label = kHeading[l].first;
    for (std::size_t p = text.find(label); p != npos; p = text.find(label, p + label.size()))
      found.push_back({l, {kHeading[l].second, chars[p].x0, chars[p + label.size() - 1].x1}});
  }
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.column.x0 < b.column.x0; });
  std::vector<std::vector<Column>> sides;
  std::vector<std::size_t> seen;
  for (const Found& f : found) {
    if (sides.empty() || std::find(seen.begin(), seen.end(), f.label) != seen.end()) {
      sides.emplace_back();
      seen.clear();
    }
    seen.push_back(f.label);
    sides.back().push_back(f.column);
  }
  return sides;
}

// The column a word stands in: the one it overlaps most, else the nearest.
std::size_t column_of(double x0, double x1, const std::vector<Column>& columns) {
  std::size_t best = npos;
  double best_overlap = 0, best_distance = 1e300;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const double overlap = std::min(x1, columns[i].x1) - std::max(x0, columns[i].x0);
    if (overlap > 0 && overlap > best_overlap) {
      best = i;
      best_overlap = overlap;
    } else if (overlap <= 0 && best_overlap == 0 && -overlap < best_distance) {
      best = i;
      best_distance = -overlap;
    }
  }
  return best;
}

bool has(const page::CharLine& line, std::u32string_view what) {
  return to_u32(remove_spaces(page::line_text(line))).find(what) != npos;
}

// The side a word stands on: the last whose first label starts left of the
// word's centre.
std::size_t side_of(double x0, double x1, const std::vector<std::vector<Column>>& sides) {
  std::size_t side = 0;
  for (std::size_t s = 1; s < sides.size(); ++s)
    if ((x0 + x1) / 2 >= sides[s].front().x0) side = s;
  return side;
}

GoodsLine goods_line(long long order, const std::vector<Column>& columns,
                     const std::vector<std::string>& cells) {
  GoodsLine line;
  line.set(keys::orderNo, order);
  for (Key key : kGoodsKeys) {
    if (key == keys::orderNo) continue;
    std::string text;
    for (std::size_t c = 0; c < columns.size(); ++c)
      if (columns[c].key == key) text = cells[c];
    line.set(key, text);
  }
  return line;
}

// The items between the heading and the line of the total, row by row and
// on each row side by side; a line without an amount on a side continues
// the item above it there (a wrapped name).
GoodsList items(const std::vector<page::CharLine>& lines) {
  std::size_t heading = npos;
  for (std::size_t i = 0; i < lines.size() && heading == npos; ++i)
    if (has(lines[i], U"项目名称") && has(lines[i], U"金额")) heading = i;
  if (heading == npos) return {};
  const auto sides = heading_sides(lines[heading]);
  if (sides.empty()) return {};
  struct Row {
    std::size_t side;
    std::vector<std::string> cells;
  };
  std::vector<Row> rows;
  std::vector<std::size_t> last(sides.size(), npos);  // each side's latest row
  for (std::size_t i = heading + 1; i < lines.size(); ++i) {
    if (has(lines[i], U"合计") || has(lines[i], U"大写")) break;
    std::vector<std::vector<std::string>> cells(sides.size());
    std::vector<bool> amount(sides.size(), false);
    for (std::size_t s = 0; s < sides.size(); ++s) cells[s].resize(sides[s].size());
    for (const auto& run : page::runs_of(lines[i], kGap)) {
      std::string word;
      for (const page::Char* c : run) word += c->text;
      const double x0 = run.front()->x0, x1 = run.back()->x1;
      const std::size_t s = side_of(x0, x1, sides);
      const std::size_t c = column_of(x0, x1, sides[s]);
      if (c == npos || !sides[s][c].key) continue;
      if (!cells[s][c].empty()) cells[s][c] += ' ';
      cells[s][c] += word;
      amount[s] = amount[s] || (sides[s][c].key == keys::Amount && is_plain_number(word));
    }
    for (std::size_t s = 0; s < sides.size(); ++s) {
      if (amount[s]) {
        require_goods_room(rows.size(), "读取财政电子票据项目", "页面上");
        last[s] = rows.size();
        rows.push_back({s, std::move(cells[s])});
      } else if (last[s] != npos) {
        for (std::size_t c = 0; c < sides[s].size(); ++c)
          if (sides[s][c].key == keys::Item) rows[last[s]].cells[c] += cells[s][c];
      }
    }
  }
  GoodsList out;
  long long order = 0;
  for (const Row& row : rows) out.push_back(goods_line(++order, sides[row.side], row.cells));
  return out;
}

struct Total {
  std::string words, figure;
};

// "金额合计（大写）壹佰贰拾元整 （小写）120.00": the words and the figure.
Total total(const std::vector<page::CharLine>& lines) {
  for (const page::CharLine& line : lines) {
    const std::u32string t = to_u32(page::line_text(line, kGap));
    std::size_t small = after_label(t, U"小写", 0);
    if (small == npos) continue;
    small = skip_blanks(t, small);
    if (small < t.size() && is_close(t[small])) ++small;
    Total out;
    if (auto amount = signed_amount_at(t, small)) out.figure = amount->plain;
    std::size_t big = after_label(t, U"大写", 0);
    if (big != npos) {
      big = skip_blanks(t, big);
      if (big < t.size() && is_close(t[big])) ++big;
      std::size_t end = t.find(U"小写", big);
      if (end != npos && end > big && is_open(t[end - 1])) --end;
      if (end != npos && end > big) out.words = strip_ws(to_utf8(t.substr(big, end - big)));
    }
    return out;
  }
  return {};
}

}  // namespace

std::vector<page::CharLine> page_lines(const page::Page& page) {
  const auto chars = page::select_chars(page, {.upright_only = true, .skip_blank = true});
  return page::char_lines(chars, page::Key::centre, page::Join::chain, 3);
}

std::string lines_text(const std::vector<page::CharLine>& lines) {
  std::string out;
  for (const page::CharLine& line : lines) {
    if (!out.empty()) out += '\n';
    out += page::line_text(line, kGap);
  }
  return out;
}

std::string page_title(const page::Page& page) {
  std::vector<const page::Char*> chars =
      page::select_chars(page, {.upright_only = true, .skip_blank = true});
  double largest = 0;
  for (const page::Char* c : chars) largest = std::max(largest, c->size);
  std::erase_if(chars, [&](const page::Char* c) { return c->size < 0.9 * largest; });
  const auto lines = page::char_lines(chars, page::Key::centre, page::Join::chain, 3);
  if (lines.empty()) return {};
  return remove_spaces(page::line_text(lines.front()));
}

bool is_receipt_title(std::string_view title) {
  const std::u32string t = to_u32(title);
  // …票据（电子） or …票据(电子)
  const std::size_t electronic = t.rfind(U"电子");
  if (electronic == npos || electronic == 0 || electronic + 3 != t.size() ||
      !is_open(t[electronic - 1]) || !is_close(t.back()))
    return false;
  const std::u32string_view head = std::u32string_view(t).substr(0, electronic - 1);
  if (!head.ends_with(U"票据")) return false;
  if (head.find(U"非税收入") != npos) return true;
  const std::size_t medical = head.find(U"医疗");
  return medical != npos && head.find(U"收费票据", medical) != npos;
}

std::string labelled_value(const std::vector<page::CharLine>& lines, std::u32string_view label) {
  for (const page::CharLine& line : lines) {
    const std::u32string t = to_u32(page::line_text(line, kGap));
    for (std::size_t p = after_label(t, label, 0); p != npos; p = after_label(t, label, p)) {
      std::size_t q = skip_blanks(t, p);
      // 收款单位（章）：
      if (q + 2 < t.size() && is_open(t[q]) && t[q + 1] == U'章' && is_close(t[q + 2]))
        q = skip_blanks(t, q + 3);
      if (q >= t.size() || !is_colon(t[q])) continue;
      q = skip_blanks(t, q + 1);
      std::size_t end = q;
      while (end < t.size() && !is_white_space(t[end])) ++end;
      const std::u32string_view value = std::u32string_view(t).substr(q, end - q);
      // The next label right after the colon: nothing was printed here.
      if (std::any_of(value.begin(), value.end(), is_colon)) return {};
      return to_utf8(value);
    }
  }
  return {};
}

RecordMap read_face(const std::vector<page::CharLine>& lines) {
  RecordMap map;
  map[keys::InvoiceCode] = labelled_value(lines, U"票据代码");
  map[keys::InvoiceNo] = labelled_value(lines, U"票据号码");
  map[keys::InvoiceCheckCode] = labelled_value(lines, U"校验码");
  map[keys::IssueDate] = labelled_value(lines, U"开票日期");
  map[keys::BuyerName] = labelled_value(lines, U"交款人");
  map[keys::BuyerTaxID] = labelled_value(lines, U"交款人统一社会信用代码");
  map[keys::SellerName] = labelled_value(lines, U"收款单位");
  map[keys::Payee] = labelled_value(lines, U"收款人");
  map[keys::Checker] = labelled_value(lines, U"复核人");
  const Total sum = total(lines);
  map[keys::TaxInclusiveTotalAmount] = sum.figure;
  // A receipt carries no VAT: no net amount and no tax, rather than empty
  // texts that the checks would take for amounts not read.
  map[keys::TaxExclusiveTotalAmount] = std::monostate{};
  map[keys::TaxTotalAmount] = std::monostate{};
  if (!sum.words.empty()) map[keys::AmountInWords] = sum.words;
  map[keys::GoodsInfos] = items(lines);
  return map;
}

}  // namespace fapiao::fiscal
