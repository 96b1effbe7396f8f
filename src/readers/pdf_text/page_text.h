// The page text of a PDF invoice: the first page's characters as lines of
// text, made uniform (colons, parentheses, currency signs, spacing) for the
// field rules.
#pragma once

#include <string>
#include <string_view>

#include "page/page.h"

namespace fapiao {

// What a page without any characters reads as.
inline constexpr std::string_view kImagePageText = "pdf中提取字符失败，估计是pdf中是一张图片";

// The fixed sequence of replacements that makes colons, parentheses, currency
// signs, asterisks and spacing uniform.
std::string normalise_page_text(std::string_view raw);

// Text of the page (tolerances 3 and 3), normalised; kImagePageText when the
// page has no characters.
std::string page_text(const page::Page& page);

}  // namespace fapiao
