/*
 * Keeps a one-shot fault per thread: arm() sets its kind, and the next pass() on that thread
 * throws it.
 */
#include "util/error.h"

namespace fapiao::fault_point {

namespace {
thread_local bool armed = false;
thread_local ErrorKind armed_kind = ErrorKind::format;
}  // namespace

void arm(ErrorKind kind) {
  armed = true;
  armed_kind = kind;
}

void disarm() { armed = false; }

bool is_armed() { return armed; }

void pass() {
  if (!armed) return;
  // Cleared before the throw, so a later pass() goes through.
  armed = false;
  throw StopError(armed_kind, "测试", "注入的故障");
}

}  // namespace fapiao::fault_point
