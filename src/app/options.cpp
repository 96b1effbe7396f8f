/*
 * Reads the arguments in one pass into flags and a folder, and supplies the help and version
 * texts. Unrecognised words become the folder, so take_jobs_option has to remove -j and --jobs
 * before parse_options sees the list.
 */
#include "app/options.h"

namespace fapiao {

Options parse_options(const std::vector<std::string>& args) {
  Options options;
  bool options_end = false;
  for (const auto& arg : args) {
    if (!options_end) {
      if (arg == "--") {
        options_end = true;
        continue;
      }
      if (arg == "-h" || arg == "--help") {
        options.help = true;
        continue;
      }
      if (arg == "-V" || arg == "--version") {
        options.version = true;
        continue;
      }
      if (arg == "-k" || arg == "--keep-going") {
        options.keep_going = true;
        continue;
      }
      if (arg == "-y" || arg == "--no-wait") {
        options.no_wait = true;
        continue;
      }
    }
    // The first other argument is the folder; the rest are ignored.
    if (!options.folder) options.folder = arg;
    // Naming the folder also ends the options: with "d" "-k" the folder is "d" and keep_going
    // stays false, while "-k" "d" sets both.
    options_end = true;
  }
  return options;
}

std::string usage_text() {
  return "用法：fapiao [选项] [文件夹]\n"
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
         "  -h, --help        显示本说明\n"
         "  -V, --version     显示版本\n"
         "  --                其后的参数都是文件夹（用于以“-”开头的文件夹名）\n"
         "\n"
         "退出状态：0 完成；1 运行停止；2 使用 -k 时有文件无法读取。\n";
}

// Adjacent literals are joined at compile time, so FAPIAO_VERSION must be defined as a quoted
// string.
std::string version_text() { return "fapiao " FAPIAO_VERSION "\n"; }

}  // namespace fapiao
