// Elsewhere than on Windows (windows/terminal_windows.cpp) the console and
// the arguments are bytes already.
#ifndef _WIN32
#include "platform/terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace fapiao::terminal {

std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
  return out;
}

void guard_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Opened read-only: input ends at once, output fails with EBADF. The
    // lowest free number is this one, as the lower ones are open.
    const int held = ::open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) ::close(held);
  }
  std::signal(SIGPIPE, SIG_IGN);
}

struct Utf8Console::Impl {};
Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

}  // namespace fapiao::terminal
#endif
