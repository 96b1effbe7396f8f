// What a reader's record holds, as text the reader tests compare with.
#pragma once

#include <string>
#include <vector>

#include "record/catalogue.h"
#include "record/record.h"

namespace fapiao::test_support {

// The field's text; "<absent>" when the record has no such field and
// "<not text>" when it holds something else.
inline std::string text(const RecordMap& record, Key key) {
  const auto it = record.find(key);
  if (it == record.end()) return "<absent>";
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return "<not text>";
}

// Each goods line as "Item|Specification|...|TaxAmount", in the catalogue's
// order of goods keys.
inline std::vector<std::string> goods_rows(const RecordMap& record) {
  std::vector<std::string> rows;
  const auto it = record.find(keys::GoodsInfos);
  if (it == record.end()) return rows;
  for (const GoodsLine& line : std::get<GoodsList>(it->second)) {
    std::string row;
    for (auto key : kGoodsKeys) {
      const auto* v = line.find(key);
      row += (row.empty() ? "" : "|") + (v ? goods_value_text(*v) : std::string("<absent>"));
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace fapiao::test_support
