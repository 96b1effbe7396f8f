#include "readers/digital_ofd/layout_rules.h"

namespace fapiao::digital_ofd {

RecordMap read_layout(const pdf::Page& /*page*/) { return {}; }

}  // namespace fapiao::digital_ofd
