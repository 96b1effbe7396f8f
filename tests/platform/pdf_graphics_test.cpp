// Lines, rects, curves and edges of a page drawn with known shapes and colours.
#include <gtest/gtest.h>

#include <algorithm>

#include "pdf_fixture.h"
#include "platform/pdf.h"

namespace fapiao {
namespace {

using Pts = std::vector<std::pair<double, double>>;
using Rgb = std::vector<double>;
using page::Color;

class PdfGraphics : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    page_ = new page::Page(pdf::load_first_page(testing::pdf_fixture("graphics.pdf")));
  }
  static void TearDownTestSuite() {
    delete page_;
    page_ = nullptr;
  }
  static const page::Page& page() { return *page_; }

 private:
  static inline page::Page* page_ = nullptr;
};

void expect_box(const page::Object& o, double x0, double y0, double x1, double y1) {
  EXPECT_EQ(o.x0, x0);
  EXPECT_EQ(o.y0, y0);
  EXPECT_EQ(o.x1, x1);
  EXPECT_EQ(o.y1, y1);
  EXPECT_EQ(o.width, x1 - x0);
  EXPECT_EQ(o.height, y1 - y0);
}

TEST_F(PdfGraphics, LinesWithColoursAsSet) {
  ASSERT_EQ(page().lines.size(), 3u);
  const page::Object& unset = page().lines[0];
  EXPECT_EQ(unset.object_type, page::ObjectType::line);
  expect_box(unset, 50, 700, 250, 700);
  EXPECT_EQ(unset.pts, (Pts{{50, 700}, {250, 700}}));
  EXPECT_EQ(unset.stroking_color, Color{});
  EXPECT_EQ(unset.non_stroking_color, Color{});
  EXPECT_TRUE(unset.stroke);
  EXPECT_FALSE(unset.fill);

  const page::Object& white = page().lines[1];
  EXPECT_EQ(white.stroking_color, Color{1.0});  // gray 1 is the number 1
  EXPECT_EQ(white.non_stroking_color, Color{});

  // Inside a form XObject nothing is set yet, whatever the page set before.
  const page::Object& in_form = page().lines[2];
  expect_box(in_form, 50, 100, 250, 100);
  EXPECT_EQ(in_form.stroking_color, Color{});
}

TEST_F(PdfGraphics, RectsFromTheRectangleOperatorAndFromAClosedPath) {
  ASSERT_EQ(page().rects.size(), 2u);
  const page::Object& re = page().rects[0];
  EXPECT_EQ(re.object_type, page::ObjectType::rect);
  expect_box(re, 50, 500, 250, 600);
  EXPECT_EQ(re.pts, (Pts{{50, 500}, {250, 500}, {250, 600}, {50, 600}}));
  EXPECT_EQ(re.stroking_color, (Color{Rgb{1, 0, 0}}));
  EXPECT_EQ(re.non_stroking_color, (Color{Rgb{0.2, 0.4, 0.6}}));
  EXPECT_TRUE(re.stroke);  // filled and stroked: one object
  EXPECT_TRUE(re.fill);

  const page::Object& path = page().rects[1];
  expect_box(path, 300, 500, 500, 600);
  EXPECT_EQ(path.stroking_color, (Color{Rgb{0, 1, 1, 0}}));  // CMYK
  EXPECT_TRUE(path.stroke);
  EXPECT_FALSE(path.fill);
}

TEST_F(PdfGraphics, CurvesKeepEveryVertexIncludingControlPoints) {
  ASSERT_EQ(page().curves.size(), 3u);
  const page::Object& bezier = page().curves[0];
  EXPECT_EQ(bezier.object_type, page::ObjectType::curve);
  EXPECT_EQ(bezier.pts, (Pts{{50, 300}, {100, 400}, {200, 200}, {250, 300}}));
  expect_box(bezier, 50, 200, 250, 400);

  const page::Object& diamond = page().curves[1];  // four corners, not axis-aligned
  EXPECT_EQ(diamond.pts, (Pts{{400, 300}, {450, 350}, {400, 400}, {350, 350}, {400, 300}}));

  const page::Object& polyline = page().curves[2];
  EXPECT_EQ(polyline.pts, (Pts{{300, 200}, {350, 250}, {400, 200}}));
}

TEST_F(PdfGraphics, EdgesAreRectSidesThenLinesButNoCurveSegments) {
  const auto& edges = page().edges;
  ASSERT_EQ(edges.size(), 4u * 2 + 3);
  const page::Object& rect = page().rects[0];
  const double sides[4][4] = {
      {50, 600, 250, 600}, {50, 500, 250, 500}, {50, 500, 50, 600}, {250, 500, 250, 600}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(edges[i].object_type, page::ObjectType::rect_edge);
    expect_box(edges[i], sides[i][0], sides[i][1], sides[i][2], sides[i][3]);
    EXPECT_EQ(edges[i].pts, rect.pts);
    EXPECT_EQ(edges[i].stroking_color, rect.stroking_color);
    EXPECT_EQ(edges[i].non_stroking_color, rect.non_stroking_color);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(edges[8 + i].object_type, page::ObjectType::line);
    EXPECT_EQ(edges[8 + i].pts, page().lines[i].pts);
  }
}

TEST_F(PdfGraphics, PageGeometry) {
  EXPECT_EQ(page().width, 595);
  EXPECT_EQ(page().height, 842);
  EXPECT_EQ(page().rotate, 0);
  EXPECT_TRUE(page().chars.empty());
  EXPECT_TRUE(page().annots.empty());
}

}  // namespace
}  // namespace fapiao

namespace fapiao {
namespace {

// A page with /Rotate 90 is read as displayed. Its media box is 842 wide and
// 595 high, so it shows 595 by 842: a horizontal line drawn at y = 100 from
// x = 100 to 300 stands upright at x = 100, from 842 - 300 to 842 - 100.
TEST(PdfRotatedPage, CoordinatesOfThePageAsDisplayed) {
  const page::Page page = pdf::load_first_page(testing::pdf_fixture("rotated.pdf"));
  EXPECT_EQ(page.rotate, 90);
  EXPECT_EQ(page.width, 595);
  EXPECT_EQ(page.height, 842);
  ASSERT_EQ(page.lines.size(), 1u);
  expect_box(page.lines[0], 100, 542, 100, 742);
  ASSERT_EQ(page.chars.size(), 1u);
  EXPECT_EQ(page.chars[0].text, "R");
  EXPECT_NEAR(page.chars[0].x0, 200 - 12 * 0.207, 0.01);  // the descent now points left
  EXPECT_NEAR(page.chars[0].y1, 742, 0.01);               // the origin's x, turned
}

}  // namespace
}  // namespace fapiao
