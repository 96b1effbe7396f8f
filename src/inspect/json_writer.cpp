/*
 * Turns single strings and doubles into JSON tokens that callers paste into larger JSON text; it
 * adds no separators or nesting of its own.
 */
#include "inspect/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "util/text.h"

namespace fapiao::inspect {

std::string json_string(std::string_view text) {
  const std::string safe = printable(text);
  std::string out = "\"";
  for (const char ch : safe) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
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
  if (!std::isfinite(value)) return "null";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "null";
  return std::string(buf, end);
}

}  // namespace fapiao::inspect
