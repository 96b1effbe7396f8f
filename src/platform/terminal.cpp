// Elsewhere than on Windows (windows/terminal_windows.cpp) the console and
// the arguments are bytes already.
#ifndef _WIN32
#include "platform/terminal.h"

namespace fapiao::terminal {

std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
  return out;
}

struct Utf8Console::Impl {};
Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

}  // namespace fapiao::terminal
#endif
