// The parts of a classic invoice's page text: the gate (is it an electronic
// ordinary invoice at all), the security-code zone, and the cut into the head
// before the first "价税合计" and the tail after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record/record.h"

namespace fapiao {

// `headline` of a page that is not an electronic ordinary invoice.
inline constexpr std::string_view kGateMessage =
    "解析失败:1、可能此文件不是正规电子发票(如，PDF中是图片发票)；2、此文件存在页面提取保护；"
    "3、PDF组件的字符映射(CMap)资源没有安装，或者没有随程序一起打包。";

// `TaxControlCode` when no strategy finds the zone.
inline constexpr std::string_view kZoneFailureMessage =
    "密码区提取失败，这将导致购买方的信息提取也出现错误。";

// Whether the text, with its spaces removed, holds "电子普通发票" (an ordinary
// invoice) or "电子专用发票" (a special invoice, printed on the same form).
bool passes_gate(std::string_view txt);

// Whether the text prints the classic form's labels, both parties' and the
// totals' and signatories': a page whose title is drawn as paths (an OFD's
// template) is still an invoice's page.
bool prints_classic_form(std::string_view txt);

// Finds the security-code zone, removes what the winning strategy says from
// `txt` and returns the value for `TaxControlCode`: a list of texts, or
// kZoneFailureMessage. `zone_lines` are the texts of the lines drawn inside
// the zone's box, when the table shows where it is: a candidate outside them
// (an account number on the same text line) is then passed over, as long as
// enough candidates remain for the strategy.
Value take_security_code_zone(std::string& txt, const std::vector<std::string>& zone_lines = {});

// The tail text without the note cell's text: a line of the seller block
// that ends, after a gap, with the text of a note line loses that text, so
// that a seller's field does not run into the note beside it. `note_lines`
// are the note cell's line texts as drawn.
std::string without_note_text(std::string_view txt_t, const std::vector<std::string>& note_lines);

struct CutText {
  std::string head;  // before the first "价税合计"
  std::string tail;  // between the first and the second one (or to the end)
};
// Stops when the text holds no "价税合计".
CutText cut_at_total(std::string_view txt);

}  // namespace fapiao
