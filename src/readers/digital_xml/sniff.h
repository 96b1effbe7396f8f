// Whether the start of a file is an XML document whose root element is
// EInvoice (the fully digital invoice's data file).
#pragma once

#include <cstddef>
#include <string_view>

namespace fapiao::digital_xml {

// How much of a file's start the test looks at.
inline constexpr std::size_t kHeadLength = 1024;

// Looks past a byte order mark (UTF-8, or UTF-16 of either order), white
// space, the XML declaration, comments, processing instructions and a
// document type declaration to the first start tag, and compares its name
// (after an optional namespace prefix) with "EInvoice". A head that ends
// before the first start tag does not count.
bool is_einvoice_head(std::string_view head);

}  // namespace fapiao::digital_xml
