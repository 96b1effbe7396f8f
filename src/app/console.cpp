/*
 * Builds the console texts as strings and leaves the printing to the callers. File names, folder
 * names and error details pass through terminal_safe or printable before they join a text, and new
 * messages that include such values must do the same.
 */
#include "app/console.h"

#include <filesystem>

#include "util/text.h"

namespace fapiao {

std::string banner() {
  const std::string indent(8, ' ');
  std::string b;
  b += "本程序用于批量解析普通PDF电子发票、OFD电子发票基本信息" + std::string(41, ' ') + "\n";
  b += "\n";
  b += "提供PDF文件所在路径，程序将在路径中遍历PDF和OFD文件并进行解析（可以包含多级目录）" +
       std::string(6, ' ') + "\n";
  b +=
      "解析完成后，解析的信息将写入PDF、OFD文件所在路径的Excel文件中" + std::string(26, ' ') + "\n";
  b += "\n";
  b += "若发现程序报错，或部分发票信息未解析完全，请提交对应的PDF文件给" +
       std::string(kContactAddress) + " \n";
  b += "以便完善程序解析逻辑" + std::string(62, ' ') + "\n";
  b += "\n";
  b += "使用方法：1、直接双击程序运行，再根据提示进行操作\n";
  b += indent + "：2、使用命令行调用，提供一个文件路径参数\n";
  b += indent + "：3、若遇到解析某一个失败，程序停止，可先移出报错的文件，再重新执行\n";
  b += indent + "：4、Excel中商品信息存储规则，字段顺序，请查看使用说明文档。\n";
  b += "\n";
  b += "\n";
  b += std::string(82, '-') + "\n";
  b += "\n";
  return b;
}

std::string stop_message(const StopError& error) {
  // Starts on a line of its own, also after a prompt that has no line end.
  std::string msg = "\n程序已停止：" + terminal_safe(error.step()) + "失败。\n";
  // Names and details may come from a file: each stays on its one line.
  if (!error.file().empty()) msg += "文件：" + terminal_safe(error.file()) + "\n";
  msg += "原因：" + terminal_safe(error.detail()) + "\n";
  // The advice to move the file away makes sense only when the error names one, so a stop without
  // a file ends at the reason.
  if (!error.file().empty())
    msg +=
        "请将该文件移出文件夹后重新运行，并把该文件提交给 " + std::string(kContactAddress) + "。\n";
  return msg;
}

std::string stopped_title(const StopError& error) {
  return "无法读取（" + error.step() + "失败）：" + printable(error.detail());
}

std::string not_a_folder_message(const std::string& folder) {
  std::error_code ec;
  // The error_code overload does not throw; if the path cannot be queried, exists is false and the
  // text says that the folder is missing.
  const bool exists = std::filesystem::exists(std::filesystem::path(folder), ec);
  return "\n" + std::string(exists ? "不是文件夹：" : "文件夹不存在：") + terminal_safe(folder) +
         "\n";
}

std::string no_invoice_files_message(const std::string& folder) {
  return "文件夹（含子文件夹）中没有PDF或OFD文件：" + terminal_safe(folder) + "\n";
}

}  // namespace fapiao
