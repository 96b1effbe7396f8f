// A page as plain values: its positioned characters and painted shapes. The
// PDF adapter and the OFD layout both produce it; every reader reads it.
//
// Coordinates are PDF user space in points, origin at the lower-left corner
// of the page, y upwards. A PDF page's coordinates are the doubles read from
// the shortest decimal text of the engine's single-precision values.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace fapiao::page {

// A colour as the content stream set it: nothing, a single number (gray), or
// the components of an RGB / CMYK / other colour. A gray of 1.0 is the number 1.
using Color = std::variant<std::monostate, double, std::vector<double>>;

// One glyph, in content order. `text` holds every code point the glyph maps to.
// The box runs from (x0, y0), its left and bottom edges, to (x1, y1), its right
// and top edges.
struct Char {
  std::string text;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double size = 0;  // height of the box: the font size as drawn when upright
  // Drawn without rotation or skew, the right way up (a watermark turned on
  // its side or a seal's arc of glyphs is not).
  bool upright = true;
  // The font's name and the fill colour the glyph was shown with, as indexes
  // into the page's char_fonts and char_fills (a page has few of each);
  // -1 when not known.
  int font = -1;
  int fill = -1;
};

// What an Object is: a two-point sub-path, an axis-aligned rectangle, any
// other painted sub-path, a side of a rectangle (in `edges`), an annotation.
enum class ObjectType { line, rect, curve, rect_edge, annot };

// "line", "rect", "curve", "rect_edge" or "annot".
std::string_view object_type_name(ObjectType type);
// The type with that name, if any.
std::optional<ObjectType> object_type_named(std::string_view name);

// A painted line, rectangle, curve, rectangle side or annotation.
struct Object {
  ObjectType object_type = ObjectType::line;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double width = 0, height = 0;
  std::vector<std::pair<double, double>> pts;  // empty for annotations
  Color non_stroking_color;
  Color stroking_color;
  std::string subtype;  // annotations only
  bool stroke = false;  // painted with a stroke / a fill
  bool fill = false;
};

// A file embedded in the document.
struct EmbeddedFile {
  std::string name;      // as the document names it, UTF-8
  std::string bytes;     // the decoded contents
  bool skipped = false;  // true when the bytes were not kept (too large, or undecodable)
};

// The QR code printed on a page: the text it decodes to and where it was
// found, for fapiao-inspect ("image", "inline image", "render" for a PDF;
// the image resource's name for an OFD).
struct QrCode {
  std::string text;
  std::string found_in;
};

struct Page {
  double width = 0, height = 0;      // of the media box (as displayed)
  std::array<double, 4> mediabox{};  // as the file gives it
  int rotate = 0;                    // 0, 90, 180 or 270
  // The visible part of the page (the crop box within the media box), in the
  // coordinates of the page's objects: x0, y0, x1, y1. All zero when unknown.
  std::array<double, 4> cropbox{};
  // The characters a person sees on the page (see page/seen.h).
  std::vector<Char> chars;
  // How many characters the file carries that nobody sees (invisible, white
  // on white, clipped away, covered), left out of `chars`.
  std::size_t hidden_chars = 0;
  // The page is a scan whose only text is an invisible layer over its image:
  // `chars` holds that layer, which nobody has checked against the image.
  bool text_from_scan_layer = false;
  std::vector<std::string> char_fonts;
  std::vector<Color> char_fills;
  std::vector<Object> lines;   // two-point sub-paths
  std::vector<Object> rects;   // axis-aligned rectangles
  std::vector<Object> curves;  // every other painted sub-path
  std::vector<Object> edges;   // every line, and the four sides of every rect
  std::vector<Object> annots;
  // The first QR code that decoded on the page; no value when none did (or
  // none was looked for).
  std::optional<QrCode> qr;
  // Of the whole document, not of the page: gathered while it was open.
  std::vector<EmbeddedFile> embedded_files;
};

}  // namespace fapiao::page
