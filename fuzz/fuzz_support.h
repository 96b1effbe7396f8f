// What every fuzz target shares: a clean stop (StopError) is an accepted
// outcome for hostile input; anything else that escapes (another exception, a
// sanitizer report, a hang) is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/error.h"

namespace fapiao::fuzz {

template <class F>
void stop_is_fine(F&& body) {
  try {
    body();
  } catch (const StopError&) {
  }
}

inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A file holding the input for readers that take a path; removed again when
// the object goes.
class TempInput {
 public:
  TempInput(std::string_view bytes, std::string_view extension);
  ~TempInput();
  TempInput(const TempInput&) = delete;
  TempInput& operator=(const TempInput&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A fresh folder for the duration of one input; removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace fapiao::fuzz
