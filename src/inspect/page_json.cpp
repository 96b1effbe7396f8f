/*
 * Writes a page as one JSON object: the page's geometry, the hidden-text figures where there are
 * any, six lists of page objects, and the QR code if one was found. The small helpers append bare
 * fragments and leave the separators to their caller, while put_list starts with its own comma and
 * so must follow a member already written. Texts go through json_string for escaping and numbers
 * through json_number, which keeps the output valid for non-finite values.
 */
#include "inspect/page_json.h"

#include "util/json.h"

namespace fapiao::inspect {

namespace {

// Everything appends to one string: simple, and it keeps clear of a false
// -Wrestrict warning that GCC 12 gives for "literal" + temporary string.
void put_color(std::string& out, const page::Color& c) {
  // A single number prints as a number and a list of components as an array, which is [] when the
  // list is empty. Any other alternative prints as null.
  if (const double* gray = std::get_if<double>(&c)) {
    out += json_number(*gray);
  } else if (const auto* list = std::get_if<std::vector<double>>(&c)) {
    out += '[';
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (i > 0) out += ", ";
      out += json_number((*list)[i]);
    }
    out += ']';
  } else {
    out += "null";
  }
}

// The key is copied without escaping, so it must be a literal that needs none.
void put_key(std::string& out, const char* key, double value) {
  out += '"';
  out += key;
  out += "\": ";
  out += json_number(value);
}

// Adds four members without braces, so the caller can put more members into the same object.
void put_box(std::string& out, double x0, double y0, double x1, double y1) {
  put_key(out, "x0", x0);
  out += ", ";
  put_key(out, "y0", y0);
  out += ", ";
  put_key(out, "x1", x1);
  out += ", ";
  put_key(out, "y1", y1);
}

void put_shape(std::string& out, const page::Object& o) {
  out += '{';
  put_box(out, o.x0, o.y0, o.x1, o.y1);
  out += ", ";
  put_key(out, "width", o.width);
  out += ", ";
  put_key(out, "height", o.height);
  out += ", \"pts\": [";
  // Each point is an array of its own, so two points give [[x, y], [x, y]] and none gives [].
  for (std::size_t i = 0; i < o.pts.size(); ++i) {
    if (i > 0) out += ", ";
    out += '[';
    out += json_number(o.pts[i].first);
    out += ", ";
    out += json_number(o.pts[i].second);
    out += ']';
  }
  out += "], \"stroke\": ";
  out += o.stroke ? "true" : "false";
  out += ", \"fill\": ";
  out += o.fill ? "true" : "false";
  out += ", \"stroking_color\": ";
  put_color(out, o.stroking_color);
  out += ", \"non_stroking_color\": ";
  put_color(out, o.non_stroking_color);
  out += ", \"object_type\": ";
  out += json_string(page::object_type_name(o.object_type));
  out += '}';
}

void put_char(std::string& out, const page::Page& page, const page::Char& c) {
  out += "{\"text\": ";
  out += json_string(c.text);
  out += ", ";
  put_box(out, c.x0, c.y0, c.x1, c.y1);
  out += ", ";
  put_key(out, "size", c.size);
  out += ", \"font\": ";
  // Font and fill are indexes into tables held by the page, so a character must be written with
  // the page it came from. A negative index means no entry: the font becomes an empty string and
  // the fill a default Color. The sign is tested before the cast, which would turn -1 into a huge
  // index.
  out += json_string(c.font >= 0 ? page.char_fonts[static_cast<std::size_t>(c.font)] : "");
  out += ", \"fill\": ";
  put_color(out, c.fill >= 0 ? page.char_fills[static_cast<std::size_t>(c.fill)] : page::Color{});
  out += '}';
}

void put_edge(std::string& out, const page::Object& e) {
  out += '{';
  put_box(out, e.x0, e.y0, e.x1, e.y1);
  out += ", \"kind\": ";
  out += json_string(page::object_type_name(e.object_type));
  out += '}';
}

void put_annot(std::string& out, const page::Object& a) {
  out += "{\"subtype\": ";
  out += json_string(a.subtype);
  out += ", \"rect\": [";
  const double r[4] = {a.x0, a.y0, a.x1, a.y1};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out += ", ";
    out += json_number(r[i]);
  }
  out += "]}";
}

// Calls put_one(out, item) for each item, on a line of its own. The separator goes before an item,
// never after it, so there is no trailing comma; an empty list still prints its key, with [].
template <typename T, typename F>
void put_list(std::string& out, const char* key, const std::vector<T>& items, F put_one) {
  out += ",\n\"";
  out += key;
  out += "\": [";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += i > 0 ? ",\n" : "\n";
    put_one(out, items[i]);
  }
  out += ']';
}

}  // namespace

std::string page_to_json(const page::Page& page) {
  // Opens two objects: the inner "page" closes after the height, the outer one at the very end, so
  // what follows the geometry is a sibling of "page".
  std::string out = "{\"page\": {\"mediabox\": [";
  for (std::size_t i = 0; i < page.mediabox.size(); ++i) {
    if (i > 0) out += ", ";
    out += json_number(page.mediabox[i]);
  }
  out += "], \"rotate\": ";
  out += std::to_string(page.rotate);
  out += ", ";
  put_key(out, "width", page.width);
  out += ", ";
  put_key(out, "height", page.height);
  out += '}';
  // Only where the page carried text nobody sees, so that other listings stay
  // as they were.
  if (page.hidden_chars > 0 || page.text_from_scan_layer) {
    out += ",\n\"hidden_chars\": ";
    out += std::to_string(page.hidden_chars);
    out += ", \"text_from_scan_layer\": ";
    out += page.text_from_scan_layer ? "true" : "false";
  }
  // put_list hands over only the string and the item, so the lambda brings in the page whose font
  // and fill tables put_char needs.
  put_list(out, "chars", page.chars,
           [&page](std::string& o, const page::Char& c) { put_char(o, page, c); });
  put_list(out, "lines", page.lines, put_shape);
  put_list(out, "rects", page.rects, put_shape);
  put_list(out, "curves", page.curves, put_shape);
  put_list(out, "edges", page.edges, put_edge);
  put_list(out, "annots", page.annots, put_annot);
  // Without a QR code the key is left out altogether rather than written as null.
  if (page.qr) {
    out += ",\n\"qr\": {\"text\": ";
    out += json_string(page.qr->text);
    out += ", \"found_in\": ";
    out += json_string(page.qr->found_in);
    out += '}';
  }
  out += "}\n";
  return out;
}

}  // namespace fapiao::inspect
