// Placeholder until the MuPDF layer lands.
#include "platform/pdf.h"

#include "util/error.h"

namespace fapiao::pdf {

// Both loaders throw StopError before touching any input, passing the path or name along, so no
// Page is ever returned.
Page load_first_page(const std::string& path) {
  throw StopError("打开PDF文件", "本版本尚不支持读取PDF文件", path);
}

Page load_first_page_from_memory(std::string_view, const std::string& name) {
  throw StopError("打开PDF文件", "本版本尚不支持读取PDF文件", name);
}

// Gives the result the header defines for no characters, whatever is passed.
std::optional<std::string> extract_text(const std::vector<Char>&, double, double) {
  return std::nullopt;
}

}  // namespace fapiao::pdf
