// Conversion of legacy-encoded text (GBK, GB18030, UTF-16, ...) to UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace fapiao::charset {

// Converts `bytes` from the encoding named `from` (an IANA name such as
// "GBK" or "UTF-16LE") to UTF-8. Throws StopError when the encoding is
// unknown or the bytes are not valid in it.
std::string to_utf8(std::string_view bytes, const std::string& from);

}  // namespace fapiao::charset
