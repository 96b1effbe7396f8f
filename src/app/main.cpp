// fapiao: reads a folder of invoices into a workbook and prints the totals.
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/run.h"
#include "platform/terminal.h"
#include "util/text.h"

// Maps the outcome to the exit status: the value of run, or 1 after a caught exception. The
// handler for bad_alloc must stand before the one for std::exception, its base class, or it would
// never be reached.
int main(int argc, char** argv) {
  const fapiao::terminal::Utf8Console console;
  const std::vector<std::string> args = fapiao::terminal::arguments(argc, argv);
  try {
    return fapiao::run(args, std::cin, std::cout);
  } catch (const fapiao::StopError& e) {
    // Flushed first so that output already produced comes out before the error text.
    std::cout << std::flush;
    std::cerr << fapiao::stop_message(e) << std::flush;
  } catch (const std::bad_alloc&) {
    std::cout << std::flush;
    std::cerr << "\n程序已停止：内存不足。\n" << std::flush;
  } catch (const std::exception& e) {
    std::cout << std::flush;
    std::cerr << "\n程序已停止：发生意外错误（" << fapiao::terminal_safe(e.what()) << "）。\n"
              << std::flush;
  }
  return 1;
}
