// fapiao: reads a folder of invoices into a workbook and prints the totals.
#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/run.h"
#include "platform/fs.h"
#include "platform/ocr.h"
#include "platform/terminal.h"
#include "util/text.h"

namespace {

// The console output was lost (a full disk, a closed pipe, no standard
// output): the totals never reached anyone, so the run must not look fine.
int checked_output(int status) {
  errno = 0;
  std::cout.flush();
  const int err = errno;
  if (std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::cerr << "\n无法写入标准输出" << (err != 0 ? "（" + fapiao::fs::error_text(err) + "）" : "")
            << "：屏幕上的信息（包括总计）不完整；报表若已保存，仍在文件夹中。\n"
            << std::flush;
  return status == 0 ? 1 : status;
}

int run_program(const std::vector<std::string>& args) {
  try {
    return fapiao::run(args, std::cin, std::cout);
  } catch (const fapiao::StopError& e) {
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

}  // namespace

int main(int argc, char** argv) {
  fapiao::ocr::limit_recogniser_threads(argv);
  fapiao::terminal::guard_standard_streams();
  const fapiao::terminal::Utf8Console console;
  return checked_output(run_program(fapiao::terminal::arguments(argc, argv)));
}
