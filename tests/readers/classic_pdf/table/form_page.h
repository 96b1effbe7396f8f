// Hand-built pages with the ruling of a classic electronic invoice form, laid
// out like the real ones (A5-like page, coordinates in points, y upwards).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "page/page.h"

namespace fapiao::testing {

struct Segment {
  double x0, y0, x1, y1;
};

// The form's ruling: outer frame, the four horizontal rules and the vertical
// rules of the buyer, goods, total and seller blocks.
inline std::vector<Segment> form_segments() {
  std::vector<Segment> s;
  for (double y : {310.0, 250.0, 125.0, 101.0, 46.0}) s.push_back({23, y, 592, y});
  for (double x : {23.0, 592.0}) s.push_back({x, 46, x, 310});
  for (double x : {42.0, 349.0, 363.0}) s.push_back({x, 250, x, 310});  // buyer, security zone
  s.push_back({176, 101, 176, 250});                                    // item | specification
  for (double x : {219.0, 254.0, 320.0, 391.0, 480.0, 504.0}) s.push_back({x, 125, x, 250});
  for (double x : {45.0, 347.0, 362.0}) s.push_back({x, 46, x, 101});  // seller, note
  return s;
}

inline page::Object segment_object(const Segment& s, page::ObjectType type,
                                   std::vector<std::pair<double, double>> pts,
                                   page::Color fill = {}, page::Color stroke = 0.0) {
  page::Object o;
  o.object_type = type;
  o.x0 = s.x0;
  o.y0 = s.y0;
  o.x1 = s.x1;
  o.y1 = s.y1;
  o.width = s.x1 - s.x0;
  o.height = s.y1 - s.y0;
  o.pts = std::move(pts);
  o.non_stroking_color = std::move(fill);
  o.stroking_color = std::move(stroke);
  return o;
}

// A straight segment as the PDF layer reports a drawn line.
inline page::Object line(const Segment& s, page::Color fill = {}, page::Color stroke = 0.0) {
  return segment_object(s, page::ObjectType::line, {{s.x0, s.y0}, {s.x1, s.y1}}, std::move(fill),
                        std::move(stroke));
}

// The same segment drawn as a three-vertex path, its middle vertex inside the box.
inline page::Object curve(const Segment& s, page::Color fill = {}, page::Color stroke = 0.0) {
  const std::pair<double, double> mid{(s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2};
  return segment_object(s, page::ObjectType::curve, {{s.x0, s.y0}, mid, {s.x1, s.y1}},
                        std::move(fill), std::move(stroke));
}

inline page::Object annot(const Segment& s) {
  page::Object o = segment_object(s, page::ObjectType::annot, {});
  o.subtype = "Link";
  return o;
}

inline page::Page form_page_with_lines() {
  page::Page page;
  page.width = 609.44;
  page.height = 394.01;
  for (const Segment& s : form_segments()) page.edges.push_back(line(s));
  page.lines = page.edges;
  return page;
}

inline page::Char ch(std::string text, double x0, double y0) {
  page::Char c;
  c.text = std::move(text);
  c.x0 = x0;
  c.y0 = y0;
  c.x1 = x0 + 9;
  c.y1 = y0 + 9;
  c.size = 9;
  return c;
}

// Puts each UTF-8 character of `text` on the page: 9 points wide for CJK,
// 4.5 for ASCII, as in the 9-point fonts of the real forms.
inline void put_text(page::Page& page, const std::string& text, double x0, double y0) {
  std::size_t i = 0;
  double x = x0;
  while (i < text.size()) {
    std::size_t len = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0)
      len = 4;
    else if (lead >= 0xE0)
      len = 3;
    else if (lead >= 0xC0)
      len = 2;
    page.chars.push_back(ch(text.substr(i, len), x, y0));
    x += len == 1 ? 4.5 : 9;
    i += len;
  }
}

}  // namespace fapiao::testing
