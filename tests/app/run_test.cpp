#include "app/run.h"

#include <gtest/gtest.h>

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
