// A whole run: folder, collecting, reading, report and totals.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/collect.h"
#include "app/run_summary.h"
#include "record/record.h"

namespace fapiao {

class Progress;

struct ReadSettings {
  // A file that would stop the run gets a row of its own (stopped_record)
  // and goes into `stopped`; the run goes on. A fault of the run itself
  // (StopError::is_run_fault: memory, I/O, this program) still stops it.
  bool keep_going = false;
  Progress* progress = nullptr;
  std::vector<StoppedFile>* stopped = nullptr;
  // Threads that read; 1 reads one file after the other on the calling thread.
  unsigned workers = 1;
  // Called on the calling thread with each record in walk order; what it
  // returns is what the list keeps (the whole record when unset).
  std::function<Record(Record&&)> keep;
};

// Reads one file into its record. A reader's stop is passed on with the
// file's name filled in.
Record read_file(const InvoiceFile& file);

// Reads every file, printing each file's progress line when it is reached in
// walk order (whatever the number of workers). A reader's stop is passed on
// with the file's name filled in (the first failing file in walk order),
// unless `keep_going`.
std::vector<Record> read_files(const std::vector<InvoiceFile>& files, std::ostream& out,
                               const ReadSettings& settings = {});

// The report workbook's path: the folder text, the separator (always), the
// fixed name, the 14-digit local time and the extension (".xls", ".xlsx").
std::string workbook_path(std::string_view folder, std::string_view timestamp,
                          std::string_view extension = ".xls");

// How many names a report of one second may take: workbook_path, then the
// same name with "-2", "-3", ... before the extension.
inline constexpr unsigned kWorkbookNames = 9999;

// The n-th of those names (0: workbook_path); empty from kWorkbookNames on.
std::string numbered_workbook_path(std::string_view folder, std::string_view timestamp, unsigned n,
                                   std::string_view extension = ".xls");

// The number of the first of them that no file has now (the last one when
// all are taken).
unsigned free_workbook_number(std::string_view folder, std::string_view timestamp,
                              std::string_view extension = ".xls");

// workbook_path, or when a file of that name exists, the same name with
// "-2", "-3", ... before the extension: the first that is free.
std::string free_workbook_path(std::string_view folder, std::string_view timestamp,
                               std::string_view extension = ".xls");

// A whole run. `args` are the command-line arguments after the program name
// (see option_table() in app/options.h).
// Standard output gets what the run always printed; messages, progress and
// the closing summary go to `err`. Returns the exit status (0, or 2 when
// files were skipped with --keep-going); a stop throws StopError.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);
// The same with std::cerr for `err`.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out);

}  // namespace fapiao
