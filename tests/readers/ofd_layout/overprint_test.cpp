/*
 * Checks which texts separate_overprinted_texts draws narrower when they run into the next one,
 * and which it leaves at full width. Each case parses two small OFD pages, one as the template and
 * one as the page, and notes where every text starts and ends. The pass changes those contents in
 * place, so the same text objects are then measured again and compared with the noted values.
 */
#include "readers/ofd_layout/overprint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xml.h"
#include "readers/ofd_layout/content.h"

namespace fapiao::ofd_layout {
namespace {

// One text object of size 3 (mm) at (x, 10), its glyphs `step` apart.
std::string text_at(double x, const std::string& text, double step = 3, double y = 10) {
  // The repeat "g 40" gives offsets for up to 41 glyphs; a longer string would not stay evenly
  // spaced. A step of 3 is a full em, for Chinese text, and 1.5 half an em, for digits.
  return "<ofd:TextObject ID=\"1\" Boundary=\"" + std::to_string(x) + " " + std::to_string(y) +
         " 100 5\" Size=\"3\"><ofd:TextCode X=\"0\" Y=\"0\" DeltaX=\"g 40 " + std::to_string(step) +
         "\">" + text + "</ofd:TextCode></ofd:TextObject>";
}

// An empty string still gives a page, one without texts, which is how a case does without a
// template.
Content content(const std::string& objects) {
  return read_content(
      xml::Document::parse("<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                           "<ofd:Content><ofd:Layer>" +
                           objects + "</ofd:Layer></ofd:Content></ofd:Page>"));
}

double end_of(const TextObject& t) { return t.glyphs.back().x1; }

// The template's objects and the page's; which of all of them (templates
// first) are drawn narrower.
TEST(Overprint, OnlyTextsPrintedOverOrTooCloseToAnotherAreDrawnApart) {
  struct Case {
    const char* what;
    std::string under, page;
    std::vector<bool> narrowed;
  };
  // In the first case the label's seven glyphs of 3 mm run from 10 to 31, past the value's start
  // at 20. In the third, twelve half-width glyphs end at 28 and the next text starts at 28.8.
  const Case cases[] = {
      {"a value printed over the label before it",
       text_at(10, "纳税人识别号："),
       text_at(20, "91110108MA01ABCDEN", 1.5),
       {true, false}},
      {"two values of the page, the second over the end of the first",
       "",
       text_at(10, "2821712197781168815", 1.5) + text_at(36, "1273074&lt;12804", 1.5),
       {true, false}},
      {"a value just after another, closer than a word gap",
       "",
       text_at(10, "028-43794022", 1.5) + text_at(28.8, "-7&lt;3082091", 1.5),
       {true, false}},
      {"a label and its value touching",
       text_at(10, "名称："),
       text_at(19, "某公司"),
       {false, false}},
      {"a value a word gap after its label",
       text_at(10, "名称："),
       text_at(21, "某公司"),
       {false, false}},
      {"the form's 年 set between the digits of a date",
       text_at(16.2, "年"),
       text_at(10, "2024  11", 1.5),
       {false, false}},
      {"the same text drawn twice, offset",
       "",
       text_at(10, "合计") + text_at(12, "合计"),
       {false, false}},
      {"overlapping texts on different lines",
       "",
       text_at(10, "纳税人识别号：") + "<ofd:TextObject ID=\"2\" Boundary=\"20 14 100 5\" "
                                       "Size=\"3\"><ofd:TextCode X=\"0\" Y=\"0\">某公司"
                                       "</ofd:TextCode></ofd:TextObject>",
       {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Content under = content(c.under);
    Content page = content(c.page);
    std::vector<const TextObject*> all;
    for (const auto* content : {&under, &page})
      for (const auto& t : content->texts) all.push_back(&t);
    ASSERT_EQ(all.size(), c.narrowed.size());
    // Taken before the pass, because the pointers in all show only the changed glyphs after it.
    std::vector<double> starts, ends;
    for (const auto* t : all) {
      starts.push_back(t->glyphs.front().x);
      ends.push_back(end_of(*t));
    }
    separate_overprinted_texts({&under, &page});
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_DOUBLE_EQ(all[i]->glyphs.front().x, starts[i]) << i;  // every text keeps its start
      EXPECT_EQ(end_of(*all[i]) < ends[i] - 1e-9, c.narrowed[i]) << i;
      // The last text of a case must not be marked as narrowed, since the check reads all[i + 1].
      if (!c.narrowed[i]) continue;
      // It now ends more than a word gap (3 points) before the next text.
      const double next = all[i + 1]->glyphs.front().x;
      // Glyph positions are in millimetres, so the 3 points become about 1.06 mm.
      EXPECT_GT(next - end_of(*all[i]), 3 * 25.4 / 72) << i;
    }
  }
}

}  // namespace
}  // namespace fapiao::ofd_layout
