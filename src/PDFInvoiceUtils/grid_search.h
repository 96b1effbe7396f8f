// Finding the invoice form's table grid among the page's vector graphics.
#pragma once

#include <optional>
#include <string>

#include "PDFInvoiceUtils/geometry.h"
#include "platform/pdf.h"

namespace fapiao {

// The grid of the page, or no value when no gathering strategy gives a valid
// one. When `strategy` is given, it receives the winning strategy's name
// ("1" to "6").
std::optional<Grid> get_point_list_from_pdf(const pdf::Page& page,
                                            std::string* strategy = nullptr);

}  // namespace fapiao
