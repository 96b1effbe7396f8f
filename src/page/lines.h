// Positioned characters into text lines: the one engine every reader's line
// rule runs on. What differs between the rules is an option here.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "page/page.h"

namespace fapiao::page {

// How an item finds its line.
enum class Join {
  // Items sorted by key (stable), top first; a line goes on while each key
  // lies within the tolerance of the one before it.
  chain,
  // The same, but within the tolerance of the line's first key.
  anchored,
  // In the given order: an item joins the first line made whose key lies
  // less than the tolerance from its own, else starts a line. Lines stay in
  // the order made; an item whose key or x0 is not finite is in none.
  first_made,
};

// Which way keys run on the page: up (PDF y, the top line has the largest
// key) or down (y measured from the top).
enum class Keys { up, down };

struct LineRule {
  Join join = Join::chain;
  Keys keys = Keys::up;
  double tolerance = 3;
};

struct LineIndexes {
  double key = 0;                  // of the item that started the line
  std::vector<std::size_t> items;  // left to right (by x0, stable)
};

// Items, given by their keys and left edges, into lines. With Join::anchored
// and `reach` given, a line's tolerance is the reach of its first item.
std::vector<LineIndexes> group_lines(std::span<const double> keys, std::span<const double> x0s,
                                     const LineRule& rule, std::span<const double> reach = {});

// Which of a page's characters take part.
struct CharFilter {
  bool upright_only = false;
  // The centre of the box within the crop box (else the media box, when the
  // crop box is empty): text placed off the page is not read.
  bool inside_crop = false;
  bool finite_box = false;
  bool with_text = false;   // no glyph without code points
  bool skip_blank = false;  // no glyph of white space only (nor one without text)
};

// The page's characters the filter keeps, in content order.
std::vector<const Char*> select_chars(const Page& page, const CharFilter& filter);

// What part of a character's box keys its line.
enum class Key {
  top,     // y1: keeps a title together when a stamp's glyphs sit between its baselines
  centre,  // (y0 + y1) / 2: a taller value stays on its smaller label's line
  bottom,  // y0
};

struct CharLine {
  double key = 0;
  std::vector<const Char*> chars;  // left to right
};

// Characters into lines (keys up, as the page gives them).
std::vector<CharLine> char_lines(std::span<const Char* const> chars, Key key, Join join,
                                 double tolerance = 3);

// Where a line breaks into words: a gap wider than `width` between a
// character's right edge and the next one's left edge. The two ways of
// measuring agree but for the rounding of a gap of exactly `width`; each
// reader keeps the one its reports were made with.
struct Gap {
  enum class Measure {
    edge_plus_width,  // next.x0 > prev.x1 + width
    distance,         // next.x0 - prev.x1 > width
  };
  double width = 3;
  Measure measure = Measure::edge_plus_width;
};

// The line cut at its gaps, each run left to right.
std::vector<std::vector<const Char*>> runs_of(const CharLine& line, const Gap& gap);

// The line's text: its characters' texts joined, with one space at each gap
// when `gap` is given.
std::string line_text(const CharLine& line, const std::optional<Gap>& gap = std::nullopt);

// The text of a page's characters: every character, lines keyed by their
// tops chained within y_tolerance, one space at each gap wider than
// x_tolerance (edge_plus_width), lines joined by single line feeds. No
// characters gives no value.
std::optional<std::string> extract_text(const std::vector<Char>& chars, double x_tolerance = 3,
                                        double y_tolerance = 3);

}  // namespace fapiao::page
