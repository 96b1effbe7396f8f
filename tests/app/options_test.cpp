/*
 * Checks the command line parser, the help text and the progress line through tables of cases,
 * with no files read or written. Arguments go into parse_options as a plain list, and the
 * resulting Options, or the StopError it throws, is compared with what the case expects. The help
 * test goes the other way, from option_table to the printed text, so the table and the help cannot
 * drift apart. The tests share no state and can run in any order.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include "app/progress.h"
#include "util/error.h"

namespace fapiao {
namespace {

// Cases fill this by position, and help, version, keep_going and no_wait are neighbouring bools:
// swapping two of them still compiles but silently changes what a case expects. An empty folder
// means none was given.
struct OptionCase {
  std::vector<std::string> args;
  std::optional<std::string> folder;
  bool help, version, keep_going, no_wait;
  // Empty when no -j was given, which keeps "not asked for" apart from any number.
  std::optional<unsigned> jobs;
};

// The first argument that is not a known option becomes the folder, so a mistyped option ends up
// as a folder name. After the folder, -k is ignored while -j still counts: "inv -k --jobs=5" gives
// keep_going false and jobs 5. The xlsx and json fields are not compared here.
TEST(Options, ParseCases) {
  const OptionCase cases[] = {
      {{}, std::nullopt, false, false, false, false, std::nullopt},
      {{"inv"}, "inv", false, false, false, false, std::nullopt},
      {{"inv", "more", "-k"}, "inv", false, false, false, false, std::nullopt},  // ignored
      {{"-k", "-y", "inv"}, "inv", false, false, true, true, std::nullopt},
      {{"--keep-going", "--no-wait", "inv"}, "inv", false, false, true, true, std::nullopt},
      {{"--help"}, std::nullopt, true, false, false, false, std::nullopt},
      {{"-h"}, std::nullopt, true, false, false, false, std::nullopt},
      {{"--version"}, std::nullopt, false, true, false, false, std::nullopt},
      {{"-V"}, std::nullopt, false, true, false, false, std::nullopt},
      {{"--", "-k"}, "-k", false, false, false, false, std::nullopt},  // a folder named -k
      {{"--frobnicate"}, "--frobnicate", false, false, false, false, std::nullopt},  // unknown
      {{"-k5"}, "-k5", false, false, false, false, std::nullopt},  // a flag takes no value
      {{"--no-wait=1"}, "--no-wait=1", false, false, false, false, std::nullopt},
      // Every form of -j; the last one counts; still honoured after the folder.
      {{"-j", "1", "inv"}, "inv", false, false, false, false, 1},
      {{"-j7", "inv"}, "inv", false, false, false, false, 7},
      {{"--jobs", "2", "inv", "more"}, "inv", false, false, false, false, 2},
      {{"--jobs=64", "-j", "3", "inv"}, "inv", false, false, false, false, 3},
      {{"inv", "-j4"}, "inv", false, false, false, false, 4},
      {{"inv", "-k", "--jobs=5"}, "inv", false, false, false, false, 5},
      {{"-k", "-j", "2", "-y", "inv"}, "inv", false, false, true, true, 2},
      {{"--jobsx"}, "--jobsx", false, false, false, false, std::nullopt},
      // "--" ends the options: what follows is the folder, even when it looks like -j.
      {{"-y", "--", "-j5"}, "-j5", false, false, false, true, std::nullopt},
      {{"--", "-j", "5"}, "-j", false, false, false, false, std::nullopt},
      {{"--", "--jobs=5"}, "--jobs=5", false, false, false, false, std::nullopt},
      {{"inv", "--", "-j5"}, "inv", false, false, false, false, std::nullopt},
      {{"--", "--", "inv"}, "--", false, false, false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    const Options o = parse_options(c.args);
    std::string what;
    // The joined arguments identify the case on failure; the first case has none, so taking its
    // front element would be undefined.
    for (const auto& a : c.args) what += a + " ";
    EXPECT_EQ(o.folder, c.folder) << what;
    EXPECT_EQ(o.help, c.help) << what;
    EXPECT_EQ(o.version, c.version) << what;
    EXPECT_EQ(o.keep_going, c.keep_going) << what;
    EXPECT_EQ(o.no_wait, c.no_wait) << what;
    EXPECT_EQ(o.jobs, c.jobs) << what;
  }
}

TEST(Options, XlsxBeforeTheFolderOnly) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> folder;
    bool xlsx;
  };
  const Case cases[] = {
      {{"--xlsx", "inv"}, "inv", true},
      {{"-k", "--xlsx", "-j", "2", "inv"}, "inv", true},
      {{"inv", "--xlsx"}, "inv", false},    // after the folder: ignored
      {{"--xlsx=1"}, "--xlsx=1", false},    // a flag takes no value
      {{"--", "--xlsx"}, "--xlsx", false},  // a folder of that name
      {{"inv"}, "inv", false},
  };
  for (const auto& c : cases) {
    const Options o = parse_options(c.args);
    // front() needs at least one argument, so a case with an empty list must not be added to this
    // table.
    EXPECT_EQ(o.folder, c.folder) << c.args.front();
    EXPECT_EQ(o.xlsx, c.xlsx) << c.args.front();
  }
}

TEST(Options, BadJobsValueStopsWithTheBounds) {
  struct Case {
    std::vector<std::string> args;
    std::string detail;
  };
  // Built from the constants, so the expected messages follow when the bounds change.
  const std::string range = std::to_string(kMinJobs) + " 到 " + std::to_string(kMaxJobs);
  // The argument after -j is taken as its value even when it looks like an option, hence the
  // complaint about "-y". A --help earlier on the line does not hide a bad value. "0064" is
  // refused although 64 is accepted above, and a control byte comes back escaped in the message.
  const Case cases[] = {
      {{"-j"}, "选项 -j 后面缺少线程数（" + range + " 之间的整数）"},
      {{"inv", "--jobs"}, "选项 --jobs 后面缺少线程数（" + range + " 之间的整数）"},
      {{"-j", "0"}, "线程数应为 " + range + " 之间的整数，而不是“0”"},
      {{"-j", std::to_string(kMaxJobs + 1)},
       "线程数应为 " + range + " 之间的整数，而不是“" + std::to_string(kMaxJobs + 1) + "”"},
      {{"-jx"}, "线程数应为 " + range + " 之间的整数，而不是“x”"},
      {{"--jobs=-1"}, "线程数应为 " + range + " 之间的整数，而不是“-1”"},
      {{"-j", "2.5"}, "线程数应为 " + range + " 之间的整数，而不是“2.5”"},
      {{"-j", "-y", "inv"}, "线程数应为 " + range + " 之间的整数，而不是“-y”"},
      {{"--help", "-j", "0064"}, "线程数应为 " + range + " 之间的整数，而不是“0064”"},
      {{"-j", "\x1b"}, "线程数应为 " + range + " 之间的整数，而不是“\\x1B”"},
      {{"inv", "--json"}, "选项 --json 后面缺少JSON文件名"},
      {{"--json="}, "选项 --json 后面缺少JSON文件名"},
  };
  for (const auto& c : cases) {
    try {
      parse_options(c.args);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no stop: " << c.args.back();
    } catch (const StopError& e) {
      EXPECT_EQ(e.step(), "读取命令行参数") << c.args.back();
      EXPECT_EQ(e.detail(), c.detail) << c.args.back();
    }
  }
  // Unlike --xlsx, --json is honoured after the folder, and a space inside its value is kept.
  EXPECT_EQ(parse_options({"inv", "--json", "out.json"}).json, "out.json");
  EXPECT_EQ(parse_options({"--json=a b.json", "inv"}).json, "a b.json");
  // Both bounds are themselves accepted, and the default has to lie within them too.
  EXPECT_EQ(parse_options({"-j", std::to_string(kMinJobs)}).jobs, kMinJobs);
  EXPECT_EQ(parse_options({"-j", std::to_string(kMaxJobs)}).jobs, kMaxJobs);
  EXPECT_GE(default_jobs(), kMinJobs);
  EXPECT_LE(default_jobs(), kMaxJobs);
}

// The loop finds table entries missing from the help; the full text at the end pins wording, order
// and layout, so a new option needs its lines added there as well.
TEST(Options, HelpIsMadeFromTheTable) {
  const std::string help = usage_text();
  for (const auto& spec : option_table()) {
    EXPECT_NE(help.find(spec.long_name), std::string::npos) << spec.long_name;
    if (!spec.short_name.empty()) {
      // Options with a value show it after both names, as in "-j N, --jobs N"; plain flags get no
      // extra space.
      const std::string value = spec.argument.empty() ? "" : " " + spec.argument;
      EXPECT_NE(help.find(spec.short_name + value + ", " + spec.long_name + value),
                std::string::npos)
          << spec.long_name;
    }
    // Help lines are looked up one at a time because the printed text indents continuation lines.
    // For "ab\ncd", from goes 0, 3, 6: the last line ends at size 5, and 6 ends the loop.
    std::size_t from = 0;
    while (from <= spec.help.size()) {
      const std::size_t end = std::min(spec.help.find('\n', from), spec.help.size());
      EXPECT_NE(help.find(spec.help.substr(from, end - from) + "\n"), std::string::npos)
          << spec.long_name;
      from = end + 1;
    }
    EXPECT_EQ(spec.argument.empty(), spec.wanted.empty()) << spec.long_name;
    // An entry lacks an apply function exactly when it ends the options, so code calling apply
    // must handle that entry first.
    EXPECT_EQ(spec.ends_options, spec.apply == nullptr) << spec.long_name;
  }
  // Byte for byte what --help printed before the table drove it, with the
  // options added since.
  EXPECT_EQ(
      help,
      "用法：fapiao [选项] [文件夹]\n"
      "\n"
      "读取文件夹（含各级子文件夹）中的PDF、OFD电子发票，每个文件一行写入该文件夹中的\n"
      "Excel文件 PDF发票信息-年月日时分秒.xls，并按一级子文件夹打印价税合计。\n"
      "不给文件夹时，程序会提示输入。\n"
      "\n"
      "选项：\n"
      "  -k, --keep-going  某个文件无法读取时不停止：该文件的“发票标题”写明原因，\n"
      "                    其余文件照常读取，结束时列出这些文件，退出状态为 2\n"
      "  -y, --no-wait     结束时不等待回车\n"
      "  -j N, --jobs N    用 N 个线程读取文件（默认为处理器核数；-j 1 逐个读取）\n"
      "  --xlsx            报表写成 .xlsx 文件（PDF发票信息-年月日时分秒.xlsx）而不是 .xls，\n"
      "                    工作表、列和格式相同，行数不受 .xls 的 65535 行限制\n"
      "  --json FILE       另把每个文件的记录写入 JSON 文件 FILE：每行一个对象（UTF-8），\n"
      "                    顺序与报表相同；已有同名文件时替换它\n"
      "  -h, --help        显示本说明\n"
      "  -V, --version     显示版本\n"
      "  --                其后的参数都是文件夹（用于以“-”开头的文件夹名）\n"
      "\n"
      "退出状态：0 完成；1 运行停止；2 使用 -k 时有文件无法读取。\n");
}

TEST(Progress, CountPercentageAndTimeLeft) {
  using std::chrono::milliseconds;
  struct Case {
    std::size_t done, total;
    milliseconds elapsed;
    const char* text;
  };
  // Time left is elapsed * (total - done) / done: 3000 ms * 288 / 12 is 72 s, shown as 1分12秒. With
  // nothing done there is no rate to divide by, and with everything done nothing remains, so both
  // leave the estimate out. Percentages round down, and from an hour up the seconds are dropped:
  // 9999 s shows as 2小时46分.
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
