#include <gtest/gtest.h>

#include <cmath>

#include "page/lines.h"
#include "platform/xml.h"
#include "readers/ofd_layout/content.h"
#include "readers/ofd_layout/page.h"

namespace fapiao::ofd_layout {
namespace {

constexpr double kPt = 72.0 / 25.4;

Content content(const std::string& objects, const std::string& head = "") {
  const std::string xml = "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">" + head +
                          "<ofd:Content><ofd:Layer>" + objects +
                          "</ofd:Layer></ofd:Content></ofd:Page>";
  return read_content(xml::Document::parse(xml));
}

TEST(OfdLayout, GlyphOffsetsInEveryWrittenForm) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"1.5 2.5", 5, {1.5, 2.5}},
      {"g 3 1.5875", 5, {1.5875, 1.5875, 1.5875}},
      {"1.5875 g 2 3.175 1.5875", 9, {1.5875, 3.175, 3.175, 1.5875}},
      {"g 4 1.5875 3.175 g 2 1.5875", 9, {1.5875, 1.5875, 1.5875, 1.5875, 3.175, 1.5875, 1.5875}},
      {"g 1000000000000 2", 3, {2, 2, 2}},  // never more offsets than glyphs
      {"1 2 3 4", 2, {1, 2}},
      {"1 x 3", 5, {1}},      // unreadable: the list ends there
      {"g 2", 5, {}},         // a cut repeat
      {"g -1 2 5", 5, {}},    // a negative count
      {"g 1.5 2", 5, {}},     // a count that is no whole number
      {"1 nan inf", 5, {1}},  // not finite
      {" \n 2\t3 ", 5, {2, 3}},
      {"", 5, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_deltas(c.text, c.limit), c.expected) << c.text;
}

// One budget serves every content read from a file: a file of many template
// or list pages places no more than one page could. A close ("C") has no
// point but still takes from it, so a path of closes alone ends too.
TEST(OfdLayout, TheBudgetIsSharedByEveryContentOfAFile) {
  const auto xml = xml::Document::parse(
      "<ofd:Page xmlns:ofd=\"x\"><ofd:Content><ofd:Layer>"
      "<ofd:TextObject ID=\"1\" Boundary=\"0 0 50 10\" Size=\"3\">"
      "<ofd:TextCode X=\"0\" Y=\"3\">abcdef</ofd:TextCode></ofd:TextObject>"
      "<ofd:PathObject Boundary=\"0 0 50 10\"><ofd:AbbreviatedData>M 0 0 L 1 1 C C C C L 2 2"
      "</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content></ofd:Page>");
  LayoutBudget budget{10, 9};
  const Content first = read_content(xml, budget);
  ASSERT_EQ(first.texts.size(), 1u);
  EXPECT_EQ(first.texts[0].glyphs.size(), 6u);
  EXPECT_EQ(first.texts[0].text, "abcdef");
  ASSERT_EQ(first.paths.size(), 1u);
  EXPECT_EQ(first.paths[0].commands.size(), 7u);  // 1 + 1 + 4 closes + 1
  EXPECT_EQ(budget.glyphs, 4u);
  EXPECT_EQ(budget.points, 2u);

  const Content second = read_content(xml, budget);
  ASSERT_EQ(second.texts.size(), 1u);
  EXPECT_EQ(second.texts[0].glyphs.size(), 4u);  // the rest of the budget
  EXPECT_EQ(second.texts[0].text, "abcdef");     // the text is still whole
  ASSERT_EQ(second.paths.size(), 1u);
  EXPECT_EQ(second.paths[0].commands.size(), 2u);
  EXPECT_EQ(budget.glyphs, 0u);
  EXPECT_EQ(budget.points, 0u);

  const Content third = read_content(xml, budget);
  ASSERT_EQ(third.texts.size(), 1u);
  EXPECT_TRUE(third.texts[0].glyphs.empty());
  EXPECT_TRUE(third.paths.empty());
}

TEST(OfdLayout, GlyphsArePlacedByBoundaryCtmAndOffsets) {
  // Boundary origin (10, 20); CTM scales by 2 and shifts by (1, 1); X=1, Y=3.
  const auto page = content(
      "<ofd:TextObject ID=\"7\" Boundary=\"10 20 50 10\" CTM=\"2 0 0 2 1 1\" Size=\"3\">"
      "<ofd:TextCode X=\"1\" Y=\"3\" DeltaX=\"g 2 4\">AB中</ofd:TextCode>"
      "<ofd:TextCode DeltaY=\"5\">下一</ofd:TextCode></ofd:TextObject>");
  ASSERT_EQ(page.texts.size(), 1u);
  const TextObject& t = page.texts[0];
  EXPECT_EQ(t.id, "7");
  EXPECT_EQ(t.text, "AB中下一");
  EXPECT_TRUE(t.upright);
  EXPECT_DOUBLE_EQ(t.size, 6);  // 3 scaled by 2
  ASSERT_EQ(t.glyphs.size(), 5u);
  struct Expect {
    double x, baseline, x1;
  };
  // x = 10 + 2·X + 1; baseline = 20 + 2·Y + 1; the last glyph of a code ends
  // after its nominal width (half an em below U+2E80, a full em above).
  const Expect expected[] = {{13, 27, 21},
                             {21, 27, 29},
                             {29, 27, 35},
                             // The second code goes on after the first (X = 1 + 4 + 4 + 3
                             // = 12), its second glyph 5 lower.
                             {35, 27, 41},
                             {41, 37, 47}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(t.glyphs[i].x, expected[i].x) << i;
    EXPECT_DOUBLE_EQ(t.glyphs[i].baseline, expected[i].baseline) << i;
    EXPECT_DOUBLE_EQ(t.glyphs[i].x1, expected[i].x1) << i;
  }
}

TEST(OfdLayout, TurnedSkewedOrBrokenObjectsAreMarkedOrLeftOut) {
  const auto page = content(
      "<ofd:TextObject ID=\"1\" Boundary=\"0 0 9 9\" CTM=\"0 1 -1 0 0 0\" Size=\"3\">"
      "<ofd:TextCode X=\"0\" Y=\"3\">下载次数</ofd:TextCode></ofd:TextObject>"
      "<ofd:TextObject ID=\"2\" Boundary=\"0 0 9 9\" CTM=\"1 0 0.3 1 0 0\" Size=\"3\">"
      "<ofd:TextCode X=\"0\" Y=\"3\">斜</ofd:TextCode></ofd:TextObject>"
      "<ofd:TextObject ID=\"3\" Boundary=\"0 0 9 9\" CTM=\"1 0 0 -1 0 0\" Size=\"3\">"
      "<ofd:TextCode X=\"0\" Y=\"3\">镜</ofd:TextCode></ofd:TextObject>"
      "<ofd:TextObject ID=\"4\" Boundary=\"0 0 9 9\">"
      "<ofd:TextCode X=\"0\" Y=\"3\">无字号</ofd:TextCode></ofd:TextObject>"
      "<ofd:TextObject ID=\"5\" Boundary=\"x y\" CTM=\"1 2\" Size=\"3\">"
      "<ofd:TextCode X=\"?\" Y=\"3\">坏</ofd:TextCode></ofd:TextObject>");
  ASSERT_EQ(page.texts.size(), 5u);
  EXPECT_FALSE(page.texts[0].upright);
  EXPECT_FALSE(page.texts[1].upright);
  EXPECT_FALSE(page.texts[2].upright);
  // Without a size the text still counts (tags name it), but nothing is placed.
  EXPECT_EQ(page.texts[3].text, "无字号");
  EXPECT_TRUE(page.texts[3].glyphs.empty());
  // Unreadable attributes fall back to the identity and the origin.
  ASSERT_EQ(page.texts[4].glyphs.size(), 1u);
  EXPECT_DOUBLE_EQ(page.texts[4].glyphs[0].x, 0);
  EXPECT_DOUBLE_EQ(page.texts[4].glyphs[0].baseline, 3);

  const Content area{Box{0, 0, 100, 50}, {}, page.texts, {}};
  const page::Page pdf = to_pdf_page(area, {}, *area.physical_box);
  EXPECT_EQ(pdf.chars.size(), 1u);  // not upright, or without a size: left out
}

TEST(OfdLayout, APageWithItsTemplateBecomesAPdfPageInPoints) {
  const auto tpl = content(
      "<ofd:TextObject ID=\"1\" Boundary=\"10 10 50 5\" Size=\"5\">"
      "<ofd:TextCode X=\"0\" Y=\"5\">标</ofd:TextCode></ofd:TextObject>"
      "<ofd:PathObject Boundary=\"4.5 30 201 0.4\"><ofd:AbbreviatedData>M 0 0.2 L 201 0.2"
      "</ofd:AbbreviatedData></ofd:PathObject>"
      "<ofd:PathObject Boundary=\"4.5 30 201 94\"><ofd:AbbreviatedData>M 0 0 L 201 0 L 201 94 "
      "L 0 94 C</ofd:AbbreviatedData></ofd:PathObject>"
      "<ofd:PathObject Boundary=\"0 0 9 9\" Stroke=\"false\"><ofd:AbbreviatedData>M 0 0 L 9 9"
      "</ofd:AbbreviatedData></ofd:PathObject>"
      "<ofd:PathObject Boundary=\"0 0 9 9\"><ofd:AbbreviatedData>M 0 0 B 1 1 2 2 3 3"
      "</ofd:AbbreviatedData></ofd:PathObject>",
      "<ofd:Area><ofd:PhysicalBox>0 0 210 140</ofd:PhysicalBox></ofd:Area>");
  const auto values = content(
      "<ofd:TextObject ID=\"2\" Boundary=\"20 100 50 5\" Size=\"3.175\">"
      "<ofd:TextCode X=\"0\" Y=\"3\">值</ofd:TextCode></ofd:TextObject>",
      "<ofd:Template TemplateID=\"1\"/>");
  EXPECT_EQ(values.template_ids, std::vector<std::string>{"1"});

  const Box area = page_area(values, {&tpl}, "");
  EXPECT_DOUBLE_EQ(area.w, 210);  // the template's, as the page names none
  const page::Page page = to_pdf_page(values, {&tpl}, area);
  EXPECT_NEAR(page.width, 595.28, 0.01);
  EXPECT_NEAR(page.height, 396.85, 0.01);
  ASSERT_EQ(page.chars.size(), 2u);
  EXPECT_EQ(page.chars[0].text, "标");  // the template lies beneath: first
  EXPECT_EQ(page.chars[1].text, "值");
  // Baseline 15 mm from the top, size 5 mm: top 11 mm, bottom 16 mm.
  EXPECT_NEAR(page.chars[0].x0, 10 * kPt, 1e-9);
  EXPECT_NEAR(page.chars[0].x1, 15 * kPt, 1e-9);
  EXPECT_NEAR(page.chars[0].y1, (140 - 11) * kPt, 1e-9);
  EXPECT_NEAR(page.chars[0].y0, (140 - 16) * kPt, 1e-9);
  EXPECT_NEAR(page.chars[0].size, 5 * kPt, 1e-9);
  // The unpainted path is left out; the curve is neither a line nor an edge.
  ASSERT_EQ(page.lines.size(), 1u);
  EXPECT_NEAR(page.lines[0].y0, (140 - 30.2) * kPt, 1e-9);
  ASSERT_EQ(page.rects.size(), 1u);
  EXPECT_NEAR(page.rects[0].x1, 205.5 * kPt, 1e-9);
  EXPECT_EQ(page.curves.size(), 1u);
  EXPECT_EQ(page.edges.size(), 5u);  // four sides and the line
}

TEST(OfdLayout, NumbersThatOverflowDrawNothing) {
  const auto page = content(
      "<ofd:TextObject ID=\"1\" Boundary=\"0 0 1 1\" CTM=\"1e308 0 0 1e308 0 0\" Size=\"1e308\">"
      "<ofd:TextCode X=\"1e308\" Y=\"1e308\">大</ofd:TextCode></ofd:TextObject>"
      "<ofd:TextObject ID=\"2\" Boundary=\"0 0 1 1\" Size=\"3\">"
      "<ofd:TextCode X=\"1\" Y=\"3\" DeltaX=\"1e300 1e308\">正常字</ofd:TextCode></ofd:TextObject>"
      "<ofd:PathObject Boundary=\"0 0 1 1\" CTM=\"1e308 0 0 1e308 0 0\"><ofd:AbbreviatedData>"
      "M 0 0 L 1e308 1e308</ofd:AbbreviatedData></ofd:PathObject>");
  const page::Page pdf = to_pdf_page(page, {}, Box{0, 0, 210, 140});
  for (const auto& c : pdf.chars) {
    EXPECT_TRUE(std::isfinite(c.x0) && std::isfinite(c.x1) && std::isfinite(c.y0) &&
                std::isfinite(c.y1) && std::isfinite(c.size))
        << c.text;
  }
  EXPECT_EQ(pdf.chars.size(), 1u);  // only the first glyph of the second object
  EXPECT_TRUE(pdf.lines.empty());
  (void)page::extract_text(pdf.chars);
}

std::vector<std::pair<double, double>> points_of(const PathObject& path) {
  std::vector<std::pair<double, double>> out;
  for (const PathCommand& cmd : path.commands)
    out.insert(out.end(), cmd.pts.begin(), cmd.pts.end());
  return out;
}

std::string clipped(const std::string& object_attributes, const std::string& clips,
                    const std::string& data) {
  return "<ofd:PathObject " + object_attributes + "><ofd:Clips" + clips +
         "</ofd:Clips><ofd:AbbreviatedData>" + data + "</ofd:AbbreviatedData></ofd:PathObject>";
}

std::string clip(const std::string& area_ctm, const std::string& boundary,
                 const std::string& data) {
  return "<ofd:Clip><ofd:Area" + area_ctm + "><ofd:Path Boundary=\"" + boundary +
         "\"><ofd:AbbreviatedData>" + data +
         "</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip>";
}

// Some issuers paint each rule as a wide bar clipped to a thin line, or a
// stamp's ring as a box clipped to the ring: what shows is what counts.
TEST(OfdLayout, ClipsLeaveWhatShows) {
  using Points = std::vector<std::pair<double, double>>;
  // The clip's path lies in its boundary (2, 0), is scaled by the area's CTM
  // and placed at the object's boundary (10, 20): x 11 to 11.5, y 20 to 120.
  const std::string thin_line =
      clip(" CTM=\"0.5 0 0 0.5 0 0\"", "2 0 1 200", "M 0 0 L 1 0 L 1 200 L 0 200 C");
  const std::string whole_page =
      clip("", "0 0 300 300", "M -10 -20 L 200 -20 L 200 200 L -10 200 C");
  const std::string band = clip("", "10 0 40 100", "M 10 0 L 50 0 L 50 100 L 10 100 C");
  struct Case {
    const char* what;
    std::string object;
    Points expected;  // no points: the path is left out
  };
  const Case cases[] = {
      {"a bar clipped to a line paints the line",
       clipped("Boundary=\"10 20 10 100\" Stroke=\"false\" Fill=\"true\"",
               ">" + thin_line + whole_page, "M 0 0 L 4 0 L 4 100 L 0 100 C"),
       {{11, 20}, {11.5, 20}, {11.5, 120}, {11, 120}}},
      {"a stroke keeps its part inside the clips' box",
       clipped("Boundary=\"0 0 100 100\"", ">" + band, "M 0 50 L 100 50"),
       {{20, 50}, {60, 50}}},
      {"a path beside its clip does not show",
       clipped("Boundary=\"0 0 100 100\"", ">" + band, "M 70 10 L 90 10"),
       {}},
      {"with TransFlag the object's CTM takes the clip too",
       clipped("Boundary=\"0 0 100 100\" CTM=\"2 0 0 2 0 0\"", " TransFlag=\"true\">" + band,
               "M 0 25 L 50 25"),
       {{40, 50}, {100, 50}}},
  };
  for (const auto& c : cases) {
    const Content page = content(c.object);
    if (c.expected.empty()) {
      EXPECT_TRUE(page.paths.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(page.paths.size(), 1u) << c.what;
    const Points got = points_of(page.paths[0]);
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-9) << c.what << " point " << i;
      EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-9) << c.what << " point " << i;
    }
  }
}

TEST(OfdLayout, PageAreaFallsBackThroughTheDocumentToTheForm) {
  const Content none;
  const Content small{Box{0, 0, 100, 50}, {}, {}, {}};
  EXPECT_DOUBLE_EQ(page_area(small, {}, "0 0 210 297").w, 100);
  EXPECT_DOUBLE_EQ(page_area(none, {}, "0 0 210 297").h, 297);
  EXPECT_DOUBLE_EQ(page_area(none, {&small}, "0 0 -1 5").w, 100);
  EXPECT_DOUBLE_EQ(page_area(none, {}, "garbage").h, 140);
}

}  // namespace
}  // namespace fapiao::ofd_layout
