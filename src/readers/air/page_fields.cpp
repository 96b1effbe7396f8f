#include "readers/air/page_fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "page/lines.h"
#include "platform/regex.h"
#include "util/text.h"

namespace fapiao::air {

namespace {

// How a label's value is placed.
enum class Place {
  right,    // on its line, to its right, wrapping onto the lines beside
  below,    // a heading of the passenger box: the value on the line below
  amounts,  // a heading of the amounts row
  flights,  // a heading of the flights table
  station,  // 自 / 至 at the start of a line, the station after it
};

struct LabelKind {
  std::string_view text;
  Place place;
};

// Longest first, so that 日期 is not taken out of 填开日期.
constexpr std::array kLabels = {
    LabelKind{"统一社会信用代码/纳税人识别号", Place::right},
    LabelKind{"客票级别/客票类别", Place::flights},
    LabelKind{"有效身份证件号码", Place::below},
    LabelKind{"国内国际标识", Place::right},
    LabelKind{"电子客票号码", Place::right},
    LabelKind{"销售网点代号", Place::right},
    LabelKind{"客票生效日期", Place::flights},
    LabelKind{"有效截止日期", Place::flights},
    LabelKind{"民航发展基金", Place::amounts},
    LabelKind{"增值税税率", Place::amounts},
    LabelKind{"增值税税额", Place::amounts},
    LabelKind{"燃油附加费", Place::amounts},
    LabelKind{"购买方名称", Place::right},
    LabelKind{"开具状态", Place::right},
    LabelKind{"发票号码", Place::right},
    LabelKind{"旅客姓名", Place::below},
    LabelKind{"座位等级", Place::flights},
    LabelKind{"免费行李", Place::flights},
    LabelKind{"其他税费", Place::amounts},
    LabelKind{"提示信息", Place::right},
    LabelKind{"填开单位", Place::right},
    LabelKind{"填开日期", Place::right},
    LabelKind{"承运人", Place::flights},
    LabelKind{"航班号", Place::flights},
    LabelKind{"验证码", Place::right},
    LabelKind{"保险费", Place::right},
    LabelKind{"签注", Place::below},
    LabelKind{"日期", Place::flights},
    LabelKind{"时间", Place::flights},
    LabelKind{"票价", Place::amounts},
    LabelKind{"合计", Place::amounts},
    LabelKind{"自", Place::station},
    LabelKind{"至", Place::station},
};

// A label's first glyph follows the text before it on its line after a gap
// at least this wide (points): 发票号码 inside 被红冲蓝字数电发票号码 is no label.
constexpr double kLabelGap = 1.0;
// A wrapped value's halves lie this close (points, vertically) to the line
// of their label; lines of labels lie further apart.
constexpr double kWrapReach = 12;
// The values under a heading lie within this distance below it.
constexpr double kBelowReach = 30;
// A page holds about 40 labels and a few flights; a page made to hold
// thousands is read only so far.
constexpr std::size_t kMaxLabels = 200;
// Words of one value are this far apart at most.
constexpr page::Gap kWordGap{3, page::Gap::Measure::distance};

double centre_x(const page::Char* c) { return (c->x0 + c->x1) / 2; }
double centre_y(const page::Char* c) { return (c->y0 + c->y1) / 2; }

struct Line {
  double y = 0;
  std::vector<const page::Char*> chars;  // left to right
  bool has_label = false;
  bool taken = false;  // a heading's values: no label's wrap
};

struct Hit {
  std::string_view text;
  Place place;
  std::size_t line;
  double x0, x1;  // x1 after the colon, if any
  std::vector<const page::Char*> value;
};

bool is_colon(const page::Char* c) { return c->text == ":" || c->text == "："; }

// The page's characters without the title's (the largest) ones.
std::vector<Line> page_lines(const page::Page& page) {
  std::vector<const page::Char*> chars = page::select_chars(page, {.skip_blank = true});
  double largest = 0;
  for (const page::Char* c : chars) largest = std::max(largest, c->size);
  std::erase_if(chars, [&](const page::Char* c) { return c->size >= 0.9 * largest; });
  std::vector<Line> lines;
  for (page::CharLine& line : page::char_lines(chars, page::Key::centre, page::Join::chain, 2))
    lines.push_back({line.key, std::move(line.chars)});
  return lines;
}

// The labels on one line, left to right.
std::vector<Hit> labels_on(Line& line, std::size_t index) {
  std::vector<Hit> hits;
  const auto& chars = line.chars;
  std::vector<bool> used(chars.size(), false);
  for (const LabelKind& kind : kLabels) {
    const std::u32string want = to_u32(kind.text);
    for (std::size_t start = 0; start + want.size() <= chars.size(); ++start) {
      if (kind.place == Place::station && start != 0) break;
      bool match = true;
      for (std::size_t k = 0; k < want.size() && match; ++k)
        match = !used[start + k] && to_u32(chars[start + k]->text) == std::u32string(1, want[k]);
      if (!match) continue;
      if (start > 0 && chars[start]->x0 - chars[start - 1]->x1 < kLabelGap && !used[start - 1])
        continue;
      std::size_t end = start + want.size();
      while (end < chars.size() && !used[end] && is_colon(chars[end])) ++end;
      for (std::size_t k = start; k < end; ++k) used[k] = true;
      hits.push_back({kind.text, kind.place, index, chars[start]->x0, chars[end - 1]->x1, {}});
      start = end - 1;
    }
  }
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.x0 < b.x0; });
  // The characters that are no label's.
  std::vector<const page::Char*> rest;
  for (std::size_t i = 0; i < chars.size(); ++i)
    if (!used[i]) rest.push_back(chars[i]);
  line.chars = std::move(rest);
  line.has_label = !hits.empty();
  return hits;
}

// Characters as text: lines top to bottom joined without a break (a wrapped
// value), a space at each gap within a line.
std::string text_of(std::vector<const page::Char*> chars) {
  std::vector<const page::Char*> ordered = chars;
  std::string out;
  for (const page::CharLine& line :
       page::char_lines(ordered, page::Key::centre, page::Join::chain, 2))
    out += page::line_text(line, kWordGap);
  return strip_ws(out);
}

std::vector<std::string> words_of(const std::vector<const page::Char*>& chars) {
  page::CharLine line{0, chars};
  std::vector<std::string> out;
  for (const auto& run : page::runs_of(line, kWordGap)) {
    std::string word;
    for (const page::Char* c : run) word += c->text;
    out.push_back(word);
  }
  return out;
}

// The first line below `y` (within kBelowReach) that holds no label.
std::optional<std::size_t> line_below(const std::vector<Line>& lines, double y) {
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (l.has_label || l.chars.empty() || l.y >= y - 1 || l.y < y - kBelowReach) continue;
    if (!best || l.y > lines[*best].y) best = i;
  }
  return best;
}

std::string digits_of(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string two_digits(const std::string& n) { return n.size() == 1 ? "0" + n : n; }

// 2025年03月15日 or 2025-03-15 -> 2025-03-15.
std::string iso_date(std::string_view text) {
  static const Regex date{R"((\d{4})\s*[-年]\s*(\d{1,2})\s*[-月]\s*(\d{1,2}))"};
  const auto found = date.search(text);
  if (!found) return {};
  std::string parts[3];
  int part = 0;
  for (char c : *found) {
    if (c >= '0' && c <= '9')
      parts[part] += c;
    else if (!parts[part].empty() && part < 2)
      ++part;
  }
  return parts[0] + "-" + two_digits(parts[1]) + "-" + two_digits(parts[2]);
}

// 北海BHY, 深圳 SZX -> 北海.
std::string station_name(const std::string& text) {
  std::string name = remove_spaces(text);
  while (!name.empty() && name.back() >= 'A' && name.back() <= 'Z') name.pop_back();
  return name;
}

// The flight's values in their columns: carrier, flight, class, date,
// time, ... by their forms.
Segment segment_of(const std::vector<std::string>& words) {
  static const Regex flight{R"(^[0-9A-Z]{2}\d{1,5}$)"};
  static const Regex date{R"(^\d{4}-\d{2}-\d{2}$)"};
  static const Regex time{R"(^\d{1,2}:\d{2}$)"};
  Segment s;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (s.flight.empty() && flight.search(w)) {
      s.flight = w;
      if (i > 0) s.carrier = words[i - 1];
      if (i + 1 < words.size() && !date.search(words[i + 1])) s.seat_class = words[i + 1];
    } else if (s.date.empty() && date.search(w)) {
      s.date = w;
    } else if (s.time.empty() && time.search(w)) {
      s.time = w;
    }
  }
  return s;
}

}  // namespace

Itinerary read_page(const page::Page& page) {
  std::vector<Line> lines = page_lines(page);
  std::vector<Hit> hits;
  for (std::size_t i = 0; i < lines.size() && hits.size() < kMaxLabels; ++i)
    for (Hit& h : labels_on(lines[i], i)) hits.push_back(std::move(h));
  if (hits.size() > kMaxLabels) hits.resize(kMaxLabels);
  // Each line's labels, left to right (labels_on gave them so).
  std::vector<std::vector<Hit*>> on_line(lines.size());
  for (Hit& h : hits) on_line[h.line].push_back(&h);
  auto find_hit = [&](std::string_view text) -> const Hit* {
    for (const Hit& h : hits)
      if (h.text == text) return &h;
    return nullptr;
  };
  Itinerary t;

  // The amounts row: six amounts and the rate under their headings, in
  // their order.
  double lowest_table = std::numeric_limits<double>::infinity();
  if (const Hit* fare = find_hit("票价")) {
    if (auto row = line_below(lines, lines[fare->line].y)) {
      lines[*row].taken = true;
      lowest_table = lines[*row].y;
      const std::string text = replace_all(text_of(lines[*row].chars), "CNY", " ");
      static const Regex amount{R"((?<![\d.])-?\s*\d+\.\d{2}(?![\d%]))"};
      static const Regex rate{R"(\d+(\.\d+)?\s*%)"};
      std::vector<std::string> amounts;
      for (const std::string& m : amount.find_all(text)) amounts.push_back(remove_spaces(m));
      if (amounts.size() == 6) {
        t.fare = amounts[0];
        t.fuel_surcharge = amounts[1];
        t.vat = amounts[2];
        t.fund = amounts[3];
        t.other_taxes = amounts[4];
        t.total = amounts[5];
      }
      t.vat_rate = remove_spaces(rate.search(text).value_or(""));
    }
  }

  // The passenger box: each value under its heading.
  if (const Hit* name = find_hit("旅客姓名")) {
    if (auto row = line_below(lines, lines[name->line].y)) {
      lines[*row].taken = true;
      const Hit* id = find_hit("有效身份证件号码");
      const Hit* endorsement = find_hit("签注");
      std::vector<const page::Char*> who, number;
      for (const page::Char* c : lines[*row].chars) {
        if (endorsement && c->x0 >= endorsement->x0 - 8) continue;
        (id && c->x0 >= id->x0 - 8 ? number : who).push_back(c);
      }
      t.passenger = remove_spaces(text_of(who));
      t.id_number = remove_spaces(text_of(number));
    }
  }

  // The flights: each between a 自 line and the 至 line below it.
  for (std::size_t i = 0; i < hits.size() && t.segments.size() < kMaxSegments; ++i) {
    if (hits[i].text != "自") continue;
    const double from_y = lines[hits[i].line].y;
    const Hit* to = nullptr;
    for (const Hit& h : hits)
      if (h.text == "至" && lines[h.line].y < from_y &&
          (!to || lines[h.line].y > lines[to->line].y))
        to = &h;
    if (!to) continue;
    const double to_y = lines[to->line].y;
    Line* values = nullptr;
    for (Line& l : lines)
      if (!l.has_label && l.y < from_y && l.y > to_y &&
          (!values || l.chars.size() > values->chars.size()))
        values = &l;
    Segment s = values ? segment_of(words_of(values->chars)) : Segment{};
    if (values) values->taken = true;
    s.from = station_name(text_of(lines[hits[i].line].chars));
    s.to = station_name(text_of(lines[to->line].chars));
    lines[hits[i].line].taken = true;
    lines[to->line].taken = true;
    lowest_table = std::min(lowest_table, to_y);
    t.segments.push_back(std::move(s));
  }

  // Free-standing labels: the value on the label's line up to the next
  // label, then the wrapped halves on the lines beside it.
  std::vector<Hit*> free;
  for (Hit& h : hits)
    if (h.place == Place::right) free.push_back(&h);
  auto region_end = [&](const Hit& h) {
    double end = std::numeric_limits<double>::infinity();
    for (const Hit& other : hits) {
      if (&other == &h || other.x0 < h.x1 - 1) continue;
      if (std::abs(lines[other.line].y - lines[h.line].y) > kWrapReach) continue;
      end = std::min(end, other.x0);
    }
    return end;
  };
  std::vector<double> ends;
  for (Hit* h : free) ends.push_back(region_end(*h));
  std::vector<const page::Char*> loose;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    Line& line = lines[li];
    if (line.taken) continue;
    for (const page::Char* c : line.chars) {
      // The value belongs to the last label before it on its line, when
      // that label's value stands to its right.
      const auto& mine = on_line[li];
      const auto after = std::upper_bound(mine.begin(), mine.end(), c->x0 + 1,
                                          [](double x, const Hit* h) { return x < h->x0; });
      Hit* last = after == mine.begin() ? nullptr : *(after - 1);
      if (last && last->place == Place::right && c->x0 >= last->x1 - 1)
        last->value.push_back(c);
      else if (line.y < lowest_table)
        loose.push_back(c);
    }
  }
  std::vector<std::pair<Hit*, const page::Char*>> late;
  for (const page::Char* c : loose) {
    Hit* owner = nullptr;
    double nearest = kWrapReach;
    for (std::size_t k = 0; k < free.size(); ++k) {
      Hit* h = free[k];
      const double dy = std::abs(lines[h->line].y - centre_y(c));
      if (dy > nearest || centre_x(c) < h->x1 - 1 || centre_x(c) >= ends[k]) continue;
      owner = h;
      nearest = dy;
    }
    if (owner) {
      owner->value.push_back(c);
      continue;
    }
    // A value under its label, when the label stands at the top of its cell.
    for (std::size_t k = 0; k < free.size(); ++k) {
      Hit* h = free[k];
      const double dy = lines[h->line].y - centre_y(c);
      if (dy > 0 && dy <= kWrapReach + 2 && centre_x(c) >= h->x0 - 4 && centre_x(c) < ends[k] &&
          (!owner || dy < lines[owner->line].y - centre_y(c)))
        owner = h;
    }
    if (owner) late.emplace_back(owner, c);
  }
  for (auto& [h, c] : late) h->value.push_back(c);

  auto value = [&](std::string_view label) {
    const Hit* h = nullptr;
    for (const Hit* f : free)
      if (f->text == label && !f->value.empty()) {
        h = f;
        break;
      }
    return h ? text_of(h->value) : std::string();
  };
  const std::string number = digits_of(value("发票号码"));
  if (number.size() == 20) t.number = number;
  t.issue_date = iso_date(value("填开日期"));
  t.status = remove_spaces(value("开具状态"));
  t.marking = remove_spaces(value("国内国际标识"));
  t.e_ticket = digits_of(value("电子客票号码"));
  t.verification = remove_spaces(value("验证码"));
  t.prompt = value("提示信息");
  t.issuer = remove_spaces(value("填开单位"));
  t.buyer_name = remove_spaces(value("购买方名称"));
  t.buyer_id = remove_spaces(value("统一社会信用代码/纳税人识别号"));
  if (t.status == kRedStatus)
    t.original_number = original_number_in(remove_spaces(t.prompt), t.number);
  return t;
}

std::string page_text(const page::Page& page) {
  std::string out;
  std::vector<const page::Char*> chars = page::select_chars(page, {.skip_blank = true});
  for (const page::CharLine& line :
       page::char_lines(chars, page::Key::centre, page::Join::chain, 2)) {
    if (!out.empty()) out += '\n';
    out += page::line_text(line, kWordGap);
  }
  return out;
}

}  // namespace fapiao::air
