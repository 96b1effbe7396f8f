// The document's embedded files, as the PDF layer lists them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/pdf.h"

namespace fapiao::pdf {
namespace {

// Ends in a slash, so file names are appended directly. FAPIAO_FIXTURES must be a string literal,
// as it is joined to the text beside it while compiling.
const std::string kDir = FAPIAO_FIXTURES "/railway/";

// Binary mode keeps line ends as they are, which an exact comparison needs. A file that cannot be
// opened gives an empty string, not an error.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PdfEmbeddedFiles, ListsEachFileWithItsDecodedBytesOrMarksItSkipped) {
  struct Case {
    const char* file;
    std::size_t count;
    const char* name;
    bool skipped;
    const char* starts;  // of the decoded bytes
  };
  const Case cases[] = {
      {"sale.pdf", 1, "rai_issuer_20250425_25429165818000921016.xml", false, "<?xml"},
      {"bad_xbrl.pdf", 1, "rai_issuer_broken.xml", false, "<xbrl><rai:Fare>"},
      // 5 MiB once inflated: over the per-file cap, left out without a stop.
      {"big_attachment.pdf", 1, "big.xml", true, ""},
      {"sale_page.pdf", 0, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const page::Page page = load_first_page(kDir + c.file);
    ASSERT_EQ(page.embedded_files.size(), c.count);
    // Without attachments there is no first entry to look at.
    if (c.count == 0) continue;
    const page::EmbeddedFile& f = page.embedded_files[0];
    EXPECT_EQ(f.name, c.name);
    EXPECT_EQ(f.skipped, c.skipped);
    EXPECT_TRUE(f.bytes.starts_with(c.starts));
    // An empty prefix matches any bytes, so a skipped file needs its own check that none were
    // kept; its name is still listed.
    if (c.skipped) {
      EXPECT_TRUE(f.bytes.empty());
    }
  }
}

TEST(PdfEmbeddedFiles, BytesAreTheAttachedFileExactly) {
  const page::Page page = load_first_page(kDir + "sale.pdf");
  ASSERT_EQ(page.embedded_files.size(), 1u);
  EXPECT_EQ(page.embedded_files[0].bytes, file_bytes(kDir + "sale_xbrl.xml"));
  // The same from memory.
  const page::Page again = load_first_page_from_memory(file_bytes(kDir + "sale.pdf"), "sale.pdf");
  ASSERT_EQ(again.embedded_files.size(), 1u);
  EXPECT_EQ(again.embedded_files[0].bytes, page.embedded_files[0].bytes);
}

}  // namespace
}  // namespace fapiao::pdf
