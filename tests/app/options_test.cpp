/*
 * Table-driven checks of argument parsing and of the progress text. Each table row holds an input
 * and its full expected result, and one loop per table runs the rows, so a new case is just a new
 * row. The two tests share no state.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include "app/progress.h"

namespace fapiao {
namespace {

// A folder of nullopt means that no argument was taken as the folder.
struct OptionCase {
  std::vector<std::string> args;
  std::optional<std::string> folder;
  bool help, version, keep_going, no_wait;
};

TEST(Options, OptionsBeforeTheFolderAndTheFolderAlone) {
  const OptionCase cases[] = {
      {{}, std::nullopt, false, false, false, false},
      {{"inv"}, "inv", false, false, false, false},
      {{"inv", "more", "-k"}, "inv", false, false, false, false},  // after the folder: ignored
      {{"-k", "-y", "inv"}, "inv", false, false, true, true},
      {{"--keep-going", "--no-wait", "inv"}, "inv", false, false, true, true},
      {{"--help"}, std::nullopt, true, false, false, false},
      {{"-h"}, std::nullopt, true, false, false, false},
      {{"--version"}, std::nullopt, false, true, false, false},
      {{"-V"}, std::nullopt, false, true, false, false},
      {{"--", "-k"}, "-k", false, false, false, false},                // a folder named -k
      {{"--frobnicate"}, "--frobnicate", false, false, false, false},  // unknown: a folder
  };
  for (const auto& c : cases) {
    const Options o = parse_options(c.args);
    const std::string what = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(o.folder, c.folder) << what;
    EXPECT_EQ(o.help, c.help) << what;
    EXPECT_EQ(o.version, c.version) << what;
    EXPECT_EQ(o.keep_going, c.keep_going) << what;
    EXPECT_EQ(o.no_wait, c.no_wait) << what;
  }
}

TEST(Progress, CountPercentageAndTimeLeft) {
  using std::chrono::milliseconds;
  struct Case {
    std::size_t done, total;
    milliseconds elapsed;
    const char* text;
  };
  // The expected time left is the average pace times the files to go: 3000 ms for 12 files is 250
  // ms each, so 288 more take 72 s. With 9999 s left the odd 39 seconds are dropped. Nothing done
  // gives no pace, and nothing left needs none, so both rows end at the percentage.
  const Case cases[] = {
      {0, 300, milliseconds(0), "已读 0/300（0%）"},
      {12, 300, milliseconds(3000), "已读 12/300（4%），预计剩余 1分12秒"},
      {150, 300, milliseconds(5000), "已读 150/300（50%），预计剩余 5秒"},
      {1, 10000, milliseconds(1000), "已读 1/10000（0%），预计剩余 2小时46分"},
      {300, 300, milliseconds(9000), "已读 300/300（100%）"},
  };
  for (const auto& c : cases) EXPECT_EQ(progress_text(c.done, c.total, c.elapsed), c.text);
}

}  // namespace
}  // namespace fapiao
