// The header of a page that prints its values without their labels (an OFD
// whose template leaves 发票代码, 发票号码, 开票日期, 校验码 and 机器编号 out).
// The form still tells them apart: above the buyer's block stand a date, a
// check code of four groups of five digits (or twenty digits), the invoice
// code of ten or twelve digits on the first line that has one, an invoice
// number of eight digits, and the machine number: the next run of twelve
// digits after the code.
#pragma once

#include <string>
#include <string_view>

namespace fapiao {

// Whether a page may print its header values without their labels (and its
// title as paths, not text). Only where it may are the values told apart by
// their form; elsewhere a missing label stops the reading as always. A page
// whose text was recognised from a picture (`recognised`) may miss them too,
// and there a rule that finds nothing leaves its field empty rather than
// stopping the reading: a misread label costs one field, not the row.
enum class HeaderLabels { required, may_be_missing, recognised };

struct UnlabelledHeader {
  std::string code;
  std::string number;
  std::string date;        // spaces removed
  std::string check_code;  // the groups as printed, one space apart
  std::string machine_no;
};

// Each value found in the head text's lines above the buyer's block (the
// first line with 名称 or 购买方); the empty text where none is.
UnlabelledHeader read_unlabelled_header(std::string_view txt_h);

}  // namespace fapiao
