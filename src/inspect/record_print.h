// The record map as JSON, keys in map order. (Used until a shared printer of
// records exists.)
#pragma once

#include <string>

#include "eInvoice/eInvoice.h"

namespace fapiao::inspect {

std::string record_map_json(const RecordMap& record);

}  // namespace fapiao::inspect
