// End-to-end checks of the console, run against the built program.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <regex>

#include "run_tool.h"

namespace fapiao::e2e {
namespace {

// Written out here from the banner's definition, independently of the code.
std::string expected_banner() {
  const std::string b8(8, ' ');
  return "本程序用于批量解析普通PDF电子发票、OFD电子发票基本信息" + std::string(41, ' ') + "\n" +
         "\n" +
         "提供PDF文件所在路径，程序将在路径中遍历PDF和OFD文件并进行解析（可以包含多级目录）" +
         std::string(6, ' ') + "\n" +
         "解析完成后，解析的信息将写入PDF、OFD文件所在路径的Excel文件中" + std::string(26, ' ') +
         "\n" + "\n" +
         "若发现程序报错，或部分发票信息未解析完全，请提交对应的PDF文件给bugs@fapiao.example \n" +
         "以便完善程序解析逻辑" + std::string(62, ' ') + "\n" + "\n" +
         "使用方法：1、直接双击程序运行，再根据提示进行操作\n" + b8 +
         "：2、使用命令行调用，提供一个文件路径参数\n" + b8 +
         "：3、若遇到解析某一个失败，程序停止，可先移出报错的文件，再重新执行\n" + b8 +
         "：4、Excel中商品信息存储规则，字段顺序，请查看使用说明文档。\n" + "\n" + "\n" +
         std::string(82, '-') + "\n" + "\n";
}

const std::string kPrompt = "请输入PDF文件所在路径(如 c:\\fapiao\\2020)：";
const std::string kClosing = "执行完毕，请按回车退出！";

std::string prompts(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kPrompt;
  return s;
}

bool has_workbook(const stdfs::path& folder) {
  for (const auto& e : stdfs::directory_iterator(folder))
    if (e.path().filename().u8string().starts_with(u8"PDF发票信息-")) return true;
  return false;
}

// Splits a successful run's output around the workbook line, whose time varies.
struct Tail {
  std::string before, workbook_folder, after;
};
Tail split_at_workbook(const std::string& out) {
  // "-2", "-3" when a run in the same second took the name.
  static const std::regex line(
      "\n正在写入Excel文件：(.*)[/\\\\]PDF发票信息-[0-9]{14}(-[0-9]+)?\\.xls\n");
  std::smatch m;
  Tail t;
  if (!std::regex_search(out, m, line)) return {out, "<no workbook line>", ""};
  t.before = m.prefix();
  t.workbook_folder = m[1];
  t.after = m.suffix();
  return t;
}

TEST(Cli, NoArgumentPromptsAtOnceAndEndOfInputFails) {
  TempTree t;
  const std::string none;
  auto r = run_fapiao(t.root(), {}, &none);
  EXPECT_EQ(r.out, expected_banner() + kPrompt);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("输入已结束"), std::string::npos) << r.err;
}

TEST(Cli, ArgumentThatIsNoFolderOnlyPrompts) {
  TempTree t;
  t.write("file.ofd", "x");
  const std::string none;
  for (std::string arg : {"file.ofd", "missing-folder", ""}) {
    auto r = run_fapiao(t.root(), {arg, "ignored-second-argument"}, &none);
    EXPECT_EQ(r.out, expected_banner() + kPrompt) << arg;
    EXPECT_EQ(r.status, 1) << arg;
  }
}

TEST(Cli, TypedLinesThatAreNoFolderPromptAgain) {
  TempTree t;
  stdfs::create_directories(t.root() / "inv");
  const std::string typed = "\n\"inv\"\n inv \ninv/missing\n";
  auto r = run_fapiao(t.root(), {}, &typed);
  EXPECT_EQ(r.out, expected_banner() + prompts(5));
  EXPECT_EQ(r.status, 1);

  // A typed relative folder, after one rejected line: accepted, shown as typed.
  const std::string then_folder = "nope\ninv\n\n";
  r = run_fapiao(t.root(), {}, &then_folder);
  auto tail = split_at_workbook(r.out);
  EXPECT_EQ(tail.before, expected_banner() + prompts(2));
  EXPECT_EQ(tail.workbook_folder, "inv");
  EXPECT_EQ(tail.after, "\n {'----汇总': 0.0, '----根目录': 0.0} \n\n" + kClosing);
  EXPECT_EQ(r.status, 0);
}

TEST(Cli, FolderTreeGivesProgressTotalsAndClosingPrompt) {
  TempTree t;
  const stdfs::path inv = t.root() / "inv";
  t.copy_fixture("basic.ofd", "inv/A.OFD");               // 121.64
  t.copy_fixture("missing_attachment.ofd", "inv/b.Ofd");  // no amounts
  t.copy_fixture("nested.ofd", "inv/2023/d.ofd");         // 113.00
  t.copy_fixture("pretty.ofd", "inv/2023/01/c.ofd");      // 339.00
  t.copy_fixture("gbk.ofd", "inv/差旅/e.ofd");            // 10.60
  t.write("inv/readme.txt", "not an invoice");
  t.write("inv/.pdf", "a name without extension");
  t.write("inv/copy.pdf.bak", "x");
  t.write("inv/PDF发票信息-20200101000000.xls", "an earlier report");
  stdfs::create_directories(inv / "empty");
  // A link to a folder is not followed: the damaged file behind it would stop the run.
  t.copy_fixture("crc_error.ofd", "outside/broken.ofd");
  std::error_code no_links;  // MinGW's runtime on Windows makes none
  stdfs::create_directory_symlink(t.root() / "outside", inv / "link", no_links);

  const std::string enter = "\n";
  std::string progress;
  for (const char* name : {"/A.OFD", "/b.Ofd", "/2023/d.ofd", "/2023/01/c.ofd", "/差旅/e.ofd"})
    progress += "正在解析：" + inv.string() + native(name) + "\n";
  const std::string totals =
      "\n {'----汇总': 584.24, '----根目录': 121.64, '2023': 452.0, '差旅': 10.6} \n\n";

  auto r = run_fapiao(t.root(), {inv.string()}, &enter);
  auto tail = split_at_workbook(r.out);
  EXPECT_EQ(tail.before, expected_banner() + progress);
  EXPECT_EQ(tail.workbook_folder, inv.string());
  EXPECT_EQ(tail.after, totals + kClosing);
  // Standard error holds only the closing summary.
  EXPECT_TRUE(
      r.err.starts_with("\n本次运行：读取文件 5 个\n  OFD文件缺少发票数据：1 个文件\n"
                        "重复发票：0 个文件\n核对不一致：3 个文件\n"))
      << r.err;
  EXPECT_EQ(r.status, 0);

  // Relative and with a trailing separator: shown as written, workbook path
  // with two separators.
  r = run_fapiao(t.root(), {"inv/"}, nullptr);
  tail = split_at_workbook(r.out);
  EXPECT_NE(tail.before.find("正在解析：inv/" + native("2023/01/c.ofd") + "\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(tail.workbook_folder, "inv/");
  EXPECT_EQ(tail.after, totals + kClosing);
  EXPECT_EQ(r.status, 0);  // end of input at the closing prompt is fine
}

TEST(Cli, DoubleDashEndsTheOptionsEvenBeforeAFolderNamedLikeOne) {
  // "-j5" after "--" is the folder, not five threads.
  TempTree t;
  t.copy_fixture("basic.ofd", "-j5/a.ofd");  // 121.64
  auto r = run_fapiao(t.root(), {"-y", "--", "-j5"}, nullptr);
  auto tail = split_at_workbook(r.out);
  EXPECT_EQ(tail.before, expected_banner() + "正在解析：-j5" + native("/a.ofd") + "\n");
  EXPECT_EQ(tail.workbook_folder, "-j5");
  EXPECT_EQ(tail.after, "\n {'----汇总': 121.64, '----根目录': 121.64} \n\n");
  EXPECT_TRUE(has_workbook(t.root() / "-j5"));
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Cli, DamagedFileStopsTheRunNamingIt) {
  TempTree t;
  t.copy_fixture("basic.ofd", "a.ofd");
  t.copy_fixture("crc_error.ofd", "b.ofd");
  t.copy_fixture("basic.ofd", "c.ofd");
  const std::string enter = "\n";
  auto r = run_fapiao(t.root(), {"."}, &enter, /*merge=*/true);
  EXPECT_EQ(r.status, 1);
  const std::string last_progress = "正在解析：" + native("./b.ofd") + "\n";
  const auto at = r.out.find(last_progress);
  ASSERT_NE(at, std::string::npos) << r.out;
  // Everything after the file's progress line is the error, which names it.
  const std::string error = r.out.substr(at + last_progress.size());
  EXPECT_NE(error.find(native("./b.ofd")), std::string::npos) << error;
  EXPECT_NE(error.find("损坏"), std::string::npos) << error;
  EXPECT_EQ(r.out.find("c.ofd"), std::string::npos);
  EXPECT_EQ(r.out.find(kClosing), std::string::npos);
  EXPECT_FALSE(has_workbook(t.root()));
}

#ifndef _WIN32  // Windows' names hold no control characters
// Names come from the disk: no control byte of a file or folder name reaches
// the console, whether in progress lines, totals, the summary, the -k lines
// or a stop message, and every name stays on its one line.
TEST(Cli, ControlBytesInNamesAreShownEscapedEverywhere) {
  TempTree t;
  t.copy_fixture("basic.ofd", "a\x1b[2J\x07.ofd");
  t.copy_fixture("crc_error.ofd", "b\x1b]0;x\x07\nc.ofd");
  t.copy_fixture("basic.ofd", "sub\xc2\x9b\x1b[1m/d.ofd");
  for (const bool keep_going : {false, true}) {
    std::vector<std::string> args = {"-y", "."};
    if (keep_going) args.insert(args.begin(), "-k");
    auto r = run_fapiao(t.root(), args, nullptr, /*merge=*/true);
    EXPECT_EQ(r.status, keep_going ? 2 : 1) << r.out;
    for (unsigned char c : r.out) EXPECT_TRUE(c >= 0x20 || c == '\n') << int(c) << r.out;
    EXPECT_EQ(r.out.find("\xc2\x9b"), std::string::npos) << r.out;  // the C1 CSI
    EXPECT_NE(r.out.find("./b\\x1B]0;x\\x07\\x0Ac.ofd"), std::string::npos) << r.out;
    if (keep_going) {
      EXPECT_NE(r.out.find("正在解析：./sub\\x9B\\x1B[1m/d.ofd\n"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("'sub\\x9B\\x1B[1m': 121.64"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("sub\\x9B\\x1B[1m/d.ofd 重复 a\\x1B[2J\\x07.ofd"), std::string::npos)
          << r.out;
    }
  }
}
#endif

#ifndef _WIN32  // Windows' names are UTF-16: no invalid bytes
// Bidirectional and zero-width characters in a name are shown escaped (a name
// cannot show reversed or hide a part), and names that differ only in bytes
// that are no UTF-8 stay distinct on the console and in the report's rows.
TEST(Cli, InvisibleCharactersAndInvalidBytesInNamesAreEscaped) {
  TempTree t;
  t.copy_fixture("basic.ofd", "bad\xfd.ofd");
  t.copy_fixture("basic.ofd", "bad\xfe.ofd");
  t.copy_fixture("basic.ofd",
                 "x\xe2\x80\xae"
                 "fdo.ofd");                         // U+202E RIGHT-TO-LEFT OVERRIDE
  t.copy_fixture("basic.ofd", "y\xe2\x80\x8b.ofd");  // U+200B ZERO WIDTH SPACE
  auto r = run_fapiao(t.root(), {"-y", "."}, nullptr, /*merge=*/true);
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* raw : {"\xfd", "\xfe", "\xe2\x80\xae", "\xe2\x80\x8b", "\xef\xbf\xbd"})
    EXPECT_EQ(r.out.find(raw), std::string::npos) << r.out;
  for (const char* shown : {"正在解析：./bad\\xFD.ofd\n", "正在解析：./bad\\xFE.ofd\n",
                            "正在解析：./x\\u202Efdo.ofd\n", "正在解析：./y\\u200B.ofd\n"})
    EXPECT_NE(r.out.find(shown), std::string::npos) << shown << r.out;
  // The duplicates are named by the rows' file names.
  EXPECT_NE(r.out.find("bad\\xFE.ofd 重复 bad\\xFD.ofd"), std::string::npos) << r.out;
}
#endif

#ifndef _WIN32  // pipes, and rights given up through setpriv, are POSIX's
// A pipe named like an invoice would block in open() for good: it stops the
// run at once, named, and says what it is.
TEST(Cli, PipeNamedLikeAnInvoiceStopsWithoutBlocking) {
  TempTree t;
  t.copy_fixture("basic.ofd", "a.ofd");
  ASSERT_EQ(::mkfifo((t.root() / "x.pdf").c_str(), 0600), 0);
  const std::string enter = "\n";
  auto r = run_fapiao(t.root(), {"."}, &enter, /*merge=*/true);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("文件：./x.pdf"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("不是普通文件"), std::string::npos) << r.out;
  EXPECT_FALSE(has_workbook(t.root()));
}

// A folder that cannot be listed would drop its invoices without a word: the
// run stops naming it, or with -k goes on and names it at the end. Root reads
// any folder, so then the program runs as an unprivileged user.
TEST(Cli, FolderThatCannotBeListedStopsOrIsNamedWithKeepGoing) {
  TempTree t;
  t.copy_fixture("basic.ofd", "a.ofd");
  t.copy_fixture("basic.ofd", "locked/b.ofd");
  stdfs::permissions(t.root(), stdfs::perms::all);  // the report is written there
  stdfs::permissions(t.root() / "locked", stdfs::perms::none);
  const std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  const std::string enter = "\n";
  auto stop = run_fapiao(t.root(), {"."}, &enter, /*merge=*/true, as_user);
  EXPECT_EQ(stop.status, 1);
  EXPECT_NE(stop.out.find("文件夹“./locked”没有读取权限，无法列出其中的文件"), std::string::npos)
      << stop.out;
  EXPECT_FALSE(has_workbook(t.root()));

  auto going = run_fapiao(t.root(), {"-k", "-y", "."}, nullptr, /*merge=*/false, as_user);
  EXPECT_EQ(going.status, 2);
  EXPECT_NE(going.err.find("    ./locked：文件夹“./locked”没有读取权限"), std::string::npos)
      << going.err;
  EXPECT_TRUE(has_workbook(t.root()));
  stdfs::permissions(t.root() / "locked", stdfs::perms::owner_all);
}
#endif

#ifndef _WIN32
// A folder the report cannot be saved into stops the run before any file is
// read, in Chinese words (root may write anywhere: then an ordinary user runs).
TEST(Cli, FolderThatCannotBeWrittenStopsBeforeAnyFileIsRead) {
  TempTree t;
  t.copy_fixture("basic.ofd", "a.ofd");
  stdfs::permissions(t.root(), stdfs::perms::owner_read | stdfs::perms::owner_exec |
                                   stdfs::perms::group_read | stdfs::perms::group_exec |
                                   stdfs::perms::others_read | stdfs::perms::others_exec);
  const std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  auto r = run_fapiao(t.root(), {"-y", "."}, nullptr, /*merge=*/false, as_user);
  stdfs::permissions(t.root(), stdfs::perms::owner_all);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("正在解析"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("原因：无法在此文件夹中保存报表（没有权限）：."), std::string::npos)
      << r.err;
  EXPECT_FALSE(has_workbook(t.root()));
}

// Where standard output goes: a full device, nowhere (closed), or a pipe
// whose reader has gone (as `fapiao -y DIR | head -1` once head is done).
enum class Output { full, closed, broken_pipe };

// Runs the program on `folder` with standard output so; standard error goes
// to `err`. The exit status, or -signal when a signal ended it.
int run_with_output(Output output, const stdfs::path& folder, const stdfs::path& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int ends[2] = {-1, -1};
  if (output == Output::full)
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  if (output == Output::closed) posix_spawn_file_actions_addclose(&actions, 1);
  if (output == Output::broken_pipe) {
    EXPECT_EQ(::pipe(ends), 0);
    ::close(ends[0]);  // the reader is gone before the first line
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  }
  const std::string exe = FAPIAO_BIN;
  const std::string dir = folder.string();
  std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>("-y"),
                          const_cast<char*>(dir.c_str()), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (ends[1] >= 0) ::close(ends[1]);
  if (spawned != 0) return -1000;
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
}

// Console output that cannot be written costs neither the report nor the
// word about it: the run saves its report, says on standard error that the
// screen missed its totals, and does not end as if all were well.
TEST(Cli, OutputThatCannotBeWrittenKeepsTheReportAndFails) {
  const std::pair<Output, const char*> cases[] = {
      {Output::full, "/dev/full"}, {Output::closed, "closed"}, {Output::broken_pipe, "pipe"}};
  for (const auto& [output, what] : cases) {
    TempTree t;
    t.copy_fixture("basic.ofd", "a.ofd");
    TempTree io;
    const int status = run_with_output(output, t.root(), io.root() / "err");
    EXPECT_EQ(status, 1) << what << " (a negative status is the signal that ended it)";
    const std::string err = read_file(io.root() / "err");
    EXPECT_NE(err.find("无法写入标准输出"), std::string::npos) << what << ": " << err;
    // Totals and summary still reach standard error's reader.
    EXPECT_NE(err.find("本次运行：读取文件 1 个"), std::string::npos) << what << ": " << err;
    ASSERT_TRUE(has_workbook(t.root())) << what;
    for (const auto& e : stdfs::directory_iterator(t.root())) {
      const std::string name = e.path().filename().string();
      if (!name.starts_with("PDF发票信息-")) continue;
      // No console text went into the report through a reused descriptor.
      EXPECT_EQ(read_file(e.path()).find("正在解析"), std::string::npos) << what;
    }
  }
}
#endif

// A field longer than a cell holds costs that cell's end, not the run: with
// or without -k every file is reported.
TEST(Cli, FieldLongerThanACellDoesNotStopTheRun) {
  std::string xml = read_file(stdfs::path(FAPIAO_FIXTURES) / "digital_xml" / "full.xml");
  const std::string name = "北京某某科技有限公司";
  const auto at = xml.find(name);
  ASSERT_NE(at, std::string::npos);
  std::string longer;
  for (int i = 0; i < 3400; ++i) longer += name;  // 34,000 characters
  xml.replace(at, name.size(), longer);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-y", "."}, std::vector<std::string>{"-k", "-y", "."}}) {
    TempTree t;
    t.write("a_long.xml", xml);
    t.copy_fixture("basic.ofd", "b_fine.ofd");
    auto r = run_fapiao(t.root(), args, nullptr);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("b_fine.ofd\n\n正在写入Excel文件"), std::string::npos) << r.out;
    EXPECT_TRUE(has_workbook(t.root()));
  }
}

// A template that cannot be used stops the run before any file is read, not
// after all of them.
TEST(Cli, UnusableTemplateStopsBeforeAnyFileIsRead) {
  TempTree program;  // the program beside a template that is no workbook
  stdfs::copy_file(FAPIAO_BIN, program.root() / kProgramName);
  program.write("res/Invoice.xls", "not a workbook");
  TempTree t;
  t.copy_fixture("basic.ofd", "a.ofd");
  auto r = run_fapiao(t.root(), {"-y", "."}, nullptr, /*merge=*/true, "",
                      (program.root() / kProgramName).string());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("正在解析"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Invoice.xls"), std::string::npos) << r.out;
  EXPECT_FALSE(has_workbook(t.root()));
}

// Runs in the same second would write the same name: each keeps its report.
TEST(Cli, RunsInTheSameSecondKeepEveryReport) {
  TempTree t;
  t.copy_fixture("basic.ofd", "a.ofd");
  const std::string enter = "\n";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(run_fapiao(t.root(), {"."}, &enter).status, 0);
  int workbooks = 0;
  for (const auto& e : stdfs::directory_iterator(t.root())) {
    const std::string name = e.path().filename().string();
    EXPECT_FALSE(name.starts_with(".")) << "left behind: " << name;
    workbooks += name.starts_with("PDF发票信息-");
  }
  EXPECT_EQ(workbooks, 3);
}

// A total the file prints in a form no sum can take stays as printed and the
// run ends with its totals, the other files counted.
TEST(Cli, TotalThatIsTextCountsNothingAndTheRunEnds) {
  TempTree t;
  t.copy_fixture("basic.ofd", "ok.ofd");
  t.copy_fixture("bad_total.ofd", "sub/bad.ofd");
  const std::string enter = "\n";
  auto r = run_fapiao(t.root(), {t.root().string()}, &enter);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("正在写入Excel文件："), std::string::npos);
  EXPECT_NE(r.out.find("'sub': 0.0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(kClosing), std::string::npos);
  EXPECT_EQ(r.err.find("无法相加"), std::string::npos) << r.err;
}

TEST(Cli, SampleOfdInvoicesRunWithInputClosed) {
  // The OFD part of the sample folder (its PDF samples belong to the PDF reader's tests).
  TempTree t;
  const stdfs::path examples = stdfs::path(FAPIAO_FIXTURES) / ".." / ".." / "examples";
  for (const auto& e : stdfs::recursive_directory_iterator(examples)) {
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!e.is_regular_file() || ext != ".ofd") continue;
    const auto target = t.root() / "examples" / stdfs::relative(e.path(), examples);
    stdfs::create_directories(target.parent_path());
    stdfs::copy_file(e.path(), target);
  }
  auto r = run_fapiao(t.root(), {"examples"}, nullptr);
  auto tail = split_at_workbook(r.out);
  EXPECT_EQ(tail.after,
            "\n {'----汇总': 1126.32, '----根目录': 212.0, '2021': 869.0, '差旅': 45.32} \n\n" +
                kClosing);
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
}  // namespace fapiao::e2e
