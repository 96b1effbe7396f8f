/*
 * Decides whether page 1's goods only point to list pages, and gathers the real lines from those
 * pages. The reader calls the second function only when the first says yes, and then replaces page
 * 1's goods.
 */
#include "readers/classic_pdf/list_pages.h"

#include "readers/classic_pdf/table/goods_lines.h"
#include "readers/classic_pdf/table_layout.h"
#include "record/keys.h"
#include "util/text.h"

namespace fapiao {

bool refers_to_list_pages(const Value& goods) {
  const auto* lines = std::get_if<GoodsList>(&goods);
  if (lines == nullptr || lines->size() != 1) return false;
  const auto* item = lines->front().find(keys::Item);
  const auto* text = item ? std::get_if<std::string>(item) : nullptr;
  return text != nullptr && contains(remove_spaces(*text), "详见销货清单");
}

std::optional<GoodsList> goods_from_list_pages(const std::vector<page::Page>& pages) {
  GoodsList goods;
  bool found = false;
  for (const page::Page& page : pages) {
    const auto cells = list_page_columns(page);
    if (cells.empty()) continue;
    // Set by the columns, not by the lines: a page with columns but no kept line gives an empty
    // list, not nullopt.
    found = true;
    for (GoodsLine& line : assemble_goods_lines(columns_by_runs(page, cells))) {
      // A discount summary row closes some lists; it is no goods line.
      const auto* item = line.find(keys::Item);
      const auto* text = item ? std::get_if<std::string>(item) : nullptr;
      if (text != nullptr && remove_spaces(*text).starts_with("折扣")) continue;
      require_goods_room(goods.size(), "读取货物清单", "销货清单页");
      // Numbers count kept lines across pages, so a skipped discount row leaves no gap.
      line.set(keys::orderNo, static_cast<long long>(goods.size() + 1));
      goods.push_back(std::move(line));
    }
  }
  if (!found) return std::nullopt;
  return goods;
}

}  // namespace fapiao
