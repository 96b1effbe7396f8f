// The title of a fully digital invoice in OFD form, which tells it from a
// classic one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "readers/ofd_layout/content.h"
#include "readers/ofd_layout/document.h"

namespace fapiao::digital_ofd {

// The first text object, templates first, then the page, whose text without
// white space and with radicals folded is one of the two titles; that text.
std::optional<std::string> find_title(const std::vector<const ofd_layout::Content*>& contents);

// The same on a loaded document's first page and its templates.
std::optional<std::string> title_of(const ofd_layout::OfdDocument& doc);

}  // namespace fapiao::digital_ofd
