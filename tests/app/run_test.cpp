#include "app/run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/console.h"
#include "util/error.h"

namespace fapiao {
namespace {

namespace stdfs = std::filesystem;

TEST(Run, WorkbookPathAlwaysAddsTheSeparator) {
  EXPECT_EQ(workbook_path("inv", "20200815143005"), "inv/PDF发票信息-20200815143005.xls");
  EXPECT_EQ(workbook_path("inv/", "20200815143005"), "inv//PDF发票信息-20200815143005.xls");
}

// Two runs in the same second: the second takes the next free name.
TEST(Run, WorkbookNameNeverReplacesAnEarlierReport) {
  const stdfs::path dir = stdfs::temp_directory_path() / "fapiao-run-free-name";
  stdfs::remove_all(dir);
  stdfs::create_directories(dir);
  const std::string stamp = "20261216093000";
  const std::string first = workbook_path(dir.string(), stamp);
  EXPECT_EQ(free_workbook_path(dir.string(), stamp), first);
  std::ofstream(first) << "earlier";
  const std::string second = free_workbook_path(dir.string(), stamp);
  EXPECT_EQ(second, (dir / "PDF发票信息-20261216093000-2.xls").string());
  stdfs::create_directories(second);  // anything holding the name counts
  EXPECT_EQ(free_workbook_path(dir.string(), stamp),
            (dir / "PDF发票信息-20261216093000-3.xls").string());
  stdfs::remove_all(dir);
}

TEST(Run, ProgressLineOfANameWithControlBytesStaysOneLine) {
  const std::string dir = FAPIAO_FIXTURES "/ofd";
  const std::vector<InvoiceFile> files = {
      {"shown/\x1b[2Ja\nb\x07.ofd", "a.ofd", stdfs::path(dir) / "basic.ofd"}};
  std::ostringstream out;
  read_files(files, out);
  EXPECT_EQ(out.str(), "正在解析：shown/\\x1B[2Ja\\x0Ab\\x07.ofd\n");
}

TEST(Run, ReadingFillsRelativeNamesAndNamesTheFileOnAStop) {
  const std::string dir = FAPIAO_FIXTURES "/ofd";
  std::vector<InvoiceFile> files = {
      {"shown/sub/basic.ofd", "sub/basic.ofd", stdfs::path(dir) / "basic.ofd"},
      {"shown/missing_attachment.ofd", "missing_attachment.ofd",
       stdfs::path(dir) / "missing_attachment.ofd"},
  };
  std::ostringstream out;
  auto records = read_files(files, out);
  EXPECT_EQ(out.str(), "正在解析：shown/sub/basic.ofd\n正在解析：shown/missing_attachment.ofd\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(std::get<std::string>(records[0].fields.at("fileName")), "sub/basic.ofd");
  EXPECT_EQ(std::get<double>(records[0].fields.at("TaxInclusiveTotalAmount")), 121.64);
  EXPECT_EQ(records[1].fields.size(), 34u);

  files.push_back({"shown/crc_error.ofd", "crc_error.ofd", stdfs::path(dir) / "crc_error.ofd"});
  std::ostringstream out2;
  try {
    read_files(files, out2);
    FAIL() << "no stop";
  } catch (const StopError& e) {
    EXPECT_EQ(e.file(), "shown/crc_error.ofd");
    EXPECT_TRUE(out2.str().ends_with("正在解析：shown/crc_error.ofd\n"));
    const std::string message = stop_message(e);
    EXPECT_NE(message.find("shown/crc_error.ofd"), std::string::npos);
    EXPECT_NE(message.find(e.detail()), std::string::npos);
  }
}

}  // namespace
}  // namespace fapiao
