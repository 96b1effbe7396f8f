/*
 * Converts a page to and from text, one line at a time. Decoding splits each line, checks its
 * numbers and changes the page only once the whole line is accepted, so a bad line leaves the page
 * as it was. Encoding writes the page size first, then the crop box if needed, the glyphs and the
 * object collections. Both directions rely on the same field order, so a change to one needs the
 * matching change in the other.
 */
#include "page_codec.h"

#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "util/numbers.h"
#include "util/text.h"

namespace fapiao::fuzz {
namespace {

// The whole field must be consumed, so "12pt" and an empty field are rejected. std::from_chars
// also accepts "inf" and "nan", so a decoded coordinate need not be finite.
std::optional<double> number(std::string_view s) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Splits at single spaces, at most `max_fields` fields; the last field keeps
// the rest of the line.
std::vector<std::string_view> fields(std::string_view line, std::size_t max_fields) {
  std::vector<std::string_view> out;
  // Stops one short of the limit to leave room for the remainder: with a limit of 3, "a b c d"
  // gives "a", "b" and "c d". Even an empty line yields one field, which is why decode_line may
  // read f[0] unchecked.
  while (out.size() + 1 < max_fields) {
    auto sp = line.find(' ');
    if (sp == std::string_view::npos) break;
    out.push_back(line.substr(0, sp));
    line.remove_prefix(sp + 1);
  }
  out.push_back(line);
  return out;
}

std::optional<page::Color> color(std::string_view s) {
  if (s == "-") return page::Color{};
  if (s.find(',') == std::string_view::npos) {
    auto v = number(s);
    if (!v) return std::nullopt;
    return page::Color{*v};
  }
  std::vector<double> parts;
  for (auto part : split(s, ",")) {
    auto v = number(part);
    if (!v) return std::nullopt;
    parts.push_back(*v);
  }
  return page::Color{parts};
}

// An empty list is a valid result for "-"; nullopt means a malformed pair and makes the caller
// drop the whole object.
std::optional<std::vector<std::pair<double, double>>> points(std::string_view s) {
  std::vector<std::pair<double, double>> out;
  if (s == "-") return out;
  for (auto pair : split(s, ";")) {
    auto xy = split(pair, ",");
    if (xy.size() != 2) return std::nullopt;
    auto x = number(xy[0]), y = number(xy[1]);
    if (!x || !y) return std::nullopt;
    out.emplace_back(*x, *y);
  }
  return out;
}

std::vector<page::Object>* collection(page::Page& page, std::string_view name) {
  if (name == "lines") return &page.lines;
  if (name == "rects") return &page.rects;
  if (name == "curves") return &page.curves;
  if (name == "edges") return &page.edges;
  if (name == "annots") return &page.annots;
  return nullptr;
}

void decode_line(std::string_view line, page::Page& page) {
  auto f = fields(line, 11);
  if (f[0] == "page" && f.size() == 3) {
    auto w = number(f[1]), h = number(f[2]);
    if (w && h) page.width = *w, page.height = *h;
    return;
  }
  if (f[0] == "crop" && f.size() == 5) {
    std::array<double, 4> box{};
    for (int i = 0; i < 4; ++i) {
      auto v = number(f[i + 1]);
      if (!v) return;
      box[static_cast<std::size_t>(i)] = *v;
    }
    page.cropbox = box;
    return;
  }
  if (f[0] == "char" || f[0] == "tchar") {
    const bool upright = f[0] == "char";
    // Split again with the smaller limit, because the first split would have cut glyph text
    // containing spaces into several fields.
    f = fields(line, 8);
    if (f.size() != 8) return;
    page::Char c;
    c.upright = upright;
    double* slots[] = {&c.x0, &c.y0, &c.x1, &c.y1, &c.size};
    for (int i = 0; i < 5; ++i) {
      auto v = number(f[i + 1]);
      if (!v) return;
      *slots[i] = *v;
    }
    // Each glyph appends its own font entry, even for a repeated name, so its index is simply the
    // last one. This comes after the number checks so that a rejected line leaves no stray entry.
    page.char_fonts.emplace_back(f[6]);
    c.font = static_cast<int>(page.char_fonts.size() - 1);
    c.text = f[7];
    page.chars.push_back(std::move(c));
    return;
  }
  auto* target = collection(page, f[0]);
  if (!target || f.size() != 11) return;
  page::Object o;
  const auto type = page::object_type_named(f[1]);
  if (!type) return;
  o.object_type = *type;
  double* slots[] = {&o.x0, &o.y0, &o.x1, &o.y1, &o.width, &o.height};
  for (int i = 0; i < 6; ++i) {
    auto v = number(f[i + 2]);
    if (!v) return;
    *slots[i] = *v;
  }
  auto fill = color(f[8]), stroke = color(f[9]);
  auto pts = points(f[10]);
  if (!fill || !stroke || !pts) return;
  o.non_stroking_color = *fill;
  o.stroking_color = *stroke;
  o.pts = *pts;
  target->push_back(std::move(o));
}

std::string color_text(const page::Color& c) {
  if (std::holds_alternative<double>(c)) return format_double(std::get<double>(c));
  if (auto* v = std::get_if<std::vector<double>>(&c)) {
    // An empty sequence is written like no colour, so the two read back alike.
    if (v->empty()) return "-";
    std::string out;
    for (double d : *v) out += (out.empty() ? "" : ",") + format_double(d);
    // A single component would read back as a number, not a sequence.
    return v->size() == 1 ? out + "," + out : out;
  }
  return "-";
}

// Keeps a name to exactly one field, since a space would shift the fields after it. The change is
// one-way: "Sim Sun" reads back as "Sim_Sun".
std::string no_spaces(std::string_view s, std::string_view empty) {
  std::string out = s.empty() ? std::string(empty) : std::string(s);
  for (char& ch : out)
    if (ch == ' ' || ch == '\n' || ch == '\r') ch = '_';
  return out;
}

}  // namespace

page::Page decode_page(std::string_view text) {
  page::Page page;
  for (auto line : split(text, "\n")) decode_line(line, page);
  return page;
}

std::string encode_page(const page::Page& page) {
  std::string out = "page " + format_double(page.width) + " " + format_double(page.height) + "\n";
  const std::array<double, 4> whole{0, 0, page.width, page.height};
  // A box that equals the page or is all zeros is left out, and decoding then keeps the page's
  // default crop box.
  if (page.cropbox != whole && page.cropbox != std::array<double, 4>{}) {
    out += "crop";
    for (double v : page.cropbox) out += " " + format_double(v);
    out += "\n";
  }
  for (const auto& c : page.chars) {
    // Line breaks in the text would end the record early; spaces may stay because the text is the
    // last field.
    std::string text = c.text;
    for (char& ch : text)
      if (ch == '\n' || ch == '\r') ch = ' ';
    out += (c.upright ? "char " : "tchar ") + format_double(c.x0) + " " + format_double(c.y0) +
           " " + format_double(c.x1) + " " + format_double(c.y1) + " " + format_double(c.size) +
           " " +
           no_spaces(c.font >= 0 ? page.char_fonts[static_cast<std::size_t>(c.font)] : "", "-") +
           " " + text + "\n";
  }
  auto objects = [&](std::string_view name, const std::vector<page::Object>& list) {
    for (const auto& o : list) {
      std::string pts;
      for (auto [x, y] : o.pts)
        pts += (pts.empty() ? "" : ";") + format_double(x) + "," + format_double(y);
      out += std::string(name) + " " + std::string(page::object_type_name(o.object_type)) + " " +
             format_double(o.x0) + " " + format_double(o.y0) + " " + format_double(o.x1) + " " +
             format_double(o.y1) + " " + format_double(o.width) + " " + format_double(o.height) +
             " " + color_text(o.non_stroking_color) + " " + color_text(o.stroking_color) + " " +
             (pts.empty() ? "-" : pts) + "\n";
    }
  };
  objects("lines", page.lines);
  objects("rects", page.rects);
  objects("curves", page.curves);
  objects("edges", page.edges);
  objects("annots", page.annots);
  return out;
}

}  // namespace fapiao::fuzz
