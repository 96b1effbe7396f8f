#include "readers/digital_ofd/layout_rules.h"

#include "readers/digital_pdf/reader.h"

namespace fapiao::digital_ofd {

RecordMap read_layout(const page::Page& page) {
  // The page built from the OFD's text objects is read by the same rules as a
  // fully digital PDF's page.
  return digital_pdf::read_page(page);
}

}  // namespace fapiao::digital_ofd
