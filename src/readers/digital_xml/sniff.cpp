/*
 * Finds the name of an XML document's root element from the first bytes of a file, without parsing
 * it. narrow first reduces the encodings it recognises to one byte per character, judging by the
 * leading bytes. sniff_head then skips whatever may stand before the first start tag and compares
 * that tag's local name, answering undecided when the bytes run out too early. starts_like_xml
 * uses the same narrowing for a weaker test that looks at one character only.
 */
#include "readers/digital_xml/sniff.h"

#include <string>

namespace fapiao::digital_xml {

namespace {

// The ASCII characters markup is made of, from EBCDIC (code page 037);
// anything else becomes a character no name holds.
char from_ebcdic(unsigned char b) {
  static constexpr std::string_view kLow = "abcdefghi";
  // EBCDIC letters lie in separate runs with gaps between them, so each run has its own offset:
  // 0x94 is three past 0x91 and gives 'm'.
  if (b >= 0x81 && b <= 0x89) return kLow[b - 0x81];
  if (b >= 0x91 && b <= 0x99) return static_cast<char>('j' + (b - 0x91));
  if (b >= 0xA2 && b <= 0xA9) return static_cast<char>('s' + (b - 0xA2));
  if (b >= 0xC1 && b <= 0xC9) return static_cast<char>('A' + (b - 0xC1));
  if (b >= 0xD1 && b <= 0xD9) return static_cast<char>('J' + (b - 0xD1));
  if (b >= 0xE2 && b <= 0xE9) return static_cast<char>('S' + (b - 0xE2));
  if (b >= 0xF0 && b <= 0xF9) return static_cast<char>('0' + (b - 0xF0));
  switch (b) {
    case 0x40:
      return ' ';
    case 0x05:
      return '\t';
    case 0x0D:
      return '\r';
    case 0x15:
    case 0x25:
      return '\n';
    case 0x4B:
      return '.';
    case 0x4C:
      return '<';
    case 0x5A:
      return '!';
    case 0x60:
      return '-';
    case 0x61:
      return '/';
    case 0x6D:
      return '_';
    case 0x6E:
      return '>';
    case 0x6F:
      return '?';
    case 0x7A:
      return ':';
    case 0x7D:
      return '\'';
    case 0x7E:
      return '=';
    case 0x7F:
      return '"';
    // Brackets sit at different places in different EBCDIC code pages, so two bytes are taken for
    // each.
    case 0xAD:
    case 0xBA:
      return '[';
    case 0xBD:
    case 0xBB:
      return ']';
    default:
      // Not white space, '>' or '/', so inside a name it stays part of the name and makes the
      // comparison with EInvoice fail.
      return '\x01';
  }
}

// Markup in UTF-16 or UTF-32 is ASCII in one byte of each unit: keeping that
// byte is enough to find the root element's name.
std::string every(std::string_view head, std::size_t first, std::size_t step) {
  std::string out;
  for (std::size_t i = first; i < head.size(); i += step) out += head[i];
  return out;
}

std::string narrow(std::string_view head) {
  using namespace std::string_view_literals;
  // The four-byte patterns must be tried before the two-byte ones: a UTF-32 little-endian mark
  // begins with the UTF-16 one, and "<" in UTF-32 begins like "<" in UTF-16.
  if (head.starts_with("\xFF\xFE\0\0"sv)) return every(head.substr(4), 0, 4);
  if (head.starts_with("\0\0\xFE\xFF"sv)) return every(head.substr(4), 3, 4);
  if (head.starts_with("<\0\0\0"sv)) return every(head, 0, 4);
  if (head.starts_with("\0\0\0<"sv)) return every(head, 3, 4);
  if (head.starts_with("\xFF\xFE"sv)) return every(head.substr(2), 0, 2);
  if (head.starts_with("\xFE\xFF"sv)) return every(head.substr(2), 1, 2);
  if (head.starts_with("<\0"sv)) return every(head, 0, 2);
  if (head.starts_with("\0<"sv)) return every(head, 1, 2);
  if (head.starts_with("\xEF\xBB\xBF"sv)) return std::string(head.substr(3));
  if (head.starts_with("\x4C\x6F\xA7\x94"sv)) {  // "<?xm" in EBCDIC
    std::string out;
    for (char c : head) out += from_ebcdic(static_cast<unsigned char>(c));
    return out;
  }
  return std::string(head);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

Head sniff_head(std::string_view raw) {
  // rest is a view into this string, which therefore has to live as long as the loop and the name
  // taken from it.
  const std::string text = narrow(raw);
  std::string_view rest = text;
  // Each round drops white space and one declaration, comment or instruction; the loop is left at
  // the first "<" that opens none of these.
  for (;;) {
    while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) return Head::undecided;
    if (!rest.starts_with('<')) return Head::other;
    std::string_view end_mark;
    if (rest.starts_with("<?")) {
      end_mark = "?>";
    } else if (rest.starts_with("<!--")) {
      end_mark = "-->";
    } else if (rest.starts_with("<!")) {
      // A document type declaration; an internal subset ends with "]>".
      const auto bracket = rest.find('[');
      const auto close = rest.find('>');
      // In <!DOCTYPE EInvoice [<!ENTITY a "b">]> the "[" comes before the first ">", so the search
      // is for "]>" and the entity's own ">" does not end the declaration. If no ">" is in the
      // head at all, npos keeps the comparison true.
      end_mark = (bracket != std::string_view::npos && bracket < close) ? "]>" : ">";
    } else {
      break;
    }
    const auto end = rest.find(end_mark);
    // The head was cut inside the item, so nothing is known yet about the root.
    if (end == std::string_view::npos) return Head::undecided;
    rest.remove_prefix(end + end_mark.size());
  }
  rest.remove_prefix(1);
  std::size_t n = 0;
  while (n < rest.size() && !is_space(rest[n]) && rest[n] != '>' && rest[n] != '/') ++n;
  // A head ending in "<EInvoice" is undecided too, since the next byte could lengthen the name.
  if (n == rest.size()) return Head::undecided;  // the name may go on past the head
  std::string_view name = rest.substr(0, n);
  if (const auto colon = name.find(':'); colon != std::string_view::npos)
    name.remove_prefix(colon + 1);
  return name == "EInvoice" ? Head::einvoice : Head::other;
}

bool starts_like_xml(std::string_view head) {
  // The limit counts raw bytes, so UTF-32 text leaves at most 64 characters to look at. A head
  // with nothing but white space there gives false.
  const std::string text = narrow(head.substr(0, 256));
  const auto start = text.find_first_not_of(" \t\r\n");
  return start != std::string::npos && text[start] == '<';
}

// Undecided counts as no here; a caller that wants to retry with a longer head needs sniff_head
// itself.
bool is_einvoice_head(std::string_view head) { return sniff_head(head) == Head::einvoice; }

}  // namespace fapiao::digital_xml
