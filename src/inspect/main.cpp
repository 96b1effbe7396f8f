// fapiao-inspect FILE.pdf|FILE.ofd [--json]: shows what the tool sees in one
// file, the first thing to attach to a report of a bad parse.
#include <iostream>
#include <string>
#include <vector>

#include "inspect/inspect.h"
#include "platform/ocr.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  fapiao::ocr::limit_recogniser_threads(argv);
  const fapiao::terminal::Utf8Console console;
  const std::vector<std::string> args = fapiao::terminal::arguments(argc, argv);
  return fapiao::inspect::run(args, std::cout, std::cerr);
}
