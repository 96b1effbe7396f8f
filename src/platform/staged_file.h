// A file written piece by piece that appears under its name only when
// complete: the pieces go into a temporary file beside it, which takes the
// name (replacing a file of that name) once everything is written and on
// disk. A run that stops before leaves no half-written file.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fapiao::fs {

class StagedFile {
 public:
  // Creates the temporary file beside `path` (UTF-8). `step` names the step
  // in errors. StopError (system) when it cannot be created.
  StagedFile(std::string path, std::string step);
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // Removes the temporary file unless commit() gave it its name.
  ~StagedFile();

  void write(std::string_view bytes);
  // Flushes, syncs and renames; StopError (system) on any failure.
  void commit();

 private:
  [[noreturn]] void fail(const std::string& what);

  std::string path_;
  std::string step_;
  std::filesystem::path temporary_;
  std::ofstream out_;
  bool committed_ = false;
};

}  // namespace fapiao::fs
