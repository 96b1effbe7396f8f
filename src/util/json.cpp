#include "util/json.h"

#include <cmath>
#include <cstdio>

#include "util/numbers.h"
#include "util/text.h"

namespace fapiao {

std::string json_string(std::string_view text) {
  const std::string safe = printable(text);
  std::string out = "\"";
  for (const char ch : safe) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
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
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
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
