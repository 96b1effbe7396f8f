/*
 * Turns a ticket page into plain lines and picks out its title. For a PDF, characters are
 * filtered, grouped into lines by lines_of and joined; for an OFD, the text elements are taken in
 * document order, without regard to position. Both title functions remove spaces and widen
 * parentheses, so their results can be compared with the same title constants.
 */
#include <algorithm>
#include <vector>

#include "page/lines.h"
#include "readers/railway/page.h"
#include "util/text.h"

namespace fapiao::railway {

namespace {

// A character joins a line by its vertical centre, so that a larger amount
// and its smaller label stay on one line.
std::vector<page::CharLine> lines_of(const std::vector<const page::Char*>& chars) {
  return page::char_lines(chars, page::Key::centre, page::Join::chain, 3);
}

std::vector<const page::Char*> visible_chars(const page::Page& page) {
  return page::select_chars(page, {.skip_blank = true});
}

std::string full_width_parentheses(std::string text) {
  return replace_all(replace_all(text, "(", "（"), ")", "）");
}

}  // namespace

std::string pdf_title(const page::Page& page) {
  std::vector<const page::Char*> chars = visible_chars(page);
  double largest = 0;
  for (const page::Char* c : chars) largest = std::max(largest, c->size);
  // With a largest size of 20, characters of 18 and more stay, so slight differences in size do
  // not break the title.
  std::erase_if(chars, [&](const page::Char* c) { return c->size < 0.9 * largest; });
  const auto lines = lines_of(chars);
  // Without visible characters there is no front line to take.
  if (lines.empty()) return {};
  return full_width_parentheses(remove_spaces(page::line_text(lines.front())));
}

std::string pdf_text(const page::Page& page) {
  std::string out;
  for (const page::CharLine& line : lines_of(visible_chars(page))) {
    if (!out.empty()) out += '\n';
    out += page::line_text(line, page::Gap{3, page::Gap::Measure::distance});
  }
  return out;
}

std::string ofd_text(const xml::Document& page) {
  std::string out;
  for (xml::NodeId code : page.find_descendants(page.root(), "ofd:TextCode")) {
    if (!out.empty()) out += '\n';
    out += page.own_text(code);
  }
  return out;
}

std::string ofd_title(const xml::Document& page) {
  for (const std::string& line : split(ofd_text(page), "\n")) {
    const std::string text = full_width_parentheses(remove_spaces(line));
    // The whole line has to equal a title, so a title spread over several text elements is not
    // found.
    if (text == kRailwayTitle || text == kAirTitle) return text;
  }
  return {};
}

}  // namespace fapiao::railway
