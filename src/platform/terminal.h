// The program's arguments and console streams, in UTF-8 on every platform.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fapiao::terminal {

// argv[1..] as UTF-8. On Windows they are read again as wide characters,
// because the narrow argv holds only what the legacy code page can show.
std::vector<std::string> arguments(int argc, char** argv);

// While alive, std::cin, std::cout and std::cerr read and write UTF-8 on a
// Windows console, which otherwise shows it garbled. Redirected streams
// (files, pipes) and other platforms are left as they are.
class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Called first in main. A standard stream the program was started without
// (closed by the caller) is held open on nothing, so that no file the
// program opens takes its number and receives console text; writing to it
// fails, as it should. A reader that closes standard output early (a pipe
// into `head`) makes writes fail instead of ending the program before its
// report is saved.
void guard_standard_streams();

}  // namespace fapiao::terminal
