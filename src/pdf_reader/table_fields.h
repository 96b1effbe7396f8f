// The note and the goods lines, read from the table grid.
#pragma once

#include <optional>
#include <string>

#include "PDFInvoiceUtils/geometry.h"
#include "eInvoice/eInvoice.h"
#include "platform/pdf.h"

namespace fapiao {

// The note cell's lines joined, or the no-table message without a grid.
std::string note_from_table(const pdf::Page& page, const std::optional<Grid>& grid);

// The goods lines (possibly an empty list), or no value without a grid.
Value goods_from_table(const pdf::Page& page, const std::optional<Grid>& grid);

}  // namespace fapiao
