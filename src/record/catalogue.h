// The field catalogue: the 34 invoice fields and the 9 goods-line fields,
// their keys, their titles (how a report template names a column) and their
// order. res/catalogue.tsv holds the same table for the scripts; a test keeps
// the two equal.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace fapiao {

struct CatalogueEntry {
  std::string_view key;
  std::string_view title;
};

// The 34 invoice fields in catalogue order, and the 9 goods fields.
extern const std::array<CatalogueEntry, 34> kInvoiceFields;
extern const std::array<std::string_view, 34> kInvoiceKeys;
extern const std::array<CatalogueEntry, 9> kGoodsFields;
extern const std::array<std::string_view, 9> kGoodsKeys;
// TaxInclusiveTotalAmount, TaxTotalAmount, TaxExclusiveTotalAmount.
extern const std::array<std::string_view, 3> kAmountKeys;

// The invoice field whose title is `title` exactly.
std::optional<std::string> key_for_title(std::string_view title);

bool is_amount_key(std::string_view key);

}  // namespace fapiao
