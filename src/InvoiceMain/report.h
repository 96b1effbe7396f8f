// The report workbook: a copy of the template filled with one row per record.
#pragma once

#include <string>
#include <vector>

#include "eInvoice/eInvoice.h"

namespace fapiao {

// The legacy format holds 65,536 rows: the header and 65,535 records.
inline constexpr std::size_t kMaxReportRecords = 65535;

// Fills a copy of `res_path`/res/Invoice.xls with one row per record and
// saves it at `output_path`. Throws StopError on any failure.
void write_to_excel(const std::string& output_path, std::vector<eInvoice>& inv_list,
                    const std::string& res_path);

}  // namespace fapiao
