/*
 * Offers a document's attached files one after another to the caller's `take` until one is
 * accepted. find_attachment picks the source, embedded files for a page or the listed members for
 * an OFD package, and both paths go through try_file, which records the accepted file or the
 * problem met. Problems are collected even if a file is found.
 */
#include "readers/railway/attachments.h"

#include <set>

#include "platform/xml.h"
#include "platform/zip.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao::railway {

namespace {

const char* const kAttachmentList = "Doc_0/Attachs/Attachments.xml";
const char* const kAttachsFolder = "Doc_0/Attachs/";

using Take = std::function<bool(std::string_view bytes)>;

void try_file(const std::string& name, const std::string& bytes, const Take& take,
              Attachments& out) {
  // `take` must not run again after a success: a caller may store its parse result inside it, and
  // a later file would overwrite that.
  if (out.file) return;
  try {
    if (take(bytes)) out.file = AttachedFile{name, bytes};
  } catch (const StopError& e) {
    // A fault of the run itself goes up to the caller; other StopErrors become a problem line, and
    // the next file is tried.
    if (e.is_run_fault()) throw;
    out.problems.push_back("附件 " + printable(name) + " 无法读取：" + e.detail());
  }
}

void pdf_files(const page::Page& page, const Take& take, Attachments& out) {
  for (const page::EmbeddedFile& file : page.embedded_files) {
    if (file.skipped) {
      out.problems.push_back("附件 " + printable(file.name) + " 过大或已损坏，未读取");
      continue;
    }
    try_file(file.name, file.bytes, take, out);
  }
}

// The members the OFD's attachment list names (ofd:FileLoc, relative to the
// list's folder, or absolute within the container).
void ofd_files(const ofd_layout::Package& package, const Take& take, Attachments& out) {
  const xml::Document* list = package.part(kAttachmentList);
  if (list == nullptr) return;
  // A list may name one large member thousands of times: each is read once.
  std::set<std::string> tried;
  for (xml::NodeId loc : list->find_descendants(list->root(), "ofd:FileLoc")) {
    std::string path;
    for (xml::NodeId child : list->children(loc)) path += list->node(child).text;
    path = strip_ws(path);
    if (path.empty()) continue;
    // "a.xml" becomes "Doc_0/Attachs/a.xml", and "/Doc_0/b.xml" becomes "Doc_0/b.xml".
    const std::string member = path.starts_with('/') ? path.substr(1) : kAttachsFolder + path;
    if (!tried.insert(member).second) continue;
    package.check_time();
    if (auto bytes = package.archive().read_member(member)) {
      try_file(member, *bytes, take, out);
    } else {
      out.problems.push_back("附件 " + printable(member) + " 不在文件中");
    }
  }
}

}  // namespace

Attachments find_attachment(const readers::Source& source, const Take& take) {
  Attachments out;
  if (source.page)
    pdf_files(*source.page, take, out);
  else if (source.ofd)
    ofd_files(*source.ofd, take, out);
  return out;
}

}  // namespace fapiao::railway
