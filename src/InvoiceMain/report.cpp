// Placeholder until the workbook writer lands.
#include "InvoiceMain/report.h"

namespace fapiao {

void write_to_excel(const std::string&, std::vector<eInvoice>&, const std::string&) {}

}  // namespace fapiao
