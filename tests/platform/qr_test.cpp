// Finding a page's QR code: in each way a PDF paints one, and within bounds
// on hostile pages (made by tests/fixtures/make_qr_fixtures.py).
#include "platform/qr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_fixture.h"
#include "platform/pdf.h"
#include "readers/choose.h"
#include "readers/ofd_layout/document.h"

namespace fapiao {
namespace {

using testing::read_file;

const std::string kClassic =
    "01,10,012001900111,51142414,47.26,20190720,65431824771847114698,8BDD,";
const std::string kDigital = "01,32,,26427000000145891963,220.00,20260108,,b517";

std::string qr_fixture(const std::string& name) {
  return std::string(FAPIAO_FIXTURES) + "/qr/" + name;
}

TEST(PageQr, FoundInTheImagesThePageRunMeets) {
  struct Case {
    const char* file;
    const std::string& text;
    const char* found_in;
  };
  const Case cases[] = {
      {"image.pdf", kClassic, "image"},  // after a square image that is no code
      {"inline.pdf", kClassic, "inline image"},
      {"smask.pdf", kDigital, "image"},  // all ink, shown through its soft mask
      {"stencil.pdf", kDigital, "image"},
      {"inverted.pdf", kDigital, "image"},
      {"rotated.pdf", kClassic, "image"},
  };
  for (const Case& c : cases) {
    const page::Page page = pdf::load_first_page(qr_fixture(c.file));
    ASSERT_TRUE(page.qr.has_value()) << c.file;
    EXPECT_EQ(page.qr->text, c.text) << c.file;
    EXPECT_EQ(page.qr->found_in, c.found_in) << c.file;
  }
}

TEST(PageQr, ACodeDrawnAsPathsIsFoundOnlyByRendering) {
  const std::string bytes = read_file(qr_fixture("vector.pdf"));
  EXPECT_FALSE(pdf::load_first_page_from_memory(bytes, "vector.pdf").qr.has_value());
  const auto rendered = pdf::find_qr_by_rendering(bytes);
  ASSERT_TRUE(rendered.has_value());
  EXPECT_EQ(rendered->text, kDigital);
  EXPECT_EQ(rendered->found_in, "render");
  // A page whose images hold no code and whose paths draw none either.
  EXPECT_FALSE(pdf::find_qr_by_rendering(read_file(qr_fixture("many.pdf"))).has_value());
  EXPECT_FALSE(pdf::find_qr_by_rendering("not a pdf").has_value());
}

TEST(PageQr, HostilePagesCostBoundedWork) {
  // An image of 20,000 x 20,000 pixels is never decoded at all.
  unsigned long before = qr::attempts_on_this_thread();
  const page::Page huge = pdf::load_first_page(qr_fixture("huge.pdf"));
  EXPECT_FALSE(huge.qr.has_value());
  EXPECT_EQ(qr::attempts_on_this_thread(), before);

  // Fifty square images: only a few are tried, each a bounded number of times.
  before = qr::attempts_on_this_thread();
  const page::Page many = pdf::load_first_page(qr_fixture("many.pdf"));
  EXPECT_FALSE(many.qr.has_value());
  const unsigned long attempts = qr::attempts_on_this_thread() - before;
  EXPECT_GT(attempts, 0u);
  EXPECT_LE(attempts, pdf::kMaxQrImagesTried * qr::kMaxAttempts);
}

TEST(QrDecode, RefusesEmptyAndOversizedImagesUnread) {
  const std::vector<unsigned char> row(5000, 255);
  const unsigned long before = qr::attempts_on_this_thread();
  EXPECT_FALSE(qr::decode({nullptr, 10, 10, 10}, qr::Kind::page));
  EXPECT_FALSE(qr::decode({row.data(), 0, 1, 5000}, qr::Kind::page));
  EXPECT_FALSE(qr::decode({row.data(), 5000, 1, 4000}, qr::Kind::page));  // stride too short
  // Claims more pixels than the budget (the buffer is never read that far).
  EXPECT_FALSE(qr::decode({row.data(), 5000, 5000, 0}, qr::Kind::page));
  EXPECT_FALSE(qr::decode({row.data(), 5000, 5000, 5000}, qr::Kind::code_image));
  EXPECT_EQ(qr::attempts_on_this_thread(), before);
}

TEST(QrDecode, ImageFilesAsAnOfdCarriesThem) {
  EXPECT_EQ(pdf::decode_qr_image(read_file(qr_fixture("code.png"))), kDigital);
  EXPECT_FALSE(pdf::decode_qr_image("").has_value());
  EXPECT_FALSE(pdf::decode_qr_image("\x89PNG\r\n\x1a\n damaged").has_value());
  // A JBIG2 file cut after its header.
  EXPECT_FALSE(
      pdf::decode_qr_image(std::string("\x97JB2\r\n\x1a\n\x01\0\0\0\x01", 13)).has_value());
}

// A PNG and a JBIG2 file (MMR coded, as real OFDs carry their codes), each
// after a damaged logo that is passed over.
TEST(OfdQr, FoundAmongTheDocumentsImagesAndCarriedByTheFirstPage) {
  const struct {
    const char* file;
    const std::string& text;
    const char* found_in;
  } cases[] = {
      {"png.ofd", kClassic, "Doc_0/Res/qr.png"},
      {"jbig2.ofd", kDigital, "Doc_0/Res/qr.jb2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const readers::Source opened = readers::open_file(qr_fixture(c.file));
    ASSERT_TRUE(opened.ofd->qr().has_value());
    EXPECT_EQ(opened.ofd->qr()->text, c.text);
    EXPECT_EQ(opened.ofd->qr()->found_in, c.found_in);
    const page::Page page = opened.ofd->document().layout();
    ASSERT_TRUE(page.qr.has_value());
    EXPECT_EQ(page.qr->text, c.text);
  }

  // An image that cannot be decoded leaves the file readable, without a code.
  const readers::Source damaged = readers::open_file(qr_fixture("damaged_image.ofd"));
  EXPECT_FALSE(damaged.ofd->qr().has_value());
  EXPECT_FALSE(damaged.ofd->document().layout().qr.has_value());
}

}  // namespace
}  // namespace fapiao
