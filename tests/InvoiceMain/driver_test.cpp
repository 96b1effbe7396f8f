/*
 * Checks the driver's steps one by one: which names are collected, how a path is recognised as
 * PDF, the workbook path, the banner, the folder walk and the reading of files into records. The
 * walk test builds its own tree in the temp folder, while the reading test uses the OFD fixtures
 * and catches the progress lines in a string stream.
 */
#include "InvoiceMain/driver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "util/error.h"

namespace fapiao {
namespace {

namespace stdfs = std::filesystem;

TEST(Driver, ExtensionRules) {
  struct Case {
    const char* name;
    bool collected;
  };
  // Dots alone before the last one do not make a stem, so ..pdf has no extension, while .x.pdf has
  // one.
  const Case cases[] = {
      {"a.pdf", true},
      {"A.PDF", true},
      {"b.Ofd", true},
      {"x.y.ofd", true},
      {".x.pdf", true},
      {".pdf", false},
      {"..pdf", false},
      {"readme.txt", false},
      {"copy.pdf.bak", false},
      {"pdf", false},
      {"a.pdfx", false},
      {"a.", false},
      {"PDF发票信息-20200815143005.xls", false},
      {"发票.OFD", true},
  };
  for (const auto& c : cases) EXPECT_EQ(has_invoice_extension(c.name), c.collected) << c.name;
}

TEST(Driver, DispatchByTheLastThreeCharacters) {
  EXPECT_TRUE(is_pdf_path("inv/a.PdF"));
  EXPECT_FALSE(is_pdf_path("inv/a.ofd"));
  // A folder named pdf must not decide; the end of the path does.
  EXPECT_FALSE(is_pdf_path("pdf/a.ofd"));
}

TEST(Driver, WorkbookPathAlwaysAddsTheSeparator) {
  EXPECT_EQ(workbook_path("inv", "20200815143005"), "inv/PDF发票信息-20200815143005.xls");
  // A separator that is already there is not merged, so the doubled slash is the expected result.
  EXPECT_EQ(workbook_path("inv/", "20200815143005"), "inv//PDF发票信息-20200815143005.xls");
}

TEST(Driver, BannerHasSixteenLinesWithTheContactAddress) {
  const std::string b = banner();
  EXPECT_EQ(std::count(b.begin(), b.end(), '\n'), 16);
  EXPECT_NE(b.find("请提交对应的PDF文件给bugs@fapiao.example \n"), std::string::npos);
}

TEST(Driver, CollectsInWalkOrderWithShownRelativeAndOpenPaths) {
  const stdfs::path start = stdfs::current_path();
  const stdfs::path root =
      stdfs::temp_directory_path() / ("fapiao-driver-" + std::to_string(std::random_device{}()));
  stdfs::remove_all(root);
  for (const char* f : {"inv/b.ofd", "inv/A.PDF", "inv/sub/c.Ofd", "inv/note.txt"}) {
    stdfs::create_directories((root / f).parent_path());
    std::ofstream(root / f) << "x";
  }
  const auto files = get_pdf_list("inv/", root / "inv");
  EXPECT_EQ(stdfs::current_path(), root / "inv");  // the scanned folder is the working directory
  // Restored before the first ASSERT, which could leave the test early, and before remove_all
  // deletes the folder the process stands in.
  stdfs::current_path(start);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].shown, "inv/A.PDF");
  EXPECT_EQ(files[0].relative, "A.PDF");
  EXPECT_EQ(files[2].shown, "inv/sub/c.Ofd");
  EXPECT_EQ(files[2].relative, "sub/c.Ofd");
  EXPECT_EQ(files[2].open_path, root / "inv" / "sub" / "c.Ofd");
  stdfs::remove_all(root);
}

TEST(Driver, ReadingFillsRelativeNamesAndNamesTheFileOnAStop) {
  const std::string dir = FAPIAO_FIXTURES "/ofd";
  // The three paths differ on purpose: open_path has no "sub", so the fileName checked below can
  // only match the relative path.
  std::vector<InvoiceFile> files = {
      {"shown/sub/basic.ofd", "sub/basic.ofd", stdfs::path(dir) / "basic.ofd"},
      {"shown/missing_attachment.ofd", "missing_attachment.ofd",
       stdfs::path(dir) / "missing_attachment.ofd"},
  };
  std::ostringstream out;
  auto records = get_invoice_object(files, out);
  EXPECT_EQ(out.str(), "正在解析：shown/sub/basic.ofd\n正在解析：shown/missing_attachment.ofd\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(std::get<std::string>(records[0].col_dict.at("fileName")), "sub/basic.ofd");
  EXPECT_EQ(std::get<double>(records[0].col_dict.at("TaxInclusiveTotalAmount")), 121.64);
  // The second file does not stop the reading and still gives a record with its 34 entries.
  EXPECT_EQ(records[1].col_dict.size(), 34u);

  // Placed last, so the two files already known to be readable come first and the stop belongs to
  // this one.
  files.push_back({"shown/crc_error.ofd", "crc_error.ofd", stdfs::path(dir) / "crc_error.ofd"});
  std::ostringstream out2;
  try {
    get_invoice_object(files, out2);
    FAIL() << "no stop";
  } catch (const StopError& e) {
    EXPECT_EQ(e.file(), "shown/crc_error.ofd");
    // The progress line must be written before the file is read, or the output would not end with
    // the failing file.
    EXPECT_TRUE(out2.str().ends_with("正在解析：shown/crc_error.ofd\n"));
    const std::string message = stop_message(e);
    EXPECT_NE(message.find("shown/crc_error.ofd"), std::string::npos);
    EXPECT_NE(message.find(e.detail()), std::string::npos);
  }
}

}  // namespace
}  // namespace fapiao
