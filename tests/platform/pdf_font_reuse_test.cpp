// A thread's MuPDF context keeps some font work from file to file (the
// built-in CJK face, the base-14 fonts' widths and glyph names) and reads an
// identity encoding's ToUnicode map as it is: a file must read the same
// whatever the thread read before it. Fixtures: make_font_reuse_fixtures.py.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "page/page.h"
#include "pdf_fixture.h"
#include "platform/pdf.h"

namespace fapiao {
namespace {

using testing::pdf_fixture;

// Every character of page 1: text, box and size, printed exactly.
std::string characters(const std::string& name) {
  const page::Page page = pdf::load_first_page(pdf_fixture(name));
  std::string out;
  for (const page::Char& c : page.chars) {
    char line[160];
    std::snprintf(line, sizeof line, " %.17g %.17g %.17g %.17g %.17g\n", c.x0, c.y0, c.x1, c.y1,
                  c.size);
    out += c.text + line;
  }
  return out;
}

// What a thread that has read nothing else reads.
std::string characters_on_a_new_thread(const std::string& name) {
  std::string out;
  std::thread reader([&] {
    out = characters(name);
    pdf::end_reading_thread();
  });
  reader.join();
  return out;
}

const std::vector<std::string> kFixtures = {
    "identity_tounicode.pdf", "base14_differences.pdf", "text.pdf",
    "spaced_title.pdf",       "non_invoice.pdf",        "rotated.pdf",
};

TEST(PdfFontReuse, AFileReadsTheSameWhateverTheThreadReadBefore) {
  std::vector<std::string> fresh;
  for (const auto& name : kFixtures) {
    fresh.push_back(characters_on_a_new_thread(name));
    EXPECT_FALSE(fresh.back().empty()) << name;
  }
  // Forwards, backwards, and each file twice in a row, on one thread.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < kFixtures.size(); ++i) order.push_back(i);
  for (std::size_t i = kFixtures.size(); i-- > 0;) order.insert(order.end(), {i, i});
  std::thread reader([&] {
    for (std::size_t i : order) EXPECT_EQ(characters(kFixtures[i]), fresh[i]) << kFixtures[i];
    pdf::end_reading_thread();
  });
  reader.join();
}

// Each thread keeps its own: two threads reading the same files at once,
// in opposite orders, read them as a fresh thread does.
TEST(PdfFontReuse, ThreadsReadingAtOnceKeepTheirOwn) {
  std::vector<std::string> fresh;
  for (const auto& name : kFixtures) fresh.push_back(characters_on_a_new_thread(name));
  std::vector<std::string> got[2];
  auto read_all = [&](int which) {
    for (int round = 0; round < 3; ++round) {
      for (std::size_t k = 0; k < kFixtures.size(); ++k) {
        const std::size_t i = which == 0 ? k : kFixtures.size() - 1 - k;
        got[which].push_back(characters(kFixtures[i]));
      }
    }
    pdf::end_reading_thread();
  };
  std::thread a(read_all, 0), b(read_all, 1);
  a.join();
  b.join();
  for (int which = 0; which < 2; ++which) {
    ASSERT_EQ(got[which].size(), 3 * kFixtures.size());
    for (std::size_t n = 0; n < got[which].size(); ++n) {
      const std::size_t k = n % kFixtures.size();
      const std::size_t i = which == 0 ? k : kFixtures.size() - 1 - k;
      EXPECT_EQ(got[which][n], fresh[i]) << kFixtures[i] << " on thread " << which;
    }
  }
}

struct Expected {
  std::string text;
  double width;
};

void expect_line(const std::vector<page::Char>& chars, std::size_t first,
                 const std::vector<Expected>& expected) {
  ASSERT_GE(chars.size(), first + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const page::Char& c = chars[first + i];
    SCOPED_TRACE("character " + std::to_string(first + i));
    EXPECT_EQ(c.text, expected[i].text);
    EXPECT_NEAR(c.x1 - c.x0, expected[i].width, 1e-3);
  }
}

// Identity-H: the text is the ToUnicode map's (a range, two code points for
// one code), the widths the font's /W (else /DW) at 12 pt; the CID font on
// UniGB-UCS2-H beside it shares the built-in CJK face.
TEST(PdfFontReuse, IdentityEncodingReadsThroughItsToUnicodeMap) {
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    const page::Page page = pdf::load_first_page(pdf_fixture("identity_tounicode.pdf"));
    ASSERT_EQ(page.chars.size(), 10u);
    expect_line(page.chars, 0,
                {{"价", 12}, {"税", 12}, {"A", 7.2}, {"B", 7.8}, {"C", 8.4}, {"fi", 12}});
    expect_line(page.chars, 6, {{"价", 12}, {"税", 12}, {"合", 12}, {"计", 12}});
  }
}

// Base-14 fonts without /Widths take the built-in font's advances (Courier
// 600, Helvetica W 944, M 833, X 667 per 1000); /Differences finds glyphs by
// name (uni0058 is X), and a name no font has leaves the code its glyph in
// the font's own encoding (B, named so in the font program).
TEST(PdfFontReuse, Base14FontsWithoutWidthsTakeTheBuiltInFontsAdvances) {
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    const page::Page page = pdf::load_first_page(pdf_fixture("base14_differences.pdf"));
    ASSERT_EQ(page.chars.size(), 18u);
    std::vector<Expected> digits;
    for (char d = '0'; d <= '9'; ++d) digits.push_back({std::string(1, d), 7.2});
    expect_line(page.chars, 0, digits);
    expect_line(page.chars, 10,
                {{"W", 11.328}, {"B", 8.004}, {"M", 9.996}, {"M", 9.996}, {"X", 8.004}});
    expect_line(page.chars, 15, {{"€", 6.672}, {"\xEF\xBF\xBD", 3.336}, {" ", 3.336}});
  }
}

}  // namespace
}  // namespace fapiao
