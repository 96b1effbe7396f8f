// A whole run: folder, collecting, reading, report and totals.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/collect.h"
#include "record/record.h"

namespace fapiao {

// Reads one file into its record. A reader's stop is passed on with the
// file's name filled in.
Record read_file(const InvoiceFile& file);

// Reads every file with `workers` threads, printing each file's progress
// line when it is reached in walk order; a stop is the first failing file's.
std::vector<Record> read_files(const std::vector<InvoiceFile>& files, std::ostream& out,
                               unsigned workers = 1);

// The report workbook's path: the folder text, the separator (always), the
// fixed name and the 14-digit local time.
std::string workbook_path(std::string_view folder, std::string_view timestamp);

// A whole run. `args` are the command-line arguments after the program name
// (`-j N` chooses the number of reading threads, the cores by default).
// Returns the exit status; a stop throws StopError.
int run(std::vector<std::string> args, std::istream& in, std::ostream& out);

}  // namespace fapiao
