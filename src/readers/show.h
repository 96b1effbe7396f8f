// How a reader family shows fapiao-inspect what it saw (Reader::inspect): a
// step at a time, and a step that fails is shown in its place, so that the
// next one still runs.
#pragma once

#include <exception>
#include <ostream>

#include "util/error.h"
#include "util/text.h"

namespace fapiao::readers {

// A failure as fapiao-inspect shows it: the step and what was expected, and
// the file when the error names one.
inline void show_error(const std::exception& e, std::ostream& out) {
  if (const auto* stop = dynamic_cast<const StopError*>(&e)) {
    out << "错误（" << terminal_safe(stop->step()) << "）：" << terminal_safe(stop->detail());
    if (!stop->file().empty()) out << "\n文件：" << terminal_safe(stop->file());
    out << "\n";
  } else {
    out << "错误：" << terminal_safe(e.what()) << "\n";
  }
}

// Runs one step; a failure is shown in place. False when it failed.
template <typename F>
bool show_step(std::ostream& out, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    show_error(e, out);
    return false;
  }
}

}  // namespace fapiao::readers
