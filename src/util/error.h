// The one error type that stops a reading. It carries what a clerk needs to
// act: the file being read, the step that failed and what was expected
// there; and its kind, which decides who may catch it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace fapiao {

// Why a reading stopped. Catch sites decide by kind, never by wording:
// only a fault of the input may become a reader's message in a row (or
// "this family cannot read it" while a file is being recognised); running out
// of memory or an I/O failure is never an input's fault.
enum class ErrorKind {
  format,       // the input is damaged or not what its form says
  unsupported,  // a well-formed input this program does not read
  limit,        // a size, count or time limit was reached
  system,       // the machine failed: memory, I/O; always stops the run
  internal,     // a fault of this program (a bad pattern, a broken invariant)
};

// "format", "unsupported", "limit", "system" or "internal".
std::string_view error_kind_name(ErrorKind kind);

class StopError : public std::runtime_error {
 public:
  // `step` names the stage in Chinese (for example "读取发票代码"), `detail`
  // says what was expected or found. `file` may be filled in later by the
  // driver, which knows which file is being read.
  StopError(std::string step, std::string detail, std::string file = {})
      : StopError(ErrorKind::format, std::move(step), std::move(detail), std::move(file)) {}
  StopError(ErrorKind kind, std::string step, std::string detail, std::string file = {})
      : std::runtime_error(step + "：" + detail),
        kind_(kind),
        step_(std::move(step)),
        detail_(std::move(detail)),
        file_(std::move(file)) {}

  ErrorKind kind() const { return kind_; }
  const std::string& step() const { return step_; }
  const std::string& detail() const { return detail_; }
  const std::string& file() const { return file_; }
  void set_file(std::string file) { file_ = std::move(file); }

  // The input's fault (damaged or unsupported): what a reader may turn into
  // a message in the file's row, or a family take as "not mine".
  bool is_input_fault() const {
    return kind_ == ErrorKind::format || kind_ == ErrorKind::unsupported;
  }
  // A fault of the run, not of the file being read: it stops the run
  // whoever catches it, also when the run keeps going past unreadable files.
  bool is_run_fault() const { return kind_ == ErrorKind::system || kind_ == ErrorKind::internal; }

 private:
  ErrorKind kind_;
  std::string step_;
  std::string detail_;
  std::string file_;
};

// Lets a test reach a catch site with an error of any kind: the next shared
// rule step on this thread (a regular-expression match, the goods-line room)
// throws an error of the armed kind, once. Nothing arms it outside the tests.
// The state is plain (no thread-local object with a destructor, which
// MinGW's runtime may free before it runs).
namespace fault_point {
void arm(ErrorKind kind);
void disarm();
bool is_armed();
void pass();
}  // namespace fault_point

inline std::string_view error_kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::format:
      return "format";
    case ErrorKind::unsupported:
      return "unsupported";
    case ErrorKind::limit:
      return "limit";
    case ErrorKind::system:
      return "system";
    case ErrorKind::internal:
      return "internal";
  }
  return "internal";
}

}  // namespace fapiao
