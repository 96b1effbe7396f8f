// The page text of a PDF invoice: extraction, normalisation, the gate, the
// security-code zone and the cut into head and tail.
#pragma once

#include <string>
#include <string_view>

#include "eInvoice/eInvoice.h"
#include "platform/pdf.h"

namespace fapiao {

// What a page without any characters reads as.
inline constexpr std::string_view kImagePageText = "pdf中提取字符失败，估计是pdf中是一张图片";

// `headline` of a page that is not an electronic ordinary invoice.
inline constexpr std::string_view kGateMessage =
    "解析失败:1、可能此文件不是正规电子发票(如，PDF中是图片发票)；2、此文件存在页面提取保护；"
    "3、PDF组件的字符映射(CMap)资源没有安装，或者没有随程序一起打包。";

// `TaxControlCode` when no strategy finds the zone.
inline constexpr std::string_view kZoneFailureMessage =
    "密码区提取失败，这将导致购买方的信息提取也出现错误。";

// The fixed sequence of replacements that makes colons, parentheses, currency
// signs, asterisks and spacing uniform.
std::string normalise_page_text(std::string_view raw);

// Text of the page (tolerances 3 and 3), normalised; kImagePageText when the
// page has no characters.
std::string page_text(const pdf::Page& page);

// Whether the text, with its spaces removed, holds "电子普通发票".
bool passes_gate(std::string_view txt);

// Finds the security-code zone, removes what the winning strategy says from
// `txt` and returns the value for `TaxControlCode`: a list of texts, or
// kZoneFailureMessage.
Value take_security_code_zone(std::string& txt);

struct CutText {
  std::string head;  // before the first "价税合计"
  std::string tail;  // between the first and the second one (or to the end)
};
// Stops when the text holds no "价税合计".
CutText cut_at_total(std::string_view txt);

}  // namespace fapiao
