// Opening files: what must stop the run, with a message naming the file.
#include <gtest/gtest.h>

#include "pdf_fixture.h"
#include "platform/pdf.h"
#include "util/error.h"

namespace fapiao {
namespace {

using testing::pdf_fixture;
using testing::read_file;

TEST(PdfOpen, FilesThatCannotBeReadStopWithTheirName) {
  struct Case {
    std::string file;
    const char* detail_part;
  };
  const Case cases[] = {
      {"encrypted.pdf", "密码"},
      {"damaged.pdf", "损坏"},
      {"no_pages.pdf", "没有任何页面"},
      {"does_not_exist.pdf", "文件不存在"},
#ifndef _WIN32  // Windows' file systems hold no name this long at all
      {std::string(300, 'n') + ".pdf", "名称过长"},
#endif
  };
  for (const auto& c : cases) {
    const std::string path = pdf_fixture(c.file);
    try {
      pdf::load_first_page(path);
      ADD_FAILURE() << c.file << " was read";
    } catch (const StopError& e) {
      EXPECT_EQ(e.file(), path) << c.file;
      EXPECT_NE(e.detail().find(c.detail_part), std::string::npos) << c.file << ": " << e.what();
      EXPECT_FALSE(e.step().empty());
    }
  }
}

TEST(PdfOpen, FromMemoryReadsTheSameAsFromPath) {
  const std::string path = pdf_fixture("text.pdf");
  const page::Page a = pdf::load_first_page(path);
  const page::Page b = pdf::load_first_page_from_memory(read_file(path), "text.pdf");
  ASSERT_EQ(a.chars.size(), b.chars.size());
  for (std::size_t i = 0; i < a.chars.size(); ++i) {
    EXPECT_EQ(a.chars[i].text, b.chars[i].text);
    EXPECT_EQ(a.chars[i].x0, b.chars[i].x0);
    EXPECT_EQ(a.chars[i].y0, b.chars[i].y0);
  }
}

TEST(PdfOpen, MemoryErrorsNameTheGivenName) {
  try {
    pdf::load_first_page_from_memory("not a pdf at all", "附件.pdf");
    ADD_FAILURE();
  } catch (const StopError& e) {
    EXPECT_EQ(e.file(), "附件.pdf");
  }
}

// Every prefix of a real file and every file with flipped bytes must either
// read or stop cleanly (the sanitizer build checks the "cleanly").
TEST(PdfOpen, TruncatedAndCorruptedFilesNeverCrash) {
  const std::string bytes = read_file(pdf_fixture("text.pdf"));
  for (std::size_t len = 0; len < bytes.size(); len += 257) {
    try {
      pdf::load_first_page_from_memory(std::string_view(bytes).substr(0, len), "cut.pdf");
    } catch (const StopError&) {
    }
  }
  std::string damaged = bytes;
  for (std::size_t i = 0; i < damaged.size(); i += 97) {
    damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    try {
      pdf::load_first_page_from_memory(damaged, "flipped.pdf");
    } catch (const StopError&) {
    }
  }
}

}  // namespace
}  // namespace fapiao
