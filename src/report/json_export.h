// The run's records as JSON, one object a line, for scripts and accounting
// imports: what a reader found, the goods lines as a list, the duplicate and
// check results, the reader family and the QR code's text where one was read.
#pragma once

#include <string>

#include "platform/staged_file.h"
#include "record/record.h"

namespace fapiao {

class JsonExport {
 public:
  // The file appears at `path` only on commit(), whole (replacing a file of
  // that name); StopError (system) when its temporary cannot be created.
  explicit JsonExport(const std::string& path);
  // One line for the record, after its duplicate and check marks were set:
  // every key it holds, and DuplicateOf and Checks always (null when the
  // record repeats no earlier one, or was not checked).
  void add(const Record& record);
  void commit();

 private:
  fs::StagedFile file_;
};

}  // namespace fapiao
