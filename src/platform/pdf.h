// The PDF layer: the first page of a PDF file as plain values.
//
// Coordinates are PDF user space in points, origin at the lower-left corner
// of the page, y upwards. Every coordinate is the double read from the
// shortest decimal text of the engine's single-precision value.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace fapiao::pdf {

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

// A file embedded in the document (its EmbeddedFiles name tree), read while
// the document is open. Only small files are kept, so that a hostile or
// merely large attachment costs neither memory nor the run: at most
// kMaxEmbeddedFiles files, each at most kMaxEmbeddedFileSize bytes once
// decoded and all together at most kMaxEmbeddedTotal; a file beyond a cap,
// or one whose stream cannot be decoded, is listed without bytes.
struct EmbeddedFile {
  std::string name;      // the file specification's name (UF, else F), UTF-8
  std::string bytes;     // the decoded contents
  bool skipped = false;  // true when the bytes were not kept (see above)
};
inline constexpr std::size_t kMaxEmbeddedFiles = 64;
inline constexpr std::size_t kMaxEmbeddedFileSize = std::size_t{4} << 20;  // 4 MiB
inline constexpr std::size_t kMaxEmbeddedTotal = std::size_t{16} << 20;    // 16 MiB

struct Page {
  double width = 0, height = 0;      // of the media box (as displayed)
  std::array<double, 4> mediabox{};  // as the file gives it
  int rotate = 0;                    // 0, 90, 180 or 270
  // The visible part of the page (the crop box within the media box), in the
  // coordinates of the page's objects: x0, y0, x1, y1. All zero when unknown.
  std::array<double, 4> cropbox{};
  std::vector<Char> chars;
  std::vector<std::string> char_fonts;
  std::vector<Color> char_fills;
  std::vector<Object> lines;   // two-point sub-paths
  std::vector<Object> rects;   // axis-aligned rectangles
  std::vector<Object> curves;  // every other painted sub-path
  std::vector<Object> edges;   // every line, and the four sides of every rect
  std::vector<Object> annots;
  // Of the whole document, not of the page: gathered while it was open.
  std::vector<EmbeddedFile> embedded_files;
};

// Opens `path` with the empty password, interprets its first page and closes
// it again. Throws StopError (naming the file) when the file cannot be opened
// or repaired, needs a password, or has no page; when it is no regular file
// or larger than 64 MiB (it is read whole first); and when opening,
// repairing and interpreting the page take longer than the page's budget.
Page load_first_page(const std::string& path);
// The same for a file held in memory; `name` is used in error messages.
Page load_first_page_from_memory(std::string_view bytes, const std::string& name);

// Frees the PDF engine the calling thread read with (a MuPDF context with its
// fonts, a few MB). A thread that read files calls it before it ends; the
// next file it reads would get a fresh engine.
void end_reading_thread();

// Pages 2, 3, ... of a file, at most `max` of them, as far as the file has
// them and they can be loaded (a page that cannot be loaded ends the list).
// The file is opened again: only a reader that needs more than the first page
// (a goods list continued on list pages) asks for them. The limits of one page
// hold for each.
std::vector<Page> load_later_pages(const std::string& path, int max);
std::vector<Page> load_later_pages_from_memory(std::string_view bytes, const std::string& name,
                                               int max);

// Text of a page with the given tolerances: characters grouped into lines by
// the tops of their boxes (sorted top-down, a new line when a top lies more
// than y_tolerance below the previous one), each line by x0, one space where
// the gap to the previous character's right edge exceeds x_tolerance, lines
// joined by single line feeds. No characters gives no value.
std::optional<std::string> extract_text(const std::vector<Char>& chars, double x_tolerance = 3,
                                        double y_tolerance = 3);

}  // namespace fapiao::pdf
