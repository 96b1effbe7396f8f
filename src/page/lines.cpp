/*
 * Groups positioned items into text lines and turns those lines into runs of characters or plain
 * text. The grouping works on bare numbers: char_lines takes one key and one left edge per
 * character, group_lines returns index lists, and char_lines maps these back to character
 * pointers. The join rule picks one of two algorithms, and both results then pass through the same
 * left-to-right sort, which runs_of and line_text rely on when they compare neighbours. Characters
 * are not copied, so the page's list must outlive the lines and stay unchanged while they are
 * used.
 */
#include "page/lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

#include "util/text.h"

namespace fapiao::page {

namespace {

// Lines in the order made: keys lie at least the tolerance apart, so only a
// handful are near an item; among them the line made first wins.
std::vector<LineIndexes> first_made_lines(std::span<const double> keys, std::span<const double> x0s,
                                          double tolerance) {
  std::vector<LineIndexes> lines;
  std::map<double, std::size_t> by_key;  // line key -> index into `lines`
  // Wider than the tolerance so that the range scan cannot miss a candidate at its edge; the exact
  // test is the one inside the loop.
  const double window = tolerance + 1;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const double key = keys[i];
    if (!std::isfinite(key) || !std::isfinite(x0s[i])) continue;
    std::size_t chosen = lines.size();
    for (auto it = by_key.upper_bound(key - window); it != by_key.end() && it->first < key + window;
         ++it) {
      // The map runs by key, not by age, so the smallest index is taken. With tolerance 3 and keys
      // 100, 104, 102, the last is within 2 of both lines and joins the one at 100.
      if (std::fabs(key - it->first) < tolerance) chosen = std::min(chosen, it->second);
    }
    if (chosen == lines.size()) {
      by_key.emplace(key, lines.size());
      lines.push_back({key, {i}});
    } else {
      lines[chosen].items.push_back(i);
    }
  }
  return lines;
}

std::vector<LineIndexes> sorted_lines(std::span<const double> keys, const LineRule& rule,
                                      std::span<const double> reach) {
  const bool up = rule.keys == Keys::up;
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Keys must not be NaN here, as the sort needs a consistent order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return up ? keys[a] > keys[b] : keys[a] < keys[b];
  });
  std::vector<LineIndexes> lines;
  double last = 0;
  double tolerance = rule.tolerance;
  for (std::size_t i : order) {
    bool starts = lines.empty();
    if (!starts) {
      const double from = rule.join == Join::chain ? last : lines.back().key;
      // A distance of exactly the tolerance still joins, unlike in first_made_lines. With
      // tolerance 3, keys 100, 98, 96 make one line when chained, but anchored 96 is 4 from 100
      // and starts a second.
      starts = (up ? from - keys[i] : keys[i] - from) > tolerance;
    }
    if (starts) {
      lines.push_back({keys[i], {}});
      // Indexed by the item's original position, so `reach` needs an entry for every key.
      if (rule.join == Join::anchored && !reach.empty()) tolerance = reach[i];
    }
    lines.back().items.push_back(i);
    last = keys[i];
  }
  return lines;
}

bool gap_between(const Char& prev, const Char& next, const Gap& gap) {
  return gap.measure == Gap::Measure::edge_plus_width ? next.x0 > prev.x1 + gap.width
                                                      : next.x0 - prev.x1 > gap.width;
}

bool blank(const std::string& text) {
  for (char32_t cp : to_u32(text))
    if (!is_white_space(cp)) return false;
  return true;
}

}  // namespace

std::vector<LineIndexes> group_lines(std::span<const double> keys, std::span<const double> x0s,
                                     const LineRule& rule, std::span<const double> reach) {
  std::vector<LineIndexes> lines = rule.join == Join::first_made
                                       ? first_made_lines(keys, x0s, rule.tolerance)
                                       : sorted_lines(keys, rule, reach);
  // Items arrive in key order or given order, so characters of slightly different height would
  // otherwise read out of sequence.
  for (LineIndexes& line : lines)
    std::stable_sort(line.items.begin(), line.items.end(),
                     [&](std::size_t a, std::size_t b) { return x0s[a] < x0s[b]; });
  return lines;
}

std::vector<const Char*> select_chars(const Page& page, const CharFilter& filter) {
  std::array<double, 4> crop = page.cropbox;
  // An unknown crop box is all zero and lands here. If the page has no size either, `clip` stays
  // false and no character is dropped for its position.
  if (crop[2] <= crop[0] || crop[3] <= crop[1]) crop = {0, 0, page.width, page.height};
  const bool clip = filter.inside_crop && crop[2] > crop[0] && crop[3] > crop[1];
  std::vector<const Char*> out;
  out.reserve(page.chars.size());
  for (const Char& c : page.chars) {
    if (filter.upright_only && !c.upright) continue;
    if (filter.with_text && c.text.empty()) continue;
    if (filter.skip_blank && blank(c.text)) continue;
    if (filter.finite_box &&
        !(std::isfinite(c.x0) && std::isfinite(c.x1) && std::isfinite(c.y0) && std::isfinite(c.y1)))
      continue;
    if (clip) {
      const double cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2;
      if (cx < crop[0] || cx > crop[2] || cy < crop[1] || cy > crop[3]) continue;
    }
    out.push_back(&c);
  }
  return out;
}

std::vector<CharLine> char_lines(std::span<const Char* const> chars, Key key, Join join,
                                 double tolerance) {
  std::vector<double> keys, x0s;
  keys.reserve(chars.size());
  x0s.reserve(chars.size());
  for (const Char* c : chars) {
    // Whichever part is chosen, a larger key is higher on the page, which is why the lines are
    // grouped with Keys::up.
    keys.push_back(key == Key::top ? c->y1 : key == Key::bottom ? c->y0 : (c->y0 + c->y1) / 2);
    x0s.push_back(c->x0);
  }
  std::vector<CharLine> out;
  for (const LineIndexes& line : group_lines(keys, x0s, {join, Keys::up, tolerance})) {
    CharLine& made = out.emplace_back();
    made.key = line.key;
    made.chars.reserve(line.items.size());
    for (std::size_t i : line.items) made.chars.push_back(chars[i]);
  }
  return out;
}

std::vector<std::vector<const Char*>> runs_of(const CharLine& line, const Gap& gap) {
  std::vector<std::vector<const Char*>> runs;
  for (const Char* c : line.chars) {
    // Each new run gets its character at once, so the last run is never empty when its last
    // character is read. With width 3, boxes 0 to 5, 5 to 10 and 14 to 19 give two runs, since 14
    // exceeds 13.
    if (runs.empty() || gap_between(*runs.back().back(), *c, gap)) runs.emplace_back();
    runs.back().push_back(c);
  }
  return runs;
}

std::string line_text(const CharLine& line, const std::optional<Gap>& gap) {
  std::string text;
  const Char* prev = nullptr;
  for (const Char* c : line.chars) {
    if (gap && prev != nullptr && gap_between(*prev, *c, *gap)) text += ' ';
    text += c->text;
    prev = c;
  }
  return text;
}

std::optional<std::string> extract_text(const std::vector<Char>& chars, double x_tolerance,
                                        double y_tolerance) {
  // Keeps a page without characters distinct from one whose characters carry empty text.
  if (chars.empty()) return std::nullopt;
  std::vector<const Char*> all;
  all.reserve(chars.size());
  for (const Char& c : chars) all.push_back(&c);
  std::string text;
  const Gap gap{x_tolerance, Gap::Measure::edge_plus_width};
  const std::vector<CharLine> lines = char_lines(all, Key::top, Join::chain, y_tolerance);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += line_text(lines[i], gap);
  }
  return text;
}

}  // namespace fapiao::page
