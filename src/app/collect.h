// Collecting the invoice files of the scanned folder, in walk order.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fapiao {

// One collected invoice file.
struct InvoiceFile {
  std::string shown;                    // the folder as the user wrote it, then the relative path
  std::string relative;                 // sub-folders and file name joined by the separator
  std::filesystem::path open_path;      // where the file is opened: below the resolved folder
  std::filesystem::path root = {};      // the resolved folder ...
  std::vector<std::string> parts = {};  // ... and the names below it, opened one at a time
};

// A folder below the scanned one that could not be listed.
struct UnreadableFolder {
  std::string shown;  // as the progress lines would name it
  std::string reason;
};

// "文件夹“…”没有读取权限，无法列出其中的文件": the folder and why.
std::string unreadable_folder_text(const UnreadableFolder& folder);

// True when the name's extension (from its last point, points at the very
// start of the name not counting) is ".pdf" or ".ofd" in any letter case.
bool has_invoice_extension(std::string_view file_name);

// The same for a picture: ".jpg", ".jpeg", ".png", ".tif", ".tiff", ".bmp"
// (a scan or photo of an invoice; one that holds none gets no row).
bool has_image_extension(std::string_view file_name);

// The same for ".xml": such a file is collected only when its start names
// EInvoice as the root element (a fully digital invoice's data file), or
// when its first 64 KiB end before the root element's name (its row then
// says what it is); other XML files, and those that cannot be read, are not
// invoices to the tool.
bool has_xml_extension(std::string_view file_name);
// `parts` below `root`, read as a regular file only (a pipe named x.xml
// cannot block the walk).
bool is_einvoice_file(const std::filesystem::path& root, const std::vector<std::string>& parts);

// The invoice files below `resolved` (the scanned folder `folder` resolved
// against the starting directory), in walk order; the working directory
// stays as it is. Folders that could not be listed go to `unreadable`.
std::vector<InvoiceFile> collect_files(const std::string& folder,
                                       const std::filesystem::path& resolved,
                                       std::vector<UnreadableFolder>& unreadable);
// The same, stopping (StopError naming the folder in its description) at the
// first folder that could not be listed: its invoices would otherwise be
// missing silently.
std::vector<InvoiceFile> collect_files(const std::string& folder,
                                       const std::filesystem::path& resolved);

// Reads the file's bytes: only a regular file, opened one name at a time
// below the folder (no path length limit), at most one byte more than
// readers::kMaxFileBytes.
std::string read_invoice_file(const InvoiceFile& file);

}  // namespace fapiao
