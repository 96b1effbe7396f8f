// The one error type that stops a run. It carries what a clerk needs to act:
// the file being read, the step that failed and what was expected there.
#pragma once

#include <stdexcept>
#include <string>

namespace fapiao {

class StopError : public std::runtime_error {
 public:
  // `step` names the stage in Chinese (for example "读取发票代码"), `detail`
  // says what was expected or found. `file` may be filled in later by the
  // driver, which knows which file is being read.
  StopError(std::string step, std::string detail, std::string file = {})
      : std::runtime_error(step + "：" + detail),
        step_(std::move(step)),
        detail_(std::move(detail)),
        file_(std::move(file)) {}

  const std::string& step() const { return step_; }
  const std::string& detail() const { return detail_; }
  const std::string& file() const { return file_; }
  void set_file(std::string file) { file_ = std::move(file); }

 private:
  std::string step_;
  std::string detail_;
  std::string file_;
};

}  // namespace fapiao
