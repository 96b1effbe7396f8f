// Placeholder until the table geometry lands.
#include "pdf_reader/table_fields.h"

namespace fapiao {

std::string note_from_table(const pdf::Page&, const std::optional<Grid>&) {
  return "程序未能正确解析文件中的表格，提取备注失败。";
}

Value goods_from_table(const pdf::Page&, const std::optional<Grid>&) { return Value(); }

}  // namespace fapiao
