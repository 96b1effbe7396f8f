/*
 * Loads an OFD archive as a document and prints its title, its custom tags and the text lines of
 * its layout, with a placeholder for each that is absent. Each function loads the archive for
 * itself, so calling both does that work twice.
 */
#include "inspect/ofd_view.h"

#include "page/lines.h"
#include "readers/digital_ofd/tags.h"
#include "readers/digital_ofd/title.h"
#include "readers/ofd_layout/document.h"
#include "util/text.h"

namespace fapiao::inspect {

void print_digital_ofd(const zip::Archive& archive, std::ostream& out) {
  const auto doc = fapiao::ofd_layout::load(archive);
  out << "== 数电票标题 ==\n" << digital_ofd::title_of(doc).value_or("（未找到）") << "\n";
  out << "== 自定义标签（Tags）==\n";
  const auto tags = digital_ofd::read_tags(archive, doc);
  if (tags.found.empty()) out << "（没有标签）\n";
  for (const auto& [key, value] : tags.found) out << key << "：" << printable(value) << "\n";
  out << "== 版面文本行（页面与模板）==\n";
  // The layout has the same page type as a PDF page, so extract_text can build its lines from the
  // characters.
  const page::Page page = doc.layout();
  out << printable(page::extract_text(page.chars).value_or("（没有任何字符）")) << "\n";
}

page::Page ofd_layout(const zip::Archive& archive) {
  return fapiao::ofd_layout::load(archive).layout();
}

}  // namespace fapiao::inspect
