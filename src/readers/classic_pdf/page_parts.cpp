#include "readers/classic_pdf/page_parts.h"

#include "util/error.h"
#include "util/text.h"

namespace fapiao {

bool passes_gate(std::string_view txt) {
  // The ordinary and the special invoice share one form; only the title differs.
  const std::string compact = remove_spaces(txt);
  return contains(compact, "电子普通发票") || contains(compact, "电子专用发票");
}

CutText cut_at_total(std::string_view txt) {
  auto pieces = split(txt, "价税合计");
  if (pieces.size() < 2) throw StopError("切分发票文本", "页面文字中未找到“价税合计”");
  return {std::move(pieces[0]), std::move(pieces[1])};
}

}  // namespace fapiao
