// The text of a table cell: the page's characters inside a rectangle, read as
// lines from the top down.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "page/page.h"
#include "readers/classic_pdf/table/geometry.h"

namespace fapiao {

// A closed rectangle from its lower-left corner p1 to its upper-right corner
// p2. Corners are taken as given: a p1 right of or above p2 holds nothing.
struct Range {
  Point p1;
  Point p2;
  bool contains(const Point& p) const {
    return p1.x <= p.x && p.x <= p2.x && p1.y <= p.y && p.y <= p2.y;
  }
};

// Line key (the y0 of the character that started the line) -> the line's
// text, highest line first.
using LineTextMap = std::map<double, std::string, std::greater<>>;

// The page's characters whose lower-left corner (x0, y0) lies in `r`, in the
// page's order.
std::vector<page::Char> chars_in_range(const page::Page& page, const Range& r);

// Groups characters into lines: each joins the first line (in order of
// making) whose key lies less than 3 from its y0, else starts a new one (a
// character without a position belongs to no line). Each line reads by x0
// (stable for equal x0).
LineTextMap lines_of_chars(const std::vector<page::Char>& chars);

}  // namespace fapiao
