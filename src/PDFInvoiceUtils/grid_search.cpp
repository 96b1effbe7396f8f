// Placeholder until the table geometry lands.
#include "PDFInvoiceUtils/grid_search.h"

namespace fapiao {

std::optional<Grid> get_point_list_from_pdf(const pdf::Page&, std::string*) {
  return std::nullopt;
}

}  // namespace fapiao
