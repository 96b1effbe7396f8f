// Whether two readings of one invoice (two files of it, or a file's data and
// its printed page) say the same in a field.
#pragma once

#include <span>
#include <string>

#include "record/record.h"

namespace fapiao {

// True unless both give the field and they differ: texts without white
// space and with full-width letters, digits and brackets as ASCII (one
// writer prints 有限公司（北京）, another (北京)), dates as calendar days,
// amounts to the cent.
bool same_field(const RecordMap& a, const RecordMap& b, Key key);

// The catalogue titles of the `keys` where `a` and `b` differ, joined by
// "、"; empty when they agree.
std::string differing_titles(const RecordMap& a, const RecordMap& b, std::span<const Key> keys);

}  // namespace fapiao
