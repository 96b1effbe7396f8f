// Page text from characters: the shape the field rules rely on.
#include <algorithm>
#include <vector>

#include "platform/pdf.h"

namespace fapiao::pdf {

namespace {

void append_line(std::vector<const Char*>& line, double x_tolerance, std::string& text) {
  std::stable_sort(line.begin(), line.end(),
                   [](const Char* a, const Char* b) { return a->x0 < b->x0; });
  const Char* prev = nullptr;
  for (const Char* c : line) {
    if (prev != nullptr && c->x0 > prev->x1 + x_tolerance) text += ' ';
    text += c->text;
    prev = c;
  }
}

}  // namespace

std::optional<std::string> extract_text(const std::vector<Char>& chars, double x_tolerance,
                                        double y_tolerance) {
  if (chars.empty()) return std::nullopt;

  // Top-down by the tops of the boxes. Grouping by tops rather than baselines
  // keeps a title together when a stamp's glyphs sit between its baselines.
  std::vector<const Char*> order;
  order.reserve(chars.size());
  for (const Char& c : chars) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(),
                   [](const Char* a, const Char* b) { return a->y1 > b->y1; });

  std::string text;
  std::vector<const Char*> line;
  double last_top = order.front()->y1;
  for (const Char* c : order) {
    // Tops chain: a line goes on while each top lies within the tolerance of
    // the one before it.
    if (last_top - c->y1 > y_tolerance) {
      append_line(line, x_tolerance, text);
      text += '\n';
      line.clear();
    }
    line.push_back(c);
    last_top = c->y1;
  }
  append_line(line, x_tolerance, text);
  return text;
}

}  // namespace fapiao::pdf
