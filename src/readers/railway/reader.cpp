#include "readers/railway/reader.h"

#include <optional>

#include "platform/xml.h"
#include "readers/classic_pdf/inspect.h"
#include "readers/railway/attachments.h"
#include "readers/railway/page.h"
#include "readers/railway/xbrl.h"
#include "readers/show.h"
#include "record/keys.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao::railway {

namespace {

// What the attached files gave: the first railway or air instance, and what
// could not be read on the way.
struct Attached {
  std::optional<XbrlTicket> xbrl;
  AttachedFile file;  // where it came from
  std::vector<std::string> problems;
};

Attached attached_xbrl(const readers::Source& source) {
  Attached out;
  Attachments found = find_attachment(source, [&](std::string_view bytes) {
    out.xbrl = parse_xbrl(bytes);
    return out.xbrl.has_value();
  });
  if (found.file) out.file = std::move(*found.file);
  out.problems = std::move(found.problems);
  return out;
}

// The first page as the document's index names it; nullptr when missing.
const xml::Document* ofd_first_page(const ofd_layout::Package& package) {
  return package.part(package.index().pages.front().member);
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
    return ticket_record(pdf_title(page), attached_xbrl(source), read_page_text(pdf_text(page)));
  }
  const xml::Document& page = require_first_page(*source.ofd);
  return ticket_record(ofd_title(page), attached_xbrl(source), read_page_text(ofd_text(page)));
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
    Attached attached = attached_xbrl(source);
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
