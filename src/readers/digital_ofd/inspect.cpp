/*
 * Prints what the digital reader works from, in three sections: the title, the tags found and the
 * text lines of the laid-out page. It calls the reader's own title and tag functions, so the
 * output shows their results before any field is filled from the layout or the note.
 */
#include "readers/digital_ofd/inspect.h"

#include "page/lines.h"
#include "readers/digital_ofd/tags.h"
#include "readers/digital_ofd/title.h"
#include "readers/ofd_layout/document.h"
#include "readers/show.h"
#include "util/text.h"

namespace fapiao::digital_ofd {

namespace {

void print_digital_ofd(const ofd_layout::Package& package, std::ostream& out) {
  const ofd_layout::OfdDocument& doc = package.document();
  out << "== 数电票标题 ==\n" << title_of(doc).value_or("（未找到）") << "\n";
  out << "== 自定义标签（Tags）==\n";
  const auto tags = read_tags(package);
  if (tags.found.empty()) out << "（没有标签）\n";
  for (const auto& [key, value] : tags.found) out << key << "：" << printable(value) << "\n";
  out << "== 版面文本行（页面与模板）==\n";
  const page::Page page = doc.layout();
  out << printable(page::extract_text(page.chars).value_or("（没有任何字符）")) << "\n";
}

}  // namespace

// Dereferences source.ofd, so the source must hold an OFD package.
bool inspect(const readers::Source& source, const readers::Shown& out) {
  return readers::show_step(out.steps, [&] { print_digital_ofd(*source.ofd, out.steps); });
}

}  // namespace fapiao::digital_ofd
