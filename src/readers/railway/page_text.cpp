#include <algorithm>
#include <cmath>
#include <vector>

#include "readers/railway/page.h"
#include "util/text.h"

namespace fapiao::railway {

namespace {

constexpr double kLineTolerance = 3;
constexpr double kGap = 3;

bool is_blank(const std::string& text) {
  for (char32_t cp : to_u32(text))
    if (!is_white_space(cp)) return false;
  return true;
}

double centre(const page::Char& c) { return (c.y0 + c.y1) / 2; }

// Lines of characters, top line first, each sorted by x0.
std::vector<std::vector<const page::Char*>> lines_of(std::vector<const page::Char*> chars) {
  std::stable_sort(chars.begin(), chars.end(), [](const page::Char* a, const page::Char* b) {
    return centre(*a) > centre(*b);
  });
  std::vector<std::vector<const page::Char*>> lines;
  for (const page::Char* c : chars) {
    if (lines.empty() || std::abs(centre(*lines.back().back()) - centre(*c)) > kLineTolerance)
      lines.emplace_back();
    lines.back().push_back(c);
  }
  for (auto& line : lines)
    std::stable_sort(line.begin(), line.end(),
                     [](const page::Char* a, const page::Char* b) { return a->x0 < b->x0; });
  return lines;
}

std::vector<const page::Char*> visible_chars(const page::Page& page) {
  std::vector<const page::Char*> out;
  for (const page::Char& c : page.chars)
    if (!is_blank(c.text)) out.push_back(&c);
  return out;
}

std::string full_width_parentheses(std::string text) {
  return replace_all(replace_all(text, "(", "（"), ")", "）");
}

}  // namespace

std::string pdf_title(const page::Page& page) {
  std::vector<const page::Char*> chars = visible_chars(page);
  double largest = 0;
  for (const page::Char* c : chars) largest = std::max(largest, c->size);
  std::erase_if(chars, [&](const page::Char* c) { return c->size < 0.9 * largest; });
  const auto lines = lines_of(std::move(chars));
  if (lines.empty()) return {};
  std::string title;
  for (const page::Char* c : lines.front()) title += c->text;
  return full_width_parentheses(remove_spaces(title));
}

std::string pdf_text(const page::Page& page) {
  std::string out;
  for (const auto& line : lines_of(visible_chars(page))) {
    if (!out.empty()) out += '\n';
    const page::Char* prev = nullptr;
    for (const page::Char* c : line) {
      if (prev != nullptr && c->x0 - prev->x1 > kGap) out += ' ';
      out += c->text;
      prev = c;
    }
  }
  return out;
}

std::string ofd_text(const xml::Document& page) {
  std::string out;
  for (xml::NodeId code : page.find_descendants(page.root(), "ofd:TextCode")) {
    std::string text;
    for (xml::NodeId child : page.children(code))
      if (page.node(child).kind != xml::NodeKind::Element) text += page.node(child).text;
    if (!out.empty()) out += '\n';
    out += text;
  }
  return out;
}

std::string ofd_title(const xml::Document& page) {
  for (const std::string& line : split(ofd_text(page), "\n")) {
    const std::string text = full_width_parentheses(remove_spaces(line));
    if (text == kRailwayTitle || text == kAirTitle) return text;
  }
  return {};
}

}  // namespace fapiao::railway
