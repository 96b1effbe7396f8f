#include "app/collect.h"

#include <fstream>

#include "platform/fs.h"
#include "readers/digital_xml/sniff.h"
#include "util/text.h"

namespace fapiao {

namespace {

// The extension from the last point; points at the very start of the name
// do not count.
std::string_view extension(std::string_view name) {
  const auto body = name.find_first_not_of('.');
  if (body == std::string_view::npos) return {};
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < body) return {};
  return name.substr(dot);
}

}  // namespace

bool has_invoice_extension(std::string_view name) {
  const auto ext = extension(name);
  return ext.size() == 4 && (ends_with_ci(ext, ".pdf") || ends_with_ci(ext, ".ofd"));
}

bool has_xml_extension(std::string_view name) {
  const auto ext = extension(name);
  return ext.size() == 4 && ends_with_ci(ext, ".xml");
}

bool is_einvoice_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string head(digital_xml::kHeadLength, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return digital_xml::is_einvoice_head(head);
}

std::vector<InvoiceFile> collect_files(const std::string& folder,
                                       const std::filesystem::path& resolved) {
  std::vector<InvoiceFile> files;
  for (const auto& parts : fs::walk_files(resolved)) {
    const bool xml = has_xml_extension(parts.back());
    if (!xml && !has_invoice_extension(parts.back())) continue;
    InvoiceFile file{folder, {}, resolved};
    for (const auto& part : parts) {
      file.shown = fs::join(file.shown, part);
      file.relative = file.relative.empty() ? part : fs::join(file.relative, part);
      file.open_path /= fs::to_path(part);
    }
    if (xml && !is_einvoice_file(file.open_path)) continue;
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace fapiao
