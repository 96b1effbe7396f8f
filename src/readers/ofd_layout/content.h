// The objects of one OFD page or template page, as plain values in the
// page's own space: millimetres, origin at the top-left corner, y downwards.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xml.h"

namespace fapiao::ofd_layout {

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
};

// An affine map (x, y) -> (a x + c y + e, b x + d y + f).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// One glyph of a text object, placed on the page.
struct Glyph {
  std::string text;  // one code point
  double x = 0;      // left end of the glyph's advance
  double baseline = 0;
  double x1 = 0;  // where the glyph's advance ends
};

struct TextObject {
  std::string id;
  std::string text;  // the text codes joined, as written
  double size = 0;   // font size on the page (the object's Size scaled by its CTM)
  // No rotation, skew or mirroring: watermarks and seal arcs are not upright.
  bool upright = true;
  std::vector<Glyph> glyphs;
  // Drawn at all (filled or stroked, not fully transparent), and if so
  // whether only in white: a person sees it only over something painted.
  bool painted = true;
  bool white = false;
};

// A painted sub-path list of one path object, already on the page: each
// sub-path is a list of commands ('m', 'l', 'c', 'h') with their points.
struct PathCommand {
  char op = 'm';
  std::vector<std::pair<double, double>> pts;
};

struct PathObject {
  std::vector<PathCommand> commands;
  bool stroke = true;
  bool fill = false;
  bool white_fill = false;  // filled in white: no backdrop for white text
};

struct Content {
  std::optional<Box> physical_box;        // Area/PhysicalBox of the page, if given
  std::vector<std::string> template_ids;  // Template@TemplateID, in order
  std::vector<TextObject> texts;          // in content order
  std::vector<PathObject> paths;          // painted ones only, in content order
};

// How many glyphs and path points the contents read from one file may still
// place: a hostile file may hold millions, in one member or spread over many
// template and list pages. Beyond it a content's layout is cut (the same
// order as the PDF layer's page limit).
struct LayoutBudget {
  std::size_t glyphs = 1'000'000;
  std::size_t points = 1'000'000;
};

// Reads a page's content, placing glyphs and points only as far as `budget`
// goes and taking them from it. Malformed numbers or attributes leave the
// object (or the rest of its glyph offsets) out; nothing here throws.
Content read_content(const xml::Document& page, LayoutBudget& budget);
// The same with a budget of its own.
Content read_content(const xml::Document& page);

// "x y w h" (or "x1 y1 x2 y2 ..." for a matrix); no value unless every
// number reads and the count fits.
std::optional<Box> parse_box(std::string_view text);
std::optional<Matrix> parse_matrix(std::string_view text);

// DeltaX / DeltaY: the offsets between consecutive glyphs, "g k v" meaning v
// repeated k times. At most `limit` offsets are returned; unreadable input
// ends the list.
std::vector<double> parse_deltas(std::string_view text, std::size_t limit);

}  // namespace fapiao::ofd_layout
