// Paths in expectations are written with "/"; this platform may show them
// with its own separator (Windows: "\").
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/fs.h"

namespace fapiao::test_support {

inline std::string native(std::string path) {
  std::replace(path.begin(), path.end(), '/', fs::kSeparator);
  return path;
}

// A path from UTF-8 text, as the program's own paths are made.
inline std::filesystem::path utf8_path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace fapiao::test_support
