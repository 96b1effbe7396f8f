// What of a page's text a person sees. A file may carry text nobody sees on
// the printed page: drawn invisibly (a scan's text layer, or a forged amount
// laid over the printed one), in white on the white page, clipped away, or
// covered by an opaque box drawn after it. And a writer may draw its
// template two or three times over itself, so that each character lies on
// itself. A reader reads the page as printed: hidden text is dropped, a
// character drawn over itself is one character. The PDF adapter and the OFD
// layout both apply these rules as they make a page.
#pragma once

#include <cstddef>
#include <vector>

#include "page/page.h"

namespace fapiao::page {

// How a character was drawn, as far as seeing it goes.
enum class Ink : unsigned char {
  shown,      // in a colour that shows on white
  white,      // in white: seen only over something painted before it
  invisible,  // not painted at all (invisible text, or fully transparent)
  clipped,    // painted outside the clip in force, so not on the page
};

// A filled area painted on the page, and how many of the page's characters
// (in content order) were drawn before it.
struct PaintedArea {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::size_t after_chars = 0;
  // Painted in a colour other than white (or an image): white text drawn
  // over it later shows.
  bool backdrop = false;
  // An opaque rectangle: text it wholly covers, drawn before it, is hidden.
  bool cover = false;
};

// What the page's maker saw while drawing, beside the characters.
struct Inking {
  std::vector<Ink> inks;  // one per character of the page, in content order
  std::vector<PaintedArea> areas;
  // An image covering most of the page was painted (a scanned page).
  bool page_image = false;
};

// Drops the characters nobody sees from `page.chars` (counted in
// `page.hidden_chars`). Where every character is hidden and all of the
// page's text is an invisible layer over a page image (a searchable scan),
// that layer is kept instead and `page.text_from_scan_layer` is set.
void keep_seen_chars(Page& page, const Inking& inking);

// Where a character lies on one drawn before it (the same text, nearly the
// same box and size), it is dropped: a template drawn over itself reads once.
// White space is left as it is.
// Returns how many were dropped.
std::size_t merge_overdrawn_chars(Page& page);

// Both, in that order: what the page's maker calls once the page is drawn.
void settle_text(Page& page, const Inking& inking);

}  // namespace fapiao::page
