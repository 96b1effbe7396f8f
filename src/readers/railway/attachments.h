// The files a ticket carries beside its page: a PDF's embedded files, an
// OFD's attachments. Railway tickets and air itineraries both attach their
// XBRL instance this way.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/reader.h"

namespace fapiao::railway {

struct AttachedFile {
  std::string name;
  std::string bytes;
};

// The first attached file `take` accepts, and what could not be read on the
// way: a file too large or missing, or one whose reading by `take` failed
// for the input's fault ("附件 <name> 无法读取：<detail>").
struct Attachments {
  std::optional<AttachedFile> file;
  std::vector<std::string> problems;
};

Attachments find_attachment(const readers::Source& source,
                            const std::function<bool(std::string_view bytes)>& take);

}  // namespace fapiao::railway
