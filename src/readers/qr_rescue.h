// The QR code printed on a file's page, as the reader seam hands it on:
// its text beside the record for the checks, and the row's key fields from
// it where the page's text gave no invoice number.
#pragma once

#include <string_view>

#include "readers/reader.h"
#include "record/record.h"

namespace fapiao::readers {

// The title of a row whose fields came from the QR code.
inline constexpr std::string_view kQrRescueTitle =
    "页面文字无法读取：发票代码、号码、日期和金额取自二维码";

// Keeps `qr_text` under keys::QrText. Where the record has no invoice number
// and the text is a form whose fields are read (record/qr_text.h), fills
// every empty one of code, number, date, the amount the QR carries (in its
// own column) and check code from it, puts a title of kQrRescueTitle's form,
// naming only what the QR gave (without a code: "发票号码、日期和金额…"), into headline and lists
// the filled titles under keys::QrFilled. The reader's notices stay: its text did fail.
void take_qr(RecordMap& record, std::string_view qr_text);

// The message of a picture that holds no invoice (its record gets no row).
inline constexpr std::string_view kNotInvoiceImage = "图片中没有发票";

// A scan's record, read from recognised text. The QR code wins: code,
// number, date, the amount it carries and check code are taken from it
// wherever it gives them. The titles of the other fields that hold a value
// go under keys::OcrFields. Where the text gave no invoice number, the row
// is filled from the QR code as take_qr does. An image file with neither an
// invoice QR code nor an invoice number gets the notice image_not_invoice.
void take_scan(RecordMap& record, std::string_view qr_text, const Scan& scan);

}  // namespace fapiao::readers
