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

// The fields of two files of one invoice that are compared: date, check
// code, the three amounts, the parties' names and tax IDs. Where both files
// give one and they differ, the later file's 核对 says
// "与<earlier file>不一致：<titles>" (the catalogue's titles, joined by "、").
// A field one of them does not give is not compared.
std::string duplicate_differences(const Record& earlier, const Record& later);

// mark_duplicates one record at a time, in the records' order: keeps the
// identity, file name and compared fields of each first record, not the
// records.
class DuplicateMarker {
 public:
  // Sets keys::DuplicateOf when the record repeats one marked before, and
  // keys::DuplicateDifferences where their fields differ; true then.
  bool mark(Record& record);

 private:
  // Its file name and compared fields only, as they were: a Record would
  // hold every invoice key, for each of up to 65,535 invoices.
  struct First {
    std::vector<std::pair<Key, Value>> kept;  // fileName first
  };
  std::unordered_map<std::string, First> first_;  // identity -> the first file
};

// True when the record repeats an earlier one (after mark_duplicates).
bool is_duplicate(const Record& record);

}  // namespace fapiao
