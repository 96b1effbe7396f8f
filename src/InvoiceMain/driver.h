// The batch driver: banner, folder prompt, walk, reading, report and totals.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "eInvoice/eInvoice.h"
#include "util/error.h"

namespace fapiao {

// Where to send files that the program cannot read (shown in the banner).
inline constexpr std::string_view kContactAddress = "bugs@fapiao.example";

inline constexpr std::string_view kFolderPrompt = "请输入PDF文件所在路径(如 c:\\fapiao\\2020)：";
inline constexpr std::string_view kClosingPrompt = "执行完毕，请按回车退出！";

// One collected invoice file.
struct InvoiceFile {
  std::string shown;                // the folder as the user wrote it, then the relative path
  std::string relative;             // sub-folders and file name joined by the separator
  std::filesystem::path open_path;  // where the file is opened: below the resolved folder
};

// The sixteen banner lines, each ended by a line feed.
std::string banner();

// True when the name's extension (from its last point, points at the very
// start of the name not counting) is ".pdf" or ".ofd" in any letter case.
bool has_invoice_extension(std::string_view file_name);

// True when the path's last three characters are "pdf" in any letter case.
bool is_pdf_path(std::string_view path);

// Makes `resolved` (the scanned folder `pdf_path` resolved against the
// starting directory) the working directory and collects its invoice files
// in walk order.
std::vector<InvoiceFile> get_pdf_list(const std::string& pdf_path,
                                      const std::filesystem::path& resolved);

// Reads every file, printing a progress line before each. A reader's stop
// is passed on with the file's name filled in.
std::vector<eInvoice> get_invoice_object(const std::vector<InvoiceFile>& pdfs, std::ostream& out);

// The report workbook's path: the folder text, the separator (always), the
// fixed name and the 14-digit local time.
std::string workbook_path(std::string_view folder, std::string_view timestamp);

// A whole run. `args` are the command-line arguments after the program name.
// Returns the exit status; a stop throws StopError.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out);

// The error description printed on a stop.
std::string stop_message(const StopError& error);

}  // namespace fapiao
