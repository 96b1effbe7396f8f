#include "app/collect.h"

#include "platform/fs.h"
#include "readers/choose.h"
#include "readers/digital_xml/sniff.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao {

namespace {

// The extension from the last point; points at the very start of the name
// do not count.
std::string_view extension(std::string_view name) {
  const auto body = name.find_first_not_of('.');
  if (body == std::string_view::npos) return {};
  const auto dot = name.rfind('.');
  // "a.b.pdf" gives ".pdf", while ".pdf" gives nothing: its body starts at 1, behind the last
  // point at 0.
  if (dot == std::string_view::npos || dot < body) return {};
  return name.substr(dot);
}

}  // namespace

bool has_invoice_extension(std::string_view name) {
  const auto ext = extension(name);
  return ext.size() == 4 && (ends_with_ci(ext, ".pdf") || ends_with_ci(ext, ".ofd"));
}

bool has_image_extension(std::string_view name) {
  const auto ext = extension(name);
  for (std::string_view image : {".jpg", ".jpeg", ".png", ".tif", ".tiff", ".bmp"})
    if (ext.size() == image.size() && ends_with_ci(ext, image)) return true;
  return false;
}

bool has_xml_extension(std::string_view name) {
  const auto ext = extension(name);
  return ext.size() == 4 && ends_with_ci(ext, ".xml");
}

bool is_einvoice_file(const std::filesystem::path& root, const std::vector<std::string>& parts) {
  using digital_xml::Head;
  try {
    for (const std::size_t length : {digital_xml::kHeadLength, digital_xml::kLongHeadLength}) {
      const std::string head = fs::read_regular(root, parts, length);
      const Head found = digital_xml::sniff_head(head);
      if (found != Head::undecided) return found == Head::einvoice;
      // The file ends before its root element: no XML document.
      if (head.size() < length) return false;
    }
    // A comment or declaration longer than any a data file has: the reader
    // reads the whole file and its row says what it is.
    return true;
  } catch (const StopError& e) {
    if (!e.is_input_fault()) throw;
    return false;
  }
}

std::string unreadable_folder_text(const UnreadableFolder& folder) {
  return "文件夹“" + escape_invalid_bytes(folder.shown) + "”" + folder.reason +
         "，无法列出其中的文件";
}

std::vector<InvoiceFile> collect_files(const std::string& folder,
                                       const std::filesystem::path& resolved,
                                       std::vector<UnreadableFolder>& unreadable) {
  fs::Walk walk = fs::walk_files(resolved);
  for (const auto& bad : walk.unreadable) {
    std::string shown = folder;
    for (const auto& part : bad.parts) shown = fs::join(shown, part);
    unreadable.push_back({std::move(shown), bad.reason});
  }
  std::vector<InvoiceFile> files;
  for (auto& parts : walk.files) {
    const bool xml = has_xml_extension(parts.back());
    if (!xml && !has_invoice_extension(parts.back()) && !has_image_extension(parts.back()))
      continue;
    InvoiceFile file{folder, {}, resolved, resolved, {}};
    for (const auto& part : parts) {
      file.shown = fs::join(file.shown, part);
      file.relative = file.relative.empty() ? part : fs::join(file.relative, part);
      file.open_path /= fs::to_path(part);
    }
    if (xml && !is_einvoice_file(resolved, parts)) continue;
    file.parts = std::move(parts);
    files.push_back(std::move(file));
  }
  return files;
}

std::vector<InvoiceFile> collect_files(const std::string& folder,
                                       const std::filesystem::path& resolved) {
  // The whole walk finishes before the result is judged, and only the first unreadable folder is
  // named in the error.
  std::vector<UnreadableFolder> unreadable;
  auto files = collect_files(folder, resolved, unreadable);
  if (!unreadable.empty())
    // Named in the description, not as the file to move away: the folder
    // itself is what needs looking at.
    throw StopError("收集发票文件", unreadable_folder_text(unreadable.front()) +
                                        "；其中的发票会缺失，请检查该文件夹后重新运行");
  return files;
}

std::string read_invoice_file(const InvoiceFile& file) {
  // One byte more than is read: the readers tell a larger file from it.
  if (file.parts.empty()) return fs::read_regular(file.open_path, readers::kMaxFileBytes + 1);
  return fs::read_regular(file.root, file.parts, readers::kMaxFileBytes + 1);
}

}  // namespace fapiao
