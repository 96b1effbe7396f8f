// A small JSON writer for what fapiao-inspect prints.
#pragma once

#include <string>
#include <string_view>

namespace fapiao::inspect {

// `text` as a JSON string literal (UTF-8 kept as is; invalid bytes become U+FFFD).
std::string json_string(std::string_view text);
// A double in its shortest round-trip form; non-finite values print as null.
std::string json_number(double value);

}  // namespace fapiao::inspect
