// Checks that a rule stops the run, and that the message says where and why.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "util/error.h"

namespace fapiao {

inline void expect_stop(const std::function<void()>& rule, const std::string& step,
                        const std::string& detail_part) {
  try {
    rule();
    ADD_FAILURE() << "expected a stop at " << step;
  } catch (const StopError& e) {
    EXPECT_EQ(e.step(), step);
    EXPECT_NE(e.detail().find(detail_part), std::string::npos)
        << "detail: " << e.detail() << "\nexpected to contain: " << detail_part;
  }
}

}  // namespace fapiao
