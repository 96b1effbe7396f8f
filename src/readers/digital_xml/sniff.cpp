#include "readers/digital_xml/sniff.h"

#include <string>

namespace fapiao::digital_xml {

namespace {

// UTF-16 markup is ASCII in every other byte: keeping those bytes is enough
// to find the root element's name.
std::string narrow(std::string_view head) {
  using namespace std::string_view_literals;
  std::size_t first = 0;
  if (head.starts_with("\xFF\xFE"sv)) {
    first = 2;  // little-endian: the low byte comes first
  } else if (head.starts_with("\xFE\xFF"sv)) {
    first = 3;
  } else if (head.starts_with("\xEF\xBB\xBF"sv)) {
    return std::string(head.substr(3));
  } else {
    return std::string(head);
  }
  std::string out;
  for (std::size_t i = first; i < head.size(); i += 2) out += head[i];
  return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool is_einvoice_head(std::string_view raw) {
  const std::string text = narrow(raw);
  std::string_view rest = text;
  for (;;) {
    while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
    if (!rest.starts_with('<')) return false;
    std::string_view end_mark;
    if (rest.starts_with("<?")) {
      end_mark = "?>";
    } else if (rest.starts_with("<!--")) {
      end_mark = "-->";
    } else if (rest.starts_with("<!")) {
      // A document type declaration; an internal subset ends with "]>".
      const auto bracket = rest.find('[');
      const auto close = rest.find('>');
      end_mark = (bracket != std::string_view::npos && bracket < close) ? "]>" : ">";
    } else {
      break;
    }
    const auto end = rest.find(end_mark);
    if (end == std::string_view::npos) return false;
    rest.remove_prefix(end + end_mark.size());
  }
  rest.remove_prefix(1);
  std::size_t n = 0;
  while (n < rest.size() && !is_space(rest[n]) && rest[n] != '>' && rest[n] != '/') ++n;
  if (n == rest.size()) return false;  // the name may go on past the head
  std::string_view name = rest.substr(0, n);
  if (const auto colon = name.find(':'); colon != std::string_view::npos)
    name.remove_prefix(colon + 1);
  return name == "EInvoice";
}

}  // namespace fapiao::digital_xml
