#include "readers/ofd_layout/content.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <tuple>

#include "util/text.h"

namespace fapiao::ofd_layout {

namespace {

// Reads the numbers of a white-space separated list; no value when a token
// is not a finite number.
std::optional<std::vector<double>> parse_numbers(std::string_view text, std::size_t limit) {
  std::vector<double> out;
  std::size_t i = 0;
  while (out.size() < limit) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == ','))
      ++i;
    if (i == text.size()) break;
    double value = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    out.push_back(value);
    i = static_cast<std::size_t>(end - text.data());
  }
  return out;
}

// The tokens of a list separated by spaces, tabs and line feeds, taken one
// at a time: a hostile list of millions is read only as far as a budget goes.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}
  std::optional<std::string_view> next() {
    const auto first = text_.find_first_not_of(kSeparators, pos_);
    if (first == std::string_view::npos) {
      pos_ = text_.size();
      return std::nullopt;
    }
    const auto last = std::min(text_.find_first_of(kSeparators, first), text_.size());
    pos_ = last;
    return text_.substr(first, last - first);
  }

 private:
  static constexpr std::string_view kSeparators = " \t\n";
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::optional<double> one_number(std::string_view token) {
  auto v = parse_numbers(token, 2);
  if (!v || v->size() != 1) return std::nullopt;
  return v->front();
}

// The first `count` code points of `utf8` (all of it when shorter).
std::u32string first_code_points(std::string_view utf8, std::size_t count) {
  std::size_t leads = 0, cut = 0;
  for (; cut < utf8.size(); ++cut)
    if ((static_cast<unsigned char>(utf8[cut]) & 0xC0) != 0x80 && leads++ == count) break;
  std::u32string cps = to_u32(utf8.substr(0, cut));
  if (cps.size() > count) cps.resize(count);
  return cps;
}

std::optional<double> number_attribute(const xml::Document& doc, xml::NodeId node,
                                       std::string_view name) {
  auto value = doc.attribute(node, name);
  if (!value) return std::nullopt;
  auto numbers = parse_numbers(*value, 2);
  if (!numbers || numbers->size() != 1) return std::nullopt;
  return numbers->front();
}

bool flag_attribute(const xml::Document& doc, xml::NodeId node, std::string_view name,
                    bool fallback) {
  auto value = doc.attribute(node, name);
  if (!value) return fallback;
  if (*value == "true" || *value == "1") return true;
  if (*value == "false" || *value == "0") return false;
  return fallback;
}

// Object space -> page: the CTM, then the boundary's origin.
struct Placement {
  Box boundary;
  Matrix ctm;
  std::pair<double, double> map(double x, double y) const {
    return {boundary.x + ctm.a * x + ctm.c * y + ctm.e, boundary.y + ctm.b * x + ctm.d * y + ctm.f};
  }
};

Placement placement_of(const xml::Document& doc, xml::NodeId node) {
  Placement p;
  if (auto text = doc.attribute(node, "Boundary"))
    if (auto box = parse_box(*text)) p.boundary = *box;
  if (auto text = doc.attribute(node, "CTM"))
    if (auto m = parse_matrix(*text)) p.ctm = *m;
  return p;
}

// The advance of a glyph whose font metrics we do not have: a full em for
// CJK and other wide characters, half an em below U+2E80.
double nominal_advance(char32_t cp, double size) { return cp < 0x2E80 ? size / 2 : size; }

void add_glyphs(const xml::Document& doc, xml::NodeId object, double size, const Placement& place,
                TextObject& out, std::size_t& budget) {
  double pen_x = 0, pen_y = 0;
  for (xml::NodeId code : doc.find_all_local(object, "TextCode")) {
    const std::string text = doc.text_below(code);
    out.text += text;
    if (auto x = number_attribute(doc, code, "X")) pen_x = *x;
    if (auto y = number_attribute(doc, code, "Y")) pen_y = *y;
    if (budget == 0) continue;
    const std::u32string cps = first_code_points(text, budget);
    if (cps.empty()) continue;
    const std::size_t n = cps.size();
    budget -= n;
    const auto dx = parse_deltas(doc.attribute(code, "DeltaX").value_or(""), n - 1);
    const auto dy = parse_deltas(doc.attribute(code, "DeltaY").value_or(""), n - 1);
    // Object-space positions of every glyph and of the pen after the last.
    std::vector<std::pair<double, double>> at(n + 1);
    at[0] = {pen_x, pen_y};
    for (std::size_t i = 0; i + 1 <= n; ++i) {
      const double step_x = i < dx.size() ? dx[i] : nominal_advance(cps[i], size);
      const double step_y = i < dy.size() ? dy[i] : 0;
      at[i + 1] = {at[i].first + step_x, at[i].second + step_y};
    }
    for (std::size_t i = 0; i < n; ++i) {
      const auto [x, y] = at[i];
      // The next glyph on the same baseline ends this one's advance; the
      // last glyph, or one followed by a jump back or to another line, ends
      // where its nominal width does.
      double end_x = x + nominal_advance(cps[i], size);
      if (i + 1 < n && at[i + 1].second == y && at[i + 1].first > x) end_x = at[i + 1].first;
      Glyph glyph;
      append_utf8(glyph.text, cps[i]);
      std::tie(glyph.x, glyph.baseline) = place.map(x, y);
      glyph.x1 = place.map(end_x, y).first;
      out.glyphs.push_back(std::move(glyph));
    }
    pen_x = at[n].first;
    pen_y = at[n].second;
  }
}

std::optional<xml::NodeId> child_named(const xml::Document& doc, xml::NodeId parent,
                                       std::string_view local) {
  for (xml::NodeId child : doc.child_elements(parent))
    if (xml::local_name(doc.node(child).name) == local) return child;
  return std::nullopt;
}

// How an object's fill or stroke colour shows: a colour element's Value in
// the object's colour space (gray, RGB or CMYK, 0-255) and its Alpha.
struct Colour {
  bool transparent = false;
  bool white = false;
};

Colour colour_of(const xml::Document& doc, xml::NodeId object, std::string_view element) {
  Colour colour;
  const auto node = child_named(doc, object, element);
  if (!node) return colour;  // black, opaque
  if (auto alpha = number_attribute(doc, *node, "Alpha")) colour.transparent = *alpha <= 0;
  const auto value = doc.attribute(*node, "Value");
  if (!value) return colour;
  const auto v = parse_numbers(*value, 5);
  if (!v || v->empty()) return colour;
  const auto all = [&](auto pred) { return std::all_of(v->begin(), v->end(), pred); };
  if (v->size() == 4)
    colour.white = all([](double c) { return c <= 0; });
  else
    colour.white = all([](double c) { return c >= 255; });
  return colour;
}

// Whether a text object is drawn, and only in white: Fill (by default) and
// Stroke, the object's Alpha and its colours.
void read_paint(const xml::Document& doc, xml::NodeId node, TextObject& out) {
  const bool fill = flag_attribute(doc, node, "Fill", true);
  const bool stroke = flag_attribute(doc, node, "Stroke", false);
  const auto alpha = number_attribute(doc, node, "Alpha");
  const Colour fill_colour = colour_of(doc, node, "FillColor");
  const Colour stroke_colour = colour_of(doc, node, "StrokeColor");
  const bool filled = fill && !fill_colour.transparent;
  const bool stroked = stroke && !stroke_colour.transparent;
  out.painted = (filled || stroked) && !(alpha && *alpha <= 0);
  out.white = out.painted && (!filled || fill_colour.white) && (!stroked || stroke_colour.white);
}

TextObject read_text_object(const xml::Document& doc, xml::NodeId node, std::size_t& budget) {
  TextObject out;
  read_paint(doc, node, out);
  out.id = std::string(doc.attribute(node, "ID").value_or(""));
  const Placement place = placement_of(doc, node);
  const Matrix& m = place.ctm;
  out.upright = m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
  const auto size = number_attribute(doc, node, "Size");
  if (!size || *size <= 0) {
    // No size: the text still counts (tags name it), its glyphs are not placed.
    for (xml::NodeId code : doc.find_all_local(node, "TextCode")) out.text += doc.text_below(code);
    return out;
  }
  out.size = *size * std::hypot(m.c, m.d);
  add_glyphs(doc, node, *size, place, out, budget);
  return out;
}

// AbbreviatedData: M x y, L x y, Q x1 y1 x2 y2, B x1 y1 x2 y2 x3 y3,
// A rx ry angle large sweep x y, C (close). An arc keeps only its end point
// and is marked as a curve; an unknown command ends the path.
std::vector<PathCommand> read_path_data(std::string_view data, const Placement& place,
                                        std::size_t& budget) {
  std::vector<PathCommand> out;
  Tokens tokens(data);
  std::pair<double, double> current{0, 0};
  auto take = [&](std::size_t count) -> std::optional<std::vector<double>> {
    std::vector<double> values;
    for (std::size_t k = 0; k < count; ++k) {
      const auto token = tokens.next();
      if (!token) return std::nullopt;
      const auto v = one_number(*token);
      if (!v) return std::nullopt;
      values.push_back(*v);
    }
    return values;
  };
  while (budget > 0) {
    const auto token = tokens.next();
    if (!token) break;
    const std::string_view op = *token;
    PathCommand cmd;
    std::optional<std::vector<double>> v;
    if (op == "M" || op == "S") {
      cmd.op = 'm';
      v = take(2);
    } else if (op == "L") {
      cmd.op = 'l';
      v = take(2);
    } else if (op == "B") {
      cmd.op = 'c';
      v = take(6);
    } else if (op == "Q") {
      cmd.op = 'c';
      v = take(4);
      if (v) v->insert(v->begin(), {current.first, current.second});
    } else if (op == "A") {
      cmd.op = 'c';
      v = take(7);
      if (v) *v = {current.first, current.second, (*v)[5], (*v)[6], (*v)[5], (*v)[6]};
    } else if (op == "C") {
      cmd.op = 'h';
      out.push_back(cmd);
      --budget;  // a close has no point but is an entry all the same
      continue;
    } else {
      break;
    }
    if (!v) break;
    for (std::size_t k = 0; k + 1 < v->size(); k += 2)
      cmd.pts.push_back(place.map((*v)[k], (*v)[k + 1]));
    current = {(*v)[v->size() - 2], (*v)[v->size() - 1]};
    budget -= std::min(budget, cmd.pts.size());
    out.push_back(std::move(cmd));
  }
  return out;
}

// The path data of a path object itself: its AbbreviatedData child, not the
// path of one of its clip areas.
struct Bounds {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  void add(std::pair<double, double> p) {
    x0 = std::min(x0, p.first);
    y0 = std::min(y0, p.second);
    x1 = std::max(x1, p.first);
    y1 = std::max(y1, p.second);
  }
};

std::pair<double, double> map_point(const Matrix& m, std::pair<double, double> p) {
  return {m.a * p.first + m.c * p.second + m.e, m.b * p.first + m.d * p.second + m.f};
}

// One clip of a path object, on the page: the union of its areas' paths.
struct Clip {
  Bounds box;
  std::vector<PathCommand> commands;
};

// A path object's clips. An area's path lies in its own boundary, the area's
// CTM takes it into the object's space (and the object's CTM too when
// TransFlag says so), and the object's boundary onto the page.
std::vector<Clip> read_clips(const xml::Document& doc, xml::NodeId object, const Placement& place,
                             std::size_t& budget) {
  std::vector<Clip> out;
  const auto clips = child_named(doc, object, "Clips");
  if (!clips) return out;
  const bool with_object_ctm = flag_attribute(doc, *clips, "TransFlag", false);
  for (xml::NodeId element : doc.child_elements(*clips)) {
    std::optional<Clip> clip;
    for (xml::NodeId area : doc.child_elements(element)) {
      Matrix area_ctm;
      if (auto text = doc.attribute(area, "CTM"))
        if (auto m = parse_matrix(*text)) area_ctm = *m;
      for (xml::NodeId shape : doc.child_elements(area)) {
        const auto data = child_named(doc, shape, "AbbreviatedData");
        if (!data) continue;
        for (PathCommand cmd :
             read_path_data(doc.text_below(*data), placement_of(doc, shape), budget)) {
          for (auto& p : cmd.pts) {
            p = map_point(area_ctm, p);
            if (with_object_ctm) p = map_point(place.ctm, p);
            p = {p.first + place.boundary.x, p.second + place.boundary.y};
            if (!clip) clip = Clip{Bounds{p.first, p.second, p.first, p.second}, {}};
            clip->box.add(p);
          }
          if (clip) clip->commands.push_back(std::move(cmd));
        }
      }
    }
    if (clip) out.push_back(std::move(*clip));
  }
  return out;
}

bool inside(const Bounds& inner, const Bounds& outer) {
  constexpr double kSlack = 0.01;  // millimetres
  return inner.x0 >= outer.x0 - kSlack && inner.y0 >= outer.y0 - kSlack &&
         inner.x1 <= outer.x1 + kSlack && inner.y1 <= outer.y1 + kSlack;
}

std::optional<Bounds> extent_of(const std::vector<PathCommand>& commands) {
  std::optional<Bounds> extent;
  for (const PathCommand& cmd : commands)
    for (const auto& p : cmd.pts) {
      if (!extent) extent = Bounds{p.first, p.second, p.first, p.second};
      extent->add(p);
    }
  return extent;
}

// What of a path shows through its clips; false when nothing does. A fill
// that covers the innermost clip paints that clip's shape: some issuers paint
// each rule as a wide bar clipped to a thin line, and a stamp's ring as a
// box clipped to the ring. Otherwise every point moves into the box the clips
// leave, which for rules and bars along the axes is their visible part.
bool clip_path(const std::vector<Clip>& clips, PathObject& path) {
  const auto extent = extent_of(path.commands);
  if (!extent) return false;
  Bounds visible = clips.front().box;
  for (const Clip& clip : clips) {
    visible.x0 = std::max(visible.x0, clip.box.x0);
    visible.y0 = std::max(visible.y0, clip.box.y0);
    visible.x1 = std::min(visible.x1, clip.box.x1);
    visible.y1 = std::min(visible.y1, clip.box.y1);
  }
  if (visible.x0 > visible.x1 || visible.y0 > visible.y1 || extent->x1 < visible.x0 ||
      extent->x0 > visible.x1 || extent->y1 < visible.y0 || extent->y0 > visible.y1)
    return false;
  if (path.fill && !path.stroke) {
    for (const Clip& clip : clips) {
      bool innermost = inside(clip.box, *extent);
      for (const Clip& other : clips) innermost = innermost && inside(clip.box, other.box);
      if (innermost) {
        path.commands = clip.commands;
        return true;
      }
    }
  }
  for (PathCommand& cmd : path.commands)
    for (auto& p : cmd.pts)
      p = {std::clamp(p.first, visible.x0, visible.x1),
           std::clamp(p.second, visible.y0, visible.y1)};
  return true;
}

}  // namespace

std::optional<Box> parse_box(std::string_view text) {
  auto n = parse_numbers(text, 5);
  if (!n || n->size() != 4) return std::nullopt;
  return Box{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

std::optional<Matrix> parse_matrix(std::string_view text) {
  auto n = parse_numbers(text, 7);
  if (!n || n->size() != 6) return std::nullopt;
  return Matrix{(*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]};
}

std::vector<double> parse_deltas(std::string_view text, std::size_t limit) {
  std::vector<double> out;
  Tokens tokens(text);
  while (out.size() < limit) {
    const auto token = tokens.next();
    if (!token) break;
    if (*token == "g") {
      const auto count_token = tokens.next();
      const auto value_token = tokens.next();
      if (!count_token || !value_token) break;
      auto count = one_number(*count_token);
      auto value = one_number(*value_token);
      if (!count || !value || *count < 0 || *count != std::floor(*count)) break;
      const double room = static_cast<double>(limit - out.size());
      out.insert(out.end(), static_cast<std::size_t>(std::min(*count, room)), *value);
      continue;
    }
    auto value = one_number(*token);
    if (!value) break;
    out.push_back(*value);
  }
  return out;
}

Content read_content(const xml::Document& page) {
  LayoutBudget budget;
  return read_content(page, budget);
}

Content read_content(const xml::Document& page, LayoutBudget& budget) {
  Content out;
  if (auto area = page.find_local(page.root(), "Area"))
    if (auto box = page.find_local(*area, "PhysicalBox"))
      out.physical_box = parse_box(page.text_below(*box));
  for (xml::NodeId t : page.find_all_local(page.root(), "Template"))
    if (auto id = page.attribute(t, "TemplateID")) out.template_ids.emplace_back(*id);

  std::size_t& glyph_budget = budget.glyphs;
  std::size_t& point_budget = budget.points;
  const auto& root = page.node(page.root());
  for (xml::NodeId d = page.root() + 1; d < root.end; ++d) {
    const auto& node = page.node(d);
    if (node.kind != xml::NodeKind::Element) continue;
    const auto name = xml::local_name(node.name);
    if (name == "TextObject") {
      out.texts.push_back(read_text_object(page, d, glyph_budget));
    } else if (name == "PathObject") {
      PathObject path;
      path.stroke = flag_attribute(page, d, "Stroke", true);
      path.fill = flag_attribute(page, d, "Fill", false);
      if (!path.stroke && !path.fill) continue;
      path.white_fill = colour_of(page, d, "FillColor").white;
      const Placement place = placement_of(page, d);
      if (auto data = child_named(page, d, "AbbreviatedData"))
        path.commands = read_path_data(page.text_below(*data), place, point_budget);
      if (const auto clips = read_clips(page, d, place, point_budget);
          !clips.empty() && !clip_path(clips, path))
        continue;
      if (!path.commands.empty()) out.paths.push_back(std::move(path));
    }
  }
  return out;
}

}  // namespace fapiao::ofd_layout
