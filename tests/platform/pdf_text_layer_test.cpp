// The PDF layer reads the text as printed: glyphs of fonts without a Unicode
// map take it from the font program, text nobody sees is left out, and a
// scan's invisible text layer is read and marked. The fixtures come from
// tests/fixtures/make_text_layer_fixtures.py.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "page/lines.h"
#include "platform/pdf.h"

namespace fapiao {
namespace {

std::string fixture(const std::string& name) {
  return std::string(FAPIAO_FIXTURES) + "/text_layer/" + name;
}

std::string texts(const page::Page& page) {
  std::string out;
  for (const page::Char& c : page.chars) out += c.text;
  return out;
}

struct FontCase {
  const char* file;
  std::string text;
};

class UnmappedFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(UnmappedFont, GlyphsTakeTheirCodePointsFromTheFontProgram) {
  const page::Page page = pdf::load_first_page(fixture(GetParam().file));
  EXPECT_EQ(texts(page), GetParam().text);
}

std::string replacement_chars(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "\uFFFD";
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, UnmappedFont,
    ::testing::Values(
        // A TrueType program with a (3,1) cmap, reversed.
        FontCase{"font_tt_cmap.pdf", "发票号码12345678"},
        // A CFF program without cmap whose glyphs are named uniXXXX, uXXXXX
        // and by Adobe's glyph list (one, two, ...).
        FontCase{"font_cff_names.pdf", "发票号码12345678"},
        // Neither: the glyphs stay unknown (the QR code may still fill the row).
        FontCase{"font_tt_bare.pdf", replacement_chars(12)}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

struct LayerCase {
  const char* file;
  bool has_printed_number;  // 51142414
  bool has_hidden_number;   // 99999999, drawn where nobody sees it
  bool hidden;              // some characters were left out
  bool scan_layer;
};

class HiddenText : public ::testing::TestWithParam<LayerCase> {};

TEST_P(HiddenText, OnlyTheTextAPersonSeesIsRead) {
  const LayerCase& c = GetParam();
  const page::Page page = pdf::load_first_page(fixture(c.file));
  const std::string text = page::extract_text(page.chars).value_or("");
  EXPECT_EQ(text.find("51142414") != std::string::npos, c.has_printed_number) << text;
  EXPECT_EQ(text.find("99999999") != std::string::npos, c.has_hidden_number) << text;
  EXPECT_EQ(page.hidden_chars > 0, c.hidden);
  EXPECT_EQ(page.text_from_scan_layer, c.scan_layer);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, HiddenText,
    ::testing::Values(LayerCase{"invisible_over.pdf", true, false, true, false},
                      // White digits between the printed ones; white text on a dark
                      // band stays (the test of the reader checks it).
                      LayerCase{"white_over.pdf", true, false, true, false},
                      LayerCase{"clipped_over.pdf", true, false, true, false},
                      LayerCase{"covered_over.pdf", true, false, true, false},
                      // A highlight box of a third alpha over the number hides nothing.
                      LayerCase{"translucent_over.pdf", true, false, false, false},
                      LayerCase{"searchable_scan.pdf", true, false, false, true}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(HiddenText, WhiteTextOnADarkBandIsSeen) {
  const page::Page page = pdf::load_first_page(fixture("white_over.pdf"));
  EXPECT_NE(page::extract_text(page.chars).value_or("").find("NOTE"), std::string::npos);
}

TEST(HiddenText, AnOpaqueBoxHidesTheTotalDrawnBeforeIt) {
  const page::Page page = pdf::load_first_page(fixture("covered_over.pdf"));
  const std::string text = page::extract_text(page.chars).value_or("");
  EXPECT_EQ(text.find("53.40"), std::string::npos) << text;
  EXPECT_NE(text.find("88.40"), std::string::npos) << text;
}

// The text with each run of spaces as one (white space prints nothing and
// is left as drawn).
std::string single_spaced(const page::Page& page) {
  std::string out;
  for (char ch : page::extract_text(page.chars).value_or(""))
    if (ch != ' ' || out.empty() || out.back() != ' ') out += ch;
  return out;
}

TEST(Overdrawn, APageDrawnThreeTimesReadsOnce) {
  const page::Page once = pdf::load_first_page(fixture("drawn_once.pdf"));
  const page::Page thrice = pdf::load_first_page(fixture("drawn_thrice.pdf"));
  EXPECT_EQ(single_spaced(thrice), single_spaced(once));
  const auto printed = [](const page::Page& page) {
    std::size_t n = 0;
    for (const page::Char& c : page.chars) n += c.text != " ";
    return n;
  };
  EXPECT_EQ(printed(thrice), printed(once));
}

}  // namespace
}  // namespace fapiao
