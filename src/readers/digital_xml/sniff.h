// Whether the start of a file is an XML document whose root element is
// EInvoice (the fully digital invoice's data file).
#pragma once

#include <cstddef>
#include <string_view>

namespace fapiao::digital_xml {

// How much of a file's start the test looks at first, and at most when a
// long comment or declaration comes before the root element.
inline constexpr std::size_t kHeadLength = 1024;
inline constexpr std::size_t kLongHeadLength = std::size_t{64} << 10;

enum class Head {
  einvoice,   // the root element is EInvoice
  other,      // no XML, or another root element
  undecided,  // the head ends before the root element's name does
};

// Looks past a byte order mark, white space, the XML declaration, comments,
// processing instructions and a document type declaration to the first
// start tag, and compares its name (after an optional namespace prefix) with
// "EInvoice". The markup may be UTF-8 (or any ASCII-compatible encoding),
// UTF-16 or UTF-32 of either order, with or without a byte order mark (told
// by the first "<" as XML's appendix F does), or EBCDIC.
Head sniff_head(std::string_view head);
// Whether the first character after a byte order mark and white space, in
// any of those encodings, is "<": XML of some kind.
bool starts_like_xml(std::string_view head);
bool is_einvoice_head(std::string_view head);

}  // namespace fapiao::digital_xml
