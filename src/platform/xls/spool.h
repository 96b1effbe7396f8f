// Long strings of a report kept in a temporary file until the save: a
// report's goods cells are most of its size (10,000 invoices of 100 goods
// lines: over 100 MB of text), and held in memory they would make the run's
// memory grow with the number of rows.
//
// The file is unnamed where the system allows (Linux) or deleted on close
// (Windows), in the system's folder for temporary files; it goes with the
// spool. When it cannot be made or written, the strings stay in memory as
// before: the spool saves memory, it never stops a run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fapiao::xls {

class StringSpool {
 public:
  StringSpool();
  ~StringSpool();
  StringSpool(const StringSpool&) = delete;
  StringSpool& operator=(const StringSpool&) = delete;

  // Where `text` was written, or nothing (the caller keeps it).
  std::optional<std::uint64_t> put(std::u16string_view text);
  // The `units` UTF-16 units written at `at`; StopError when they cannot be
  // read back.
  std::u16string get(std::uint64_t at, std::size_t units);

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;  // no file: everything stays in memory
  std::uint64_t size_ = 0;
};

}  // namespace fapiao::xls
