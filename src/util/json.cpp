#include "util/json.h"

#include <cmath>
#include <cstdio>

#include "util/numbers.h"
#include "util/text.h"

namespace fapiao {

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char32_t cp : to_u32(printable(text))) {
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Control characters (C0, DEL, C1) and the line and paragraph
        // separators are escaped, so that the text is safe on a terminal too.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
          out += buf;
        } else {
          append_utf8(out, cp);
        }
    }
  }
  out += '"';
  return out;
}

std::string json_number(double value) {
  if (!std::isfinite(value)) return json_string(format_double(value));
  return format_double(value);
}

}  // namespace fapiao
