#include "readers/look_alike/title.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "page/lines.h"
#include "util/radical_fold.h"
#include "util/text.h"

namespace fapiao::look_alike {

namespace {

// A title's glyphs are at least this much larger than the page's usual size.
constexpr double kTitleOverBody = 1.2;
// Glyphs of one title differ in size by less than this.
constexpr double kSameSize = 0.8;
// A gap wider than this many glyph sizes ends the title's run.
constexpr double kTitleGap = 2.5;

// The title as printed, without the spaces of a letter-spaced one.
std::string printed(std::string_view text) {
  std::string out;
  for (char32_t cp : to_u32(fold_radicals(text)))
    if (!is_white_space(cp)) append_utf8(out, cp);
  return out;
}

double median_size(const std::vector<const page::Char*>& chars) {
  std::vector<double> sizes;
  sizes.reserve(chars.size());
  for (const page::Char* c : chars) sizes.push_back(c->size);
  std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
  return sizes[sizes.size() / 2];
}

// The line's runs of glyphs of one size, each within a title's gap of the one before.
std::vector<std::vector<const page::Char*>> sized_runs(const page::CharLine& line) {
  std::vector<std::vector<const page::Char*>> runs;
  const page::Char* prev = nullptr;
  for (const page::Char* c : line.chars) {
    const bool joins = prev != nullptr &&
                       std::min(c->size, prev->size) >= kSameSize * std::max(c->size, prev->size) &&
                       c->x0 - prev->x1 <= kTitleGap * std::max(c->size, prev->size);
    if (!joins) runs.emplace_back();
    runs.back().push_back(c);
    prev = c;
  }
  return runs;
}

}  // namespace

bool is_look_alike_title(std::string_view title) {
  const std::string text = printed(title);
  if (contains(text, "发票")) return false;
  return contains(text, "票据") || contains(text, "行程单") || contains(text, "回单");
}

std::optional<std::string> find_title(const page::Page& page) {
  page::CharFilter filter;
  filter.upright_only = true;
  filter.inside_crop = true;
  filter.finite_box = true;
  filter.skip_blank = true;
  const std::vector<const page::Char*> chars = page::select_chars(page, filter);
  if (chars.empty()) return std::nullopt;
  const double body = median_size(chars);
  double top = -INFINITY, bottom = INFINITY, largest = 0, smallest = INFINITY;
  for (const page::Char* c : chars) {
    top = std::max(top, c->y1);
    bottom = std::min(bottom, c->y0);
    largest = std::max(largest, c->size);
    smallest = std::min(smallest, c->size);
  }
  const double middle = (top + bottom) / 2;

  std::optional<std::string> best;
  double best_size = 0;
  for (const page::CharLine& line : page::char_lines(chars, page::Key::centre, page::Join::chain)) {
    if (line.key < middle) continue;  // the lower half of the page
    for (const auto& run : sized_runs(line)) {
      double size = INFINITY;
      std::string text;
      for (const page::Char* c : run) {
        size = std::min(size, c->size);
        text += c->text;
      }
      // Larger than the body text; or, on a page of little text besides
      // it, the largest text of all.
      const bool large = size >= kTitleOverBody * body ||
                         (size >= largest && largest >= kTitleOverBody * smallest);
      if (!large || size <= best_size) continue;
      if (!is_look_alike_title(text)) continue;
      best = printed(text);
      best_size = size;
    }
  }
  return best;
}

std::string failure_title(std::string_view title) {
  return "解析失败：此文件是" + std::string(title) + "，不是增值税发票";
}

}  // namespace fapiao::look_alike
