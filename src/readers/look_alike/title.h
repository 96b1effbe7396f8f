// Documents that look like invoices and are not VAT invoices: fiscal
// e-receipts, road-toll receipts and their trip lists, ride-hailing and hotel
// trip lists, bank receipts. They are named by the title they print, so that
// a clerk sees what the file is instead of a list of possible causes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "page/page.h"

namespace fapiao::look_alike {

// Whether a title, white space removed, names a document of that kind: it
// holds 票据, 行程单 or 回单 and never 发票 (an air itinerary's title holds
// 行程单 and is an invoice's).
bool is_look_alike_title(std::string_view title);

// The printed title of a look-alike document: a line of the upper half of
// the page, set larger than the page's body text (or the largest text of a
// page that prints little else), whose run of the title's size reads as
// such a title. Text in a smaller size (a note, a remark, a
// label beside the title) never counts. No value on any other page.
std::optional<std::string> find_title(const page::Page& page);

// The row's title for such a document.
std::string failure_title(std::string_view title);

}  // namespace fapiao::look_alike
