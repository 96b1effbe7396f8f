#include "readers/fiscal/reader.h"

#include "readers/fiscal/face.h"
#include "readers/show.h"
#include "record/keys.h"
#include "util/text.h"

namespace fapiao::fiscal {

bool accepts(const readers::Source& source) {
  if (!source.page || !is_receipt_title(page_title(*source.page))) return false;
  return !labelled_value(page_lines(*source.page), U"票据号码").empty();
}

RecordMap read(const readers::Source& source) {
  RecordMap map = read_face(page_lines(*source.page));
  map[keys::headline] = page_title(*source.page);
  return map;
}

bool inspect(const readers::Source& source, const readers::Shown& out) {
  return readers::show_step(out.steps, [&] {
    out.steps << "== 财政电子票据：页面文本 ==\n"
              << terminal_safe_lines(lines_text(page_lines(*source.page))) << "\n";
  });
}

}  // namespace fapiao::fiscal
