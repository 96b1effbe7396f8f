// What the digital OFD reader saw in one file, for fapiao-inspect: its
// title, the custom tags it found and the text lines of the page with its
// template.
#pragma once

#include "readers/reader.h"

namespace fapiao::digital_ofd {

bool inspect(const readers::Source& source, const readers::Shown& out);

}  // namespace fapiao::digital_ofd
