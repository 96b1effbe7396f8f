// The totals by folder: tax-inclusive totals summed per first-level sub-folder.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "record/record.h"
#include "util/ordered_map.h"

namespace fapiao {

inline constexpr const char* kGrandTotalKey = "----汇总";
inline constexpr const char* kRootFolderKey = "----根目录";

// The folder key of a relative file name: its first component, or the root
// key for a file that lies directly in the scanned folder.
std::string folder_key(const std::string& file_name);

// What the amount `key` of a record adds to a total, by the one rule of
// util/money (counted_amount): the console's totals and the sheet "汇总"
// both count through it. An amount kept as text counts nothing.
std::optional<double> counted_amount(const Record& record, Key key);

// Sums `TaxInclusiveTotalAmount` per folder key, in record order. The grand
// total and the root folder come first. Amounts that count nothing (see
// counted_amount) add 0.
OrderedMap<double> sum_by_folder(const std::vector<Record>& records);

// The printed form: {'key': 1.0, 'other': 2.5}.
std::string format_totals(const OrderedMap<double>& totals);

// Prints an empty line, the totals between two blanks, and an empty line.
void print_totals(const std::vector<Record>& records, std::ostream& out);

}  // namespace fapiao
