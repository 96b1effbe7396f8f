/*
 * Picks a page's title from the sizes of its glyphs. page_title first joins the largest glyphs and
 * accepts the result when it equals one of two known titles. Otherwise it groups the glyphs into
 * lines and searches the upper half for a run of similar size that holds one of those titles. When
 * that finds nothing either, the largest text is returned as it is, so a caller can get a text for
 * which is_digital_title is false.
 */
#include "readers/digital_pdf/title.h"

#include <algorithm>

#include "util/text.h"

namespace fapiao::digital_pdf {

std::string largest_text(const std::vector<Glyph>& glyphs) {
  double largest = 0;
  for (const Glyph& g : glyphs)
    if (!g.space) largest = std::max(largest, g.size);
  if (largest <= 0) return {};
  std::vector<const Glyph*> big;
  for (const Glyph& g : glyphs)
    if (!g.space && g.size >= 0.8 * largest) big.push_back(&g);
  // Only x0 decides the order, not the height on the page; the stable sort keeps glyphs with equal
  // x0 in content order.
  std::stable_sort(big.begin(), big.end(),
                   [](const Glyph* a, const Glyph* b) { return a->x0 < b->x0; });
  std::u32string text;
  for (const Glyph* g : big) {
    for (char32_t cp : g->text) {
      if (cp == U'(') cp = U'（';
      if (cp == U')') cp = U'）';
      text += cp;
    }
  }
  return to_utf8(text);
}

bool is_digital_title(const std::string& title) {
  return title == "电子发票（普通发票）" || title == "电子发票（增值税专用发票）";
}

namespace {

// A title is set this much larger than the page's usual glyph at least.
constexpr double kTitleOverBody = 1.3;
// Glyphs of one title differ in size by less than this.
constexpr double kSameSize = 0.8;

// The same two titles as in is_digital_title, so a change to one list belongs in the other too.
constexpr std::u32string_view kTitles[] = {U"电子发票（普通发票）", U"电子发票（增值税专用发票）"};

double median_size(const std::vector<Glyph>& glyphs) {
  std::vector<double> sizes;
  for (const Glyph& g : glyphs)
    if (!g.space) sizes.push_back(g.size);
  if (sizes.empty()) return 0;
  // With an even count this is the upper of the two middle values: 9, 9, 10, 12 gives 10.
  std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
  return sizes[sizes.size() / 2];
}

// A re-saved title may set its parentheses in another font and size.
bool is_parenthesis(const Glyph& g) {
  return g.text == U"(" || g.text == U")" || g.text == U"（" || g.text == U"）";
}

// A title in the line's run of glyphs of one size (its parentheses in any
// size), and that size.
void titles_in_line(const TextLine& line, double body, std::u32string& best, double& best_size) {
  std::size_t i = 0;
  while (i < line.glyphs.size()) {
    std::size_t end = i + 1;
    double size = line.glyphs[i].size;
    std::u32string text = line.glyphs[i].text;
    for (; end < line.glyphs.size(); ++end) {
      const Glyph& next = line.glyphs[end];
      // size is the smallest so far in the run, parentheses that join it left out. At 18 a glyph
      // of 15 joins (15 is not below 14.4) and lowers it to 15; a seal's glyph of 30 ends the run,
      // as 18 is below 24.
      if (!is_parenthesis(next) &&
          std::min(next.size, size) < kSameSize * std::max(next.size, size))
        break;
      if (!is_parenthesis(next)) size = std::min(size, next.size);
      text += next.text;
    }
    i = end;
    // With a body size of 10 a run needs at least 13. Of two titles of equal size the earlier one,
    // nearer the top, stays.
    if (size < kTitleOverBody * body || size <= best_size) continue;
    for (char32_t& cp : text) {
      if (cp == U'(') cp = U'（';
      if (cp == U')') cp = U'）';
    }
    for (std::u32string_view title : kTitles) {
      if (text.find(title) == std::u32string::npos) continue;
      best = title;
      best_size = size;
    }
  }
}

}  // namespace

std::string page_title(const std::vector<Glyph>& glyphs) {
  std::string largest = largest_text(glyphs);
  if (is_digital_title(largest)) return largest;
  double top = kNowhere, bottom = -kNowhere;
  for (const Glyph& g : glyphs) {
    if (g.space) continue;
    top = std::min(top, g.top);
    bottom = std::max(bottom, g.bottom);
  }
  // The middle of the printed extent, not of the paper: glyphs from 20 to 380 give 200, and a line
  // must end above that.
  const double middle = (top + bottom) / 2, body = median_size(glyphs);
  std::u32string best;
  double best_size = 0;
  for (const TextLine& line : make_lines(glyphs))
    if (line.bottom < middle) titles_in_line(line, body, best, best_size);
  return best.empty() ? largest : to_utf8(best);
}

}  // namespace fapiao::digital_pdf
