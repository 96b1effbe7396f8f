#include "readers/railway/reader.h"

#include <optional>
#include <set>

#include "platform/xml.h"
#include "platform/zip.h"
#include "readers/classic_pdf/inspect.h"
#include "readers/railway/page.h"
#include "readers/railway/xbrl.h"
#include "readers/show.h"
#include "record/keys.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao::railway {

namespace {

const char* const kAttachments = "Doc_0/Attachs/Attachments.xml";
const char* const kAttachsFolder = "Doc_0/Attachs/";

struct XbrlFile {
  std::string name;
  std::string bytes;
};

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
    if (e.is_run_fault()) throw;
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

// The first page as the document's index names it; nullptr when missing.
const xml::Document* ofd_first_page(const ofd_layout::Package& package) {
  return package.part(package.index().pages.front().member);
}

// The members the OFD's attachment list names (ofd:FileLoc, relative to the
// list's folder, or absolute within the container).
Attached ofd_attachments(const ofd_layout::Package& package) {
  Attached out;
  const xml::Document* list = package.part(kAttachments);
  if (list == nullptr) return out;
  // A list may name one large member thousands of times: each is read once.
  std::set<std::string> tried;
  for (xml::NodeId loc : list->find_descendants(list->root(), "ofd:FileLoc")) {
    std::string path;
    for (xml::NodeId child : list->children(loc)) path += list->node(child).text;
    path = strip_ws(path);
    if (path.empty()) continue;
    const std::string member = path.starts_with('/') ? path.substr(1) : kAttachsFolder + path;
    if (!tried.insert(member).second) continue;
    package.check_time();
    if (auto bytes = package.archive().read_member(member)) {
      try_attachment(member, *bytes, out);
    } else {
      out.problems.push_back("附件 " + printable(member) + " 不在文件中");
    }
  }
  return out;
}

RecordMap air_record() {
  RecordMap map;
  map.notice(NoticeKind::air_itinerary, keys::headline, std::string(kAirMessage));
  return map;
}

RecordMap ticket_record(const std::string& title, const Attached& attached, Ticket page) {
  page.title = title;
  if (attached.xbrl && attached.xbrl->kind == TicketKind::air) return air_record();
  if (title == kAirTitle && !attached.xbrl) return air_record();
  std::vector<std::string> notes = attached.problems;
  if (!attached.xbrl) return to_record(page, notes);
  const Ticket& xbrl = attached.xbrl->ticket;
  for (std::string& d : differences(xbrl, page)) notes.push_back(std::move(d));
  return to_record(xbrl, notes);
}

const xml::Document& require_first_page(const ofd_layout::Package& package) {
  const xml::Document* page = ofd_first_page(package);
  if (page == nullptr)
    throw StopError("读取铁路电子客票", "缺少成员 " + package.index().pages.front().member);
  return *page;
}

}  // namespace

bool accepts(const readers::Source& source) {
  if (source.page) {
    const std::string title = pdf_title(*source.page);
    return title == kRailwayTitle || title == kAirTitle;
  }
  if (!source.ofd) return false;
  // A page that cannot be read is left to the other readers and their messages.
  try {
    const xml::Document* page = ofd_first_page(*source.ofd);
    return page != nullptr && !ofd_title(*page).empty();
  } catch (const StopError& e) {
    if (!e.is_input_fault()) throw;
    return false;
  }
}

RecordMap read(const readers::Source& source) {
  if (source.page) {
    const page::Page& page = *source.page;
    return ticket_record(pdf_title(page), pdf_attachments(page), read_page_text(pdf_text(page)));
  }
  const xml::Document& page = require_first_page(*source.ofd);
  return ticket_record(ofd_title(page), ofd_attachments(*source.ofd),
                       read_page_text(ofd_text(page)));
}

bool inspect(const readers::Source& source, const readers::Shown& out) {
  // A misrecognised ticket shows in the page's text and table as the classic
  // rules see them.
  bool ok = !source.page || classic_pdf::inspect_page(*source.page, out.steps);
  ok &= readers::show_step(out.beside, [&] {
    out.beside << "== 铁路电子客票：页面文本 ==\n";
    const xml::Document* page = source.page ? nullptr : ofd_first_page(*source.ofd);
    out.beside << (source.page ? pdf_text(*source.page)
                   : page      ? ofd_text(*page)
                               : std::string())
               << "\n";
    Attached attached = source.page ? pdf_attachments(*source.page) : ofd_attachments(*source.ofd);
    if (attached.xbrl) {
      out.beside << "== 铁路电子客票：XBRL附件 " << terminal_safe(attached.file.name) << " ==\n"
                 << printable(attached.file.bytes) << "\n";
    } else {
      out.beside << "== 铁路电子客票：未找到XBRL附件，字段取自页面 ==\n";
    }
  });
  return ok;
}

}  // namespace fapiao::railway
