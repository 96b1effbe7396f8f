// What the printed ticket shows: its text and the fields read from it.
#pragma once

#include <string>
#include <string_view>

#include "page/page.h"
#include "platform/xml.h"
#include "readers/railway/ticket.h"

namespace fapiao::railway {

// The page's title: the characters of the page's largest size that form its
// topmost line, spaces removed and ASCII parentheses made full-width. The
// seal's small characters, which cross the title, are not part of it.
std::string pdf_title(const page::Page& page);

// The page's characters as lines, top to bottom: a character joins a line
// when its vertical centre lies within 3 points of the previous character's,
// so a larger amount and its smaller label stay on one line; within a line
// by x, one space where the gap exceeds 3 points.
std::string pdf_text(const page::Page& page);

// An OFD page's texts (every ofd:TextCode, in content order), one per line.
std::string ofd_text(const xml::Document& page);

// The title in an OFD page's texts (the railway or the air title), or empty.
std::string ofd_title(const xml::Document& page);

// The fields a page's text shows, by their printed labels and forms. What is
// not found stays empty. The title is not read here.
Ticket read_page_text(std::string_view text);

}  // namespace fapiao::railway
