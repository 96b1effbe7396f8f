// A whole run: folder, collecting, reading, report and totals.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/collect.h"
#include "record/record.h"

namespace fapiao {

// Reads every file, printing a progress line before each. A reader's stop
// is passed on with the file's name filled in.
std::vector<Record> read_files(const std::vector<InvoiceFile>& files, std::ostream& out);

// The report workbook's path: the folder text, the separator (always), the
// fixed name and the 14-digit local time.
std::string workbook_path(std::string_view folder, std::string_view timestamp);

// A whole run. `args` are the command-line arguments after the program name.
// Returns the exit status; a stop throws StopError.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out);

}  // namespace fapiao
