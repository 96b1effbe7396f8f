// Duplicates: the same invoice read from more than one file (PDF, OFD and
// XML of one invoice, or a file downloaded twice under two names).
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "record/record.h"

namespace fapiao {

// The column of keys::DuplicateOf: per record, the relative name of the
// earlier file it repeats; not a field of any invoice.
inline constexpr const char* kDuplicateTitle = "重复";

// The invoice's identity: its code (empty for fully digital invoices) and
// its number, white space ignored. No value when the number is empty.
std::optional<std::string> invoice_identity(const Record& record);

// For each record, the position of the first earlier record of the same
// invoice, if any.
std::vector<std::optional<std::size_t>> find_duplicates(const std::vector<Record>& records);

// Sets keys::DuplicateOf of every repeat to the earlier file's name. Returns
// the number of repeats.
std::size_t mark_duplicates(std::vector<Record>& records);

// mark_duplicates one record at a time, in the records' order: keeps the
// identity and file name of each first record, not the records.
class DuplicateMarker {
 public:
  // Sets keys::DuplicateOf when the record repeats one marked before; true then.
  bool mark(Record& record);

 private:
  std::unordered_map<std::string, Value> first_name_;  // identity -> fileName
};

// True when the record repeats an earlier one (after mark_duplicates).
bool is_duplicate(const Record& record);

}  // namespace fapiao
