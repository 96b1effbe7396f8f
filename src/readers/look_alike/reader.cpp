#include "readers/look_alike/reader.h"

#include "readers/classic_ofd/reader.h"
#include "readers/classic_pdf/page_parts.h"
#include "readers/look_alike/title.h"
#include "readers/ofd_layout/document.h"
#include "readers/pdf_text/page_text.h"
#include "record/keys.h"
#include "util/error.h"

namespace fapiao::look_alike {

namespace {

// An OFD's page as laid out; a PDF's page is the source's own.
std::optional<page::Page> ofd_page(const readers::Source& source) {
  if (!source.ofd || source.ofd->has_member(classic_ofd::kAttachmentMember)) return std::nullopt;
  try {
    return source.ofd->document().layout();
  } catch (const StopError& e) {
    if (!e.is_input_fault()) throw;
    return std::nullopt;
  }
}

// The title, on a page that is no invoice: a classic invoice's text on the
// page (its note may cite a trip list or a receipt) keeps it with the
// invoice readers.
std::optional<std::string> look_alike_title(const page::Page& page) {
  std::optional<std::string> title = find_title(page);
  if (title && passes_gate(page_text(page))) return std::nullopt;
  return title;
}

std::optional<std::string> title_of(const readers::Source& source) {
  if (source.page) return look_alike_title(*source.page);
  const std::optional<page::Page> page = ofd_page(source);
  return page ? look_alike_title(*page) : std::nullopt;
}

}  // namespace

bool accepts(const readers::Source& source) { return title_of(source).has_value(); }

RecordMap read(const readers::Source& source) {
  RecordMap record;
  const std::optional<std::string> title = title_of(source);
  if (!title) throw StopError(ErrorKind::internal, "识别文件格式", "页面上没有票据的标题");
  record.notice(NoticeKind::not_an_invoice, keys::headline, failure_title(*title));
  return record;
}

bool inspect(const readers::Source& source, const readers::Shown& out) {
  const std::optional<std::string> title = title_of(source);
  out.steps << "== 不是增值税发票：页面上的标题 ==\n" << title.value_or("") << "\n";
  return true;
}

}  // namespace fapiao::look_alike
