// What the QR code printed on an invoice says against what was read from
// the page. The QR is a second witness: a disagreement is reported, the
// value read is never changed.
#pragma once

#include <string>
#include <vector>

#include "record/record.h"

namespace fapiao {

// One text per field the QR holds and the reader read differently, in the
// order 发票代码, 发票号码, 开票日期, 校验码, amount (不含税金额 for a classic
// invoice's QR, 价税合计 for the others'):
// "二维码：<title>为<QR value>，页面为<read value>". A field the reader left
// empty is not compared. Then, where fields were taken from the QR
// (keys::QrFilled), one text that names them. Empty without a QR text or
// for a form that is not read.
std::vector<std::string> qr_checks(const Record& record);

// The last of qr_checks' texts for a row filled from the QR code (it names
// the fields taken, "发票号码、价税合计取自二维码"): a note, not a
// disagreement. Empty when no field was taken.
std::string qr_filled_note(const Record& record);

}  // namespace fapiao
