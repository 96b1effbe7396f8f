/*
 * Turns the command-line arguments into an Options value and builds the --help and --version
 * texts. parse_options asks match_option which table entry an argument names, takes a value from
 * the same argument or the next one, and passes it to that entry's apply function, which writes
 * into Options. A missing or bad value leaves as a StopError carrying kStep.
 */
#include "app/options.h"

#include <algorithm>
#include <thread>

#include "util/error.h"
#include "util/text.h"

namespace fapiao {

namespace {

const std::string kStep = "读取命令行参数";

std::string jobs_range() {
  return std::to_string(kMinJobs) + " 到 " + std::to_string(kMaxJobs) + " 之间的整数";
}

// The three-character limit keeps n at 999 or less, so the sum cannot overflow. "064" gives 64,
// while "0", "65", "+4" and "0064" give no value.
std::optional<unsigned> jobs_number(const std::string& text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  unsigned n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n < kMinJobs || n > kMaxJobs) return std::nullopt;
  return n;
}

void set_jobs(Options& options, const std::string& value) {
  const auto n = jobs_number(value);
  if (!n)
    throw StopError(kStep, "线程数应为 " + jobs_range() + "，而不是“" + terminal_safe(value) + "”");
  options.jobs = *n;  // the last one counts
}

// An empty value gets here from "--json=" or from an empty next argument, since parse_options only
// checks that an argument is there.
void set_json(Options& options, const std::string& value) {
  if (value.empty()) throw StopError(kStep, "选项 --json 后面缺少JSON文件名");
  options.json = value;
}

// What the option's names look like in --help: "-j N, --jobs N".
std::string names_text(const OptionSpec& spec) {
  const std::string value = spec.argument.empty() ? "" : " " + spec.argument;
  std::string text;
  if (!spec.short_name.empty()) text = spec.short_name + value + ", ";
  return text + spec.long_name + value;
}

// The option `arg` names, and its value when joined to it.
struct Match {
  // Points into the static table, so it outlives the call; null means the argument names no
  // option.
  const OptionSpec* spec = nullptr;
  // No value differs from an empty one: "--jobs=" holds an empty string, so the next argument is
  // not consumed and set_jobs refuses it.
  std::optional<std::string> joined;
};

Match match_option(const std::string& arg) {
  for (const auto& spec : option_table()) {
    // Without the emptiness test an empty argument would match the first entry that has no short
    // name.
    if (arg == spec.long_name || (!spec.short_name.empty() && arg == spec.short_name))
      return {&spec, std::nullopt};
    // Options without a value match only as a whole, so "-ky" is not -k and -y but an ordinary
    // argument.
    if (spec.argument.empty()) continue;
    if (arg.starts_with(spec.long_name + "="))
      return {&spec, arg.substr(spec.long_name.size() + 1)};
    if (!spec.short_name.empty() && arg.size() > spec.short_name.size() &&
        arg.starts_with(spec.short_name))
      return {&spec, arg.substr(spec.short_name.size())};
  }
  return {};
}

}  // namespace

const std::vector<OptionSpec>& option_table() {
  static const std::vector<OptionSpec> table = {
      {.short_name = "-k",
       .long_name = "--keep-going",
       .help = "某个文件无法读取时不停止：该文件的“发票标题”写明原因，\n"
               "其余文件照常读取，结束时列出这些文件，退出状态为 2",
       .apply = [](Options& o, const std::string&) { o.keep_going = true; }},
      {.short_name = "-y",
       .long_name = "--no-wait",
       .help = "结束时不等待回车",
       .apply = [](Options& o, const std::string&) { o.no_wait = true; }},
      {.short_name = "-j",
       .long_name = "--jobs",
       .argument = "N",
       .help = "用 N 个线程读取文件（默认为处理器核数；-j 1 逐个读取）",
       .wanted = "线程数（" + jobs_range() + "）",
       .after_folder = true,
       .apply = set_jobs},
      {.long_name = "--xlsx",
       .help = "报表写成 .xlsx 文件（PDF发票信息-年月日时分秒.xlsx）而不是 .xls，\n"
               "工作表、列和格式相同，行数不受 .xls 的 65535 行限制",
       .apply = [](Options& o, const std::string&) { o.xlsx = true; }},
      {.long_name = "--json",
       .argument = "FILE",
       .help = "另把每个文件的记录写入 JSON 文件 FILE：每行一个对象（UTF-8），\n"
               "顺序与报表相同；已有同名文件时替换它",
       .wanted = "JSON文件名",
       .after_folder = true,
       .apply = set_json},
      {.short_name = "-h",
       .long_name = "--help",
       .help = "显示本说明",
       .apply = [](Options& o, const std::string&) { o.help = true; }},
      {.short_name = "-V",
       .long_name = "--version",
       .help = "显示版本",
       .apply = [](Options& o, const std::string&) { o.version = true; }},
      {.long_name = "--",
       .help = "其后的参数都是文件夹（用于以“-”开头的文件夹名）",
       .ends_options = true},
  };
  return table;
}

Options parse_options(const std::vector<std::string>& args) {
  Options options;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const Match m = options_end ? Match{} : match_option(arg);
    // Once the folder is set, "-y" falls through and is ignored, while "-j 4" still takes effect.
    if (m.spec && (!options.folder || m.spec->after_folder || m.spec->ends_options)) {
      // Must come before the call to apply, which is null for this entry.
      if (m.spec->ends_options) {
        options_end = true;
        continue;
      }
      std::string value;
      if (m.joined) {
        value = *m.joined;
      } else if (!m.spec->argument.empty()) {
        if (i + 1 >= args.size())
          throw StopError(kStep, "选项 " + arg + " 后面缺少" + m.spec->wanted);
        // Advancing i keeps the value from being read again as the folder. It is taken whatever it
        // looks like: "--json -k" names the file "-k".
        value = args[++i];
      }
      m.spec->apply(options, value);
      continue;
    }
    // The first other argument is the folder; the rest are ignored.
    if (!options.folder) options.folder = arg;
  }
  return options;
}

unsigned default_jobs() {
  // The library returns 0 when it cannot tell the number of cores.
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : std::min(n, kMaxJobs);
}

std::string usage_text() {
  std::size_t width = 0;
  for (const auto& spec : option_table()) width = std::max(width, names_text(spec).size());
  // Help text starts in the same column on each line: with the widest names at 16 characters the
  // indent is 20, and "-h, --help" (10) gets 2 spaces before and 8 after.
  const std::string indent(2 + width + 2, ' ');
  std::string lines;
  for (const auto& spec : option_table()) {
    const std::string names = names_text(spec);
    lines += "  " + names + std::string(width + 2 - names.size(), ' ');
    for (char c : spec.help) lines += c == '\n' ? "\n" + indent : std::string(1, c);
    lines += '\n';
  }
  return "用法：fapiao [选项] [文件夹]\n"
         "\n"
         "读取文件夹（含各级子文件夹）中的PDF、OFD电子发票，每个文件一行写入该文件夹中的\n"
         "Excel文件 PDF发票信息-年月日时分秒.xls，并按一级子文件夹打印价税合计。\n"
         "不给文件夹时，程序会提示输入。\n"
         "\n"
         "选项：\n" +
         lines +
         "\n"
         "退出状态：0 完成；1 运行停止；2 使用 -k 时有文件无法读取。\n";
}

// FAPIAO_VERSION must be a string literal, because it is joined to its neighbours at compile time.
std::string version_text() { return "fapiao " FAPIAO_VERSION "\n"; }

}  // namespace fapiao
