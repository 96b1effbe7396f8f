// The field catalogue: the 34 invoice fields and the 9 goods-line fields,
// their keys, their titles (how a report template names a column) and their
// order. res/catalogue.tsv holds the same table for the scripts; a test keeps
// the two equal.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "record/keys.h"

namespace fapiao {

struct CatalogueEntry {
  Key key;
  std::string_view title;
};

// The 34 invoice fields in catalogue order, and the 9 goods fields (their
// keys are kInvoiceKeys and kGoodsKeys of keys.h, in the same order).
extern const std::array<CatalogueEntry, 34> kInvoiceFields;
extern const std::array<CatalogueEntry, 9> kGoodsFields;

// The invoice field whose title is `title` exactly.
std::optional<Key> key_for_title(std::string_view title);

bool is_amount_key(Key key);

}  // namespace fapiao
