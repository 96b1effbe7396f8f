#include "inspect/inspect.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace fapiao::inspect {
namespace {

// Text from a file never reaches the terminal as a control sequence: the
// page view shows it escaped, the JSON view as a JSON escape.
TEST(Inspect, ControlCharactersOfTheFileAreShownEscaped) {
  const std::string file = FAPIAO_FIXTURES "/ofd/layout_control_text.ofd";
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "json" : "view");
    std::ostringstream out, err;
    std::vector<std::string> args{file};
    if (json) args.push_back("--json");
    inspect::run(args, out, err);
    const std::string shown = out.str();
    EXPECT_EQ(shown.find("\u009b"), std::string::npos);
    // The JSON view lists the page's characters one by one.
    EXPECT_NE(shown.find(json ? "\"\\u009b\"" : "\\x9B2J某某公司"), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace fapiao::inspect
