// fapiao-inspect FILE.pdf|FILE.ofd [--json]: shows what the tool sees in one
// file, the first thing to attach to a report of a bad parse.
#include <iostream>
#include <string>
#include <vector>

#include "inspect/inspect.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return fapiao::inspect::run(args, std::cout, std::cerr);
}
