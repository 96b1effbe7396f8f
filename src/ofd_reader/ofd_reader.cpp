// Placeholder until the OFD reader lands.
#include "ofd_reader/ofd_reader.h"

#include "util/error.h"

namespace fapiao {

RecordMap parse_ofd_invoice(const std::string& filename) {
  throw StopError("读取OFD发票", "尚未实现", filename);
}

}  // namespace fapiao
