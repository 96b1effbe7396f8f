// A count with percentage and time left for long runs, on standard error
// of a terminal, redrawn in place on one line. Standard output, which may
// go to a pipe, never sees it.
#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>

namespace fapiao {

// "已读 12/300（4%），预计剩余 1分20秒": the text of one drawing. Time left
// shows once `done` is at least 1 and some time has passed.
std::string progress_text(std::size_t done, std::size_t total, std::chrono::milliseconds elapsed);

class Progress {
 public:
  // Draws nothing when `enabled` is false (standard error is no terminal).
  Progress(std::ostream& err, std::size_t total, bool enabled);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Removes the line before other output is printed.
  void clear();
  // One more file done; drawn once the run has taken a second. The line
  // is cleared before each progress line of standard output, which may
  // share the terminal, and drawn again after the file.
  void advance();

 private:
  void draw();
  std::ostream& err_;
  std::size_t total_;
  bool enabled_;
  std::size_t done_ = 0;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace fapiao
