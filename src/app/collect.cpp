#include "app/collect.h"

#include "platform/fs.h"
#include "util/text.h"

namespace fapiao {

bool has_invoice_extension(std::string_view name) {
  const auto body = name.find_first_not_of('.');
  if (body == std::string_view::npos) return false;
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < body) return false;
  const auto ext = name.substr(dot);
  return ext.size() == 4 && (ends_with_ci(ext, ".pdf") || ends_with_ci(ext, ".ofd"));
}

std::vector<InvoiceFile> collect_files(const std::string& folder,
                                       const std::filesystem::path& resolved) {
  std::vector<InvoiceFile> files;
  for (const auto& parts : fs::walk_files(resolved)) {
    if (!has_invoice_extension(parts.back())) continue;
    InvoiceFile file{folder, {}, resolved};
    for (const auto& part : parts) {
      file.shown = fs::join(file.shown, part);
      file.relative = file.relative.empty() ? part : fs::join(file.relative, part);
      file.open_path /= fs::to_path(part);
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace fapiao
