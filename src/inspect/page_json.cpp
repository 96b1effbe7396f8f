#include "inspect/page_json.h"

#include "inspect/json_writer.h"

namespace fapiao::inspect {

namespace {

std::string color_json(const pdf::Color& c) {
  if (const double* gray = std::get_if<double>(&c)) return json_number(*gray);
  if (const auto* list = std::get_if<std::vector<double>>(&c)) {
    std::string out = "[";
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (i > 0) out += ", ";
      out += json_number((*list)[i]);
    }
    return out + "]";
  }
  return "null";
}

std::string box_json(double x0, double y0, double x1, double y1) {
  return "\"x0\": " + json_number(x0) + ", \"y0\": " + json_number(y0) +
         ", \"x1\": " + json_number(x1) + ", \"y1\": " + json_number(y1);
}

std::string shape_json(const pdf::Object& o) {
  std::string out = "{" + box_json(o.x0, o.y0, o.x1, o.y1) +
                    ", \"width\": " + json_number(o.width) +
                    ", \"height\": " + json_number(o.height) + ", \"pts\": [";
  for (std::size_t i = 0; i < o.pts.size(); ++i) {
    if (i > 0) out += ", ";
    out += "[" + json_number(o.pts[i].first) + ", " + json_number(o.pts[i].second) + "]";
  }
  out += "], \"stroke\": ";
  out += o.stroke ? "true" : "false";
  out += ", \"fill\": ";
  out += o.fill ? "true" : "false";
  out += ", \"stroking_color\": " + color_json(o.stroking_color) +
         ", \"non_stroking_color\": " + color_json(o.non_stroking_color) +
         ", \"object_type\": " + json_string(o.object_type) + "}";
  return out;
}

template <typename T, typename F>
std::string list_json(const std::vector<T>& items, F&& one) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += i > 0 ? ",\n" : "\n";
    out += one(items[i]);
  }
  return out + "]";
}

}  // namespace

std::string page_to_json(const pdf::Page& page) {
  std::string out = "{\"page\": {\"mediabox\": [";
  for (std::size_t i = 0; i < page.mediabox.size(); ++i) {
    if (i > 0) out += ", ";
    out += json_number(page.mediabox[i]);
  }
  out += "], \"rotate\": " + std::to_string(page.rotate) +
         ", \"width\": " + json_number(page.width) + ", \"height\": " + json_number(page.height) +
         "},\n\"chars\": ";
  out += list_json(page.chars, [](const pdf::Char& c) {
    return "{\"text\": " + json_string(c.text) + ", " + box_json(c.x0, c.y0, c.x1, c.y1) +
           ", \"size\": " + json_number(c.size) + ", \"font\": " + json_string(c.font) +
           ", \"fill\": " + color_json(c.non_stroking_color) + "}";
  });
  out += ",\n\"lines\": " + list_json(page.lines, shape_json);
  out += ",\n\"rects\": " + list_json(page.rects, shape_json);
  out += ",\n\"curves\": " + list_json(page.curves, shape_json);
  out += ",\n\"edges\": " + list_json(page.edges, [](const pdf::Object& e) {
    return "{" + box_json(e.x0, e.y0, e.x1, e.y1) + ", \"kind\": " + json_string(e.object_type) +
           "}";
  });
  out += ",\n\"annots\": " + list_json(page.annots, [](const pdf::Object& a) {
    return "{\"subtype\": " + json_string(a.subtype) + ", \"rect\": [" + json_number(a.x0) +
           ", " + json_number(a.y0) + ", " + json_number(a.x1) + ", " + json_number(a.y1) + "]}";
  });
  out += "}\n";
  return out;
}

}  // namespace fapiao::inspect
