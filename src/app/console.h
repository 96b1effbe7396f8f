// What the program says on the console: the banner, the prompts and the
// message printed when a file stops the run.
#pragma once

#include <string>
#include <string_view>

#include "util/error.h"

namespace fapiao {

// Where to send files that the program cannot read (shown in the banner).
inline constexpr std::string_view kContactAddress = "bugs@fapiao.example";

inline constexpr std::string_view kFolderPrompt = "请输入PDF文件所在路径(如 c:\\fapiao\\2020)：";
inline constexpr std::string_view kClosingPrompt = "执行完毕，请按回车退出！";

// The sixteen banner lines, each ended by a line feed.
std::string banner();

// The error description printed on a stop.
std::string stop_message(const StopError& error);

// The title of a row whose file would have stopped the run (--keep-going).
std::string stopped_title(const StopError& error);

// On standard error, beside the prompts: a given folder that is not one,
// and a folder without invoice files.
std::string not_a_folder_message(const std::string& folder);
std::string no_invoice_files_message(const std::string& folder);

}  // namespace fapiao
