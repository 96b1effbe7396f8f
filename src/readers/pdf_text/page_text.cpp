#include "readers/pdf_text/page_text.h"

#include <array>
#include <utility>

#include "page/lines.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao {
namespace {

// Each replacement is one left-to-right pass over what the previous one left,
// so five passes of "two spaces to one" shrink a run of 33 spaces to 2, and
// the two later passes finish it off.
constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kNormalisation = {{
    {"  ", " "},     {"  ", " "},     {"  ", " "},     {"  ", " "},          {"  ", " "},
    {"\uFF1A", ":"}, {"\uFF08", "("}, {"\uFF09", ")"}, {"\u00A5", "\uFFE5"}, {"\u3000", " "},
    {"\uFF0A", "*"}, {"* *", "**"},   {"* *", "**"},   {"  ", " "},          {"  ", " "},
    {": ", ":"},     {": ", ":"},     {" :", ":"},     {" :", ":"},
}};

}  // namespace

std::string normalise_page_text(std::string_view raw) {
  std::string text(raw);
  for (const auto& [from, to] : kNormalisation) text = replace_all(text, from, to);
  return text;
}

std::string page_text(const page::Page& page) {
  const auto raw = page::extract_text(page.chars, 3, 3);
  if (!raw || raw->empty()) return std::string(kImagePageText);
  // Glyphs can map to anything; the rules work on valid UTF-8 only.
  return normalise_page_text(printable(*raw));
}

}  // namespace fapiao
