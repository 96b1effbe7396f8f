// Collecting the invoice files of the scanned folder, in walk order.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fapiao {

// One collected invoice file.
struct InvoiceFile {
  std::string shown;                // the folder as the user wrote it, then the relative path
  std::string relative;             // sub-folders and file name joined by the separator
  std::filesystem::path open_path;  // where the file is opened: below the resolved folder
};

// True when the name's extension (from its last point, points at the very
// start of the name not counting) is ".pdf" or ".ofd" in any letter case.
bool has_invoice_extension(std::string_view file_name);

// The same for ".xml": such a file is collected only when its start names
// EInvoice as the root element (a fully digital invoice's data file); other
// XML files, and those that cannot be read, are not invoices to the tool.
bool has_xml_extension(std::string_view file_name);
bool is_einvoice_file(const std::filesystem::path& path);

// The invoice files below `resolved` (the scanned folder `folder` resolved
// against the starting directory), in walk order. Files are opened through
// their full path; the working directory stays as it is.
std::vector<InvoiceFile> collect_files(const std::string& folder,
                                       const std::filesystem::path& resolved);

}  // namespace fapiao
