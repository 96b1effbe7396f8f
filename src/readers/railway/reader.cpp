#include "readers/railway/reader.h"

#include <optional>

#include "platform/xml.h"
#include "platform/zip.h"
#include "readers/railway/page.h"
#include "readers/railway/xbrl.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao::railway {

namespace {

const char* const kFirstPage = "Doc_0/Pages/Page_0/Content.xml";
const char* const kAttachments = "Doc_0/Attachs/Attachments.xml";
const char* const kAttachsFolder = "Doc_0/Attachs/";

// What the attached files gave: the first railway or air instance, and what
// could not be read on the way.
struct Attached {
  std::optional<XbrlTicket> xbrl;
  XbrlFile file;  // where it came from
  std::vector<std::string> problems;
};

void try_attachment(const std::string& name, const std::string& bytes, Attached& out) {
  if (out.xbrl) return;
  try {
    out.xbrl = parse_xbrl(bytes);
    if (out.xbrl) out.file = {name, bytes};
  } catch (const StopError& e) {
    out.problems.push_back("附件 " + printable(name) + " 无法读取：" + e.detail());
  }
}

Attached pdf_attachments(const page::Page& page) {
  Attached out;
  for (const page::EmbeddedFile& file : page.embedded_files) {
    if (file.skipped) {
      out.problems.push_back("附件 " + printable(file.name) + " 过大或已损坏，未读取");
      continue;
    }
    try_attachment(file.name, file.bytes, out);
  }
  return out;
}

std::optional<xml::Document> ofd_member(const zip::Archive& archive, const std::string& name) {
  auto bytes = archive.read_member(name);
  if (!bytes) return std::nullopt;
  return xml::Document::parse(*bytes);
}

// The members the OFD's attachment list names (ofd:FileLoc, relative to the
// list's folder, or absolute within the container).
Attached ofd_attachments(const zip::Archive& archive) {
  Attached out;
  const auto list = ofd_member(archive, kAttachments);
  if (!list) return out;
  for (xml::NodeId loc : list->find_descendants(list->root(), "ofd:FileLoc")) {
    std::string path;
    for (xml::NodeId child : list->children(loc)) path += list->node(child).text;
    path = strip_ws(path);
    if (path.empty()) continue;
    const std::string member = path.starts_with('/') ? path.substr(1) : kAttachsFolder + path;
    if (auto bytes = archive.read_member(member)) {
      try_attachment(member, *bytes, out);
    } else {
      out.problems.push_back("附件 " + printable(member) + " 不在文件中");
    }
  }
  return out;
}

RecordMap air_record(const std::string& name, const std::string& file_type) {
  RecordMap map;
  map["fileName"] = name;
  map["fileType"] = file_type;
  map["headline"] = std::string(kAirMessage);
  return map;
}

RecordMap ticket_record(const std::string& name, const std::string& file_type,
                        const std::string& title, const Attached& attached, Ticket page) {
  page.title = title;
  if (attached.xbrl && attached.xbrl->kind == TicketKind::air) return air_record(name, file_type);
  if (title == kAirTitle && !attached.xbrl) return air_record(name, file_type);
  std::vector<std::string> notes = attached.problems;
  if (!attached.xbrl) return to_record(page, name, file_type, notes);
  const Ticket& xbrl = attached.xbrl->ticket;
  for (std::string& d : differences(xbrl, page)) notes.push_back(std::move(d));
  return to_record(xbrl, name, file_type, notes);
}

}  // namespace

bool accepts(const readers::Source& source) {
  if (source.page) {
    const std::string title = pdf_title(*source.page);
    return title == kRailwayTitle || title == kAirTitle;
  }
  if (!source.archive) return false;
  // A page that cannot be read is left to the other readers and their messages.
  try {
    const auto page = ofd_member(*source.archive, kFirstPage);
    return page && !ofd_title(*page).empty();
  } catch (const StopError&) {
    return false;
  }
}

std::optional<XbrlFile> found_xbrl(const readers::Source& source) {
  Attached attached;
  if (source.page) attached = pdf_attachments(*source.page);
  if (source.archive) attached = ofd_attachments(*source.archive);
  if (!attached.xbrl) return std::nullopt;
  return attached.file;
}

std::string page_text(const readers::Source& source) {
  if (source.page) return pdf_text(*source.page);
  if (!source.archive) return {};
  const auto page = ofd_member(*source.archive, kFirstPage);
  return page ? ofd_text(*page) : std::string();
}

RecordMap read(const readers::Source& source) {
  if (source.page) {
    const page::Page& page = *source.page;
    return ticket_record(source.name, "PDF", pdf_title(page), pdf_attachments(page),
                         read_page_text(pdf_text(page)));
  }
  const zip::Archive& archive = *source.archive;
  const auto page = ofd_member(archive, kFirstPage);
  if (!page) throw StopError("读取铁路电子客票", std::string("缺少成员 ") + kFirstPage);
  return ticket_record(source.name, "OFD", ofd_title(*page), ofd_attachments(archive),
                       read_page_text(ofd_text(*page)));
}

}  // namespace fapiao::railway
