// The PDF invoice reader: one PDF file to one record map.
#pragma once

#include <string>

#include "eInvoice/eInvoice.h"

namespace fapiao {

// The normalised text of the first page, or the fixed image-page text.
std::string get_txt_from_pdf(const std::string& pdf_path);

// Reads one PDF invoice. Expected failures become messages inside the map;
// anything else throws StopError.
RecordMap get_dtl_from_pdf(const std::string& pdf_path);

}  // namespace fapiao
