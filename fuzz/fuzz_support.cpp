/*
 * Makes the scratch file or folder through which one fuzz input reaches code that takes a path,
 * named after the process id so that parallel processes keep apart, and removes it when the object
 * goes.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fapiao::fuzz {

TempInput::TempInput(std::string_view bytes, std::string_view extension) {
  auto dir = std::filesystem::temp_directory_path();
  path_ = (dir / ("fapiao-fuzz-" + std::to_string(::getpid()) + std::string(extension))).string();
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TempInput::~TempInput() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

TempDir::TempDir() {
  auto dir =
      std::filesystem::temp_directory_path() / ("fapiao-fuzz-" + std::to_string(::getpid()) + ".d");
  // An earlier process with the same id may have left its files here.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  path_ = dir.string();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace fapiao::fuzz
