// The OFD invoice reader: one OFD file to one record map.
#pragma once

#include <string>

#include "eInvoice/eInvoice.h"

namespace fapiao {

// Reads one OFD invoice. A missing member becomes the failure message in
// `headline`; anything else that goes wrong throws StopError.
RecordMap parse_ofd_invoice(const std::string& filename);

}  // namespace fapiao
