#include "readers/fiscal/reader.h"

#include <optional>

#include "readers/fiscal/face.h"
#include "readers/ofd_layout/document.h"
#include "readers/show.h"
#include "record/keys.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao::fiscal {

namespace {

// A classic invoice's data attachment: such a file is no receipt.
constexpr const char* kInvoiceAttachment = "Doc_0/Attachs/original_invoice.xml";

// The first page as the receipt's rules read it: a PDF's page, or an OFD's
// first page over its templates. Nothing for an OFD that is a classic
// invoice, or whose page cannot be read (the other families say why).
struct Face {
  const page::Page* given = nullptr;   // a PDF's, in the source
  std::optional<page::Page> laid_out;  // an OFD's
  const page::Page* page() const { return given ? given : laid_out ? &*laid_out : nullptr; }
};

Face face_of(const readers::Source& source) {
  Face face;
  if (source.page) {
    face.given = &*source.page;
    return face;
  }
  if (!source.ofd || source.ofd->has_member(kInvoiceAttachment)) return face;
  try {
    face.laid_out = source.ofd->document().layout();
  } catch (const StopError& e) {
    if (!e.is_input_fault()) throw;
  }
  return face;
}

}  // namespace

bool accepts(const readers::Source& source) {
  const Face face = face_of(source);
  if (!face.page() || !is_receipt_title(page_title(*face.page()))) return false;
  return !labelled_value(page_lines(*face.page()), U"票据号码").empty();
}

RecordMap read(const readers::Source& source) {
  const Face face = face_of(source);
  if (!face.page()) throw StopError("读取财政电子票据", "未找到票据的第一页");
  RecordMap map = read_face(page_lines(*face.page()));
  map[keys::headline] = page_title(*face.page());
  return map;
}

bool inspect(const readers::Source& source, const readers::Shown& out) {
  return readers::show_step(out.steps, [&] {
    const Face face = face_of(source);
    out.steps << "== 财政电子票据：页面文本 ==\n"
              << (face.page() ? terminal_safe_lines(lines_text(page_lines(*face.page())))
                              : std::string())
              << "\n";
  });
}

}  // namespace fapiao::fiscal
