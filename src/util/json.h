// JSON text for what fapiao-inspect and the developer scripts read.
#pragma once

#include <string>
#include <string_view>

namespace fapiao {

// `text` as a JSON string literal (UTF-8 kept as is; invalid bytes become
// U+FFFD; control characters escaped).
std::string json_string(std::string_view text);
// A double in its shortest round-trip form with at least one digit after the
// point (100.0); infinities and NaN, which JSON has no numbers for, as the
// strings "inf", "-inf" and "nan".
std::string json_number(double value);

}  // namespace fapiao
