#include "readers/air/reader.h"

#include <optional>

#include "readers/air/itinerary.h"
#include "readers/air/page_fields.h"
#include "readers/air/xbrl.h"
#include "readers/ofd_layout/document.h"
#include "readers/railway/attachments.h"
#include "readers/railway/page.h"
#include "readers/show.h"
#include "record/keys.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao::air {

namespace {

struct Attached {
  std::optional<Itinerary> xbrl;
  railway::Attachments found;
};

Attached attached_xbrl(const readers::Source& source) {
  Attached out;
  out.found = railway::find_attachment(source, [&](std::string_view bytes) {
    out.xbrl = parse_xbrl(bytes);
    return out.xbrl.has_value();
  });
  return out;
}

// The page the rules read: a PDF's first page, an OFD's first page laid out
// over its templates.
template <typename Rule>
auto on_page(const readers::Source& source, Rule rule) -> decltype(rule(*source.page)) {
  if (source.page) return rule(*source.page);
  if (source.ofd) return rule(source.ofd->document().layout());
  return {};
}

// Whether one of the OFD page's or its templates' text objects is the title
// (some issuers draw the title and the labels in the template).
bool ofd_has_title(const ofd_layout::OfdDocument& doc) {
  for (const ofd_layout::Content* content : doc.contents())
    for (const ofd_layout::TextObject& text : content->texts)
      if (replace_all(replace_all(remove_spaces(text.text), "(", "（"), ")", "）") == kAirTitle)
        return true;
  return false;
}

bool air_attachment_name(std::string_view name) {
  const auto slash = name.find_last_of('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return name.starts_with("atr_") && ends_with_ci(name, ".xml");
}

}  // namespace

bool accepts(const readers::Source& source) {
  if (source.page) {
    if (railway::pdf_title(*source.page) == kAirTitle) return true;
    for (const page::EmbeddedFile& file : source.page->embedded_files)
      if (air_attachment_name(file.name)) return true;
    return false;
  }
  if (!source.ofd) return false;
  // A page that cannot be read is left to the other readers and their messages.
  try {
    return ofd_has_title(source.ofd->document());
  } catch (const StopError& e) {
    if (!e.is_input_fault()) throw;
    return false;
  }
}

RecordMap read(const readers::Source& source) {
  const Itinerary page = on_page(source, read_page);
  Attached attached = attached_xbrl(source);
  std::vector<std::string> notes = attached.found.problems;
  if (!attached.xbrl) return to_record(page, notes);
  for (std::string& d : differences(*attached.xbrl, page)) notes.push_back(std::move(d));
  return to_record(*attached.xbrl, notes);
}

bool inspect(const readers::Source& source, const readers::Shown& out) {
  return readers::show_step(out.beside, [&] {
    out.beside << "== 航空行程单：页面文本 ==\n" << on_page(source, page_text) << "\n";
    out.beside << "== 航空行程单：页面字段 ==\n" << describe(on_page(source, read_page));
    Attached attached = attached_xbrl(source);
    if (attached.xbrl && attached.found.file) {
      out.beside << "== 航空行程单：XBRL附件 " << terminal_safe(attached.found.file->name)
                 << " ==\n"
                 << printable(attached.found.file->bytes) << "\n";
    } else {
      out.beside << "== 航空行程单：未找到XBRL附件，字段取自页面 ==\n";
    }
  });
}

}  // namespace fapiao::air
