// A record map as JSON, for inspection and developer checks.
#pragma once

#include <string>

#include "record/record.h"

namespace fapiao {

// One JSON object: the catalogue keys present in the map, in catalogue order,
// then any other keys in byte order. Texts become strings (invalid UTF-8 shown
// as U+FFFD), doubles numbers (inf and nan as the strings "inf", "-inf",
// "nan"), no value null, lists arrays, goods lines objects in their own order
// with `orderNo` a whole number.
std::string record_to_json(const RecordMap& record);

// The same object on one line (no line feed in it: texts escape theirs), for
// files of one record a line.
std::string record_to_json_line(const RecordMap& record);

}  // namespace fapiao
