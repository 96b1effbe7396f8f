// The .xlsx writer's save rule and refusals; the cells themselves are read
// back by openpyxl (tests/report/check_xlsx_reports.py).
#include "platform/xlsx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "util/error.h"

namespace fapiao::xlsx {
namespace {

namespace fs = std::filesystem;

// Owns a folder for one test: emptied and created on entry, deleted on exit. Declare it before any
// Workbook that writes there, so that it is destroyed after the workbook. It must be built inside
// a running test, because current_test_info() is null elsewhere.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("fapiao-xlsx-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left a folder with the same seed and test name; without this,
    // entries() would list its files too.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string folder() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
    // directory_iterator gives no particular order, so sorting makes the result comparable with a
    // fixed list.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  fs::path path_;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void fill(Workbook& book) {
  Sheet sheet = book.add_sheet("发票信息");
  CellStyle style;
  style.font_name = "宋体";
  style.bold = true;
  const auto bold = book.style(style);
  EXPECT_EQ(book.style(style), bold);  // the same look, the same handle
  sheet.write_text(0, 0, "文件名", bold);
  sheet.write_number(1, 0, 12.5, std::nullopt);
  sheet.set_row_height(1, 600);
}

TEST(Xlsx, SavedUnderItsNameOnlyWhenComplete) {
  TempDir dir;
  {
    Workbook book(dir.folder());
    fill(book);
    book.save(dir.file("report.xlsx"));
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"report.xlsx"});
  EXPECT_EQ(slurp(dir.file("report.xlsx")).substr(0, 2), "PK");
}

TEST(Xlsx, NeverReplacesAFileAndLeavesNoTemporary) {
  TempDir dir;
  // The temporary stream closes at the end of this statement, so the bytes are on disk before save
  // looks at the name.
  std::ofstream(dir.file("report.xlsx")) << "mine";
  Workbook book(dir.folder());
  fill(book);
  try {
    book.save(dir.file("report.xlsx"));
    FAIL() << "an existing file was replaced";
  } catch (const StopError& e) {
    EXPECT_NE(std::string(e.what()).find("同名文件已存在"), std::string::npos) << e.what();
  }
  EXPECT_EQ(slurp(dir.file("report.xlsx")), "mine");
  // The workbook is still alive here, so the temporary must already be gone when save throws, not
  // only after the destructor.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"report.xlsx"});
}

TEST(Xlsx, UnsavedWorkbookLeavesNothing) {
  TempDir dir;
  {
    Workbook book(dir.folder());
    fill(book);
  }
  EXPECT_TRUE(dir.entries().empty());
}

TEST(Xlsx, RefusesBadSheetNamesAndRowsBeyondTheSheet) {
  TempDir dir;
  Workbook book(dir.folder());
  Sheet sheet = book.add_sheet("发票信息");
  EXPECT_THROW(book.add_sheet("发票信息"), StopError);
  EXPECT_THROW(book.add_sheet("a/b"), StopError);
  EXPECT_THROW(book.add_sheet(std::string(32, 'x')), StopError);
  // Rows and columns count from zero: kMaxRows - 1 is the last row that can be written, and
  // kMaxRows and kMaxCols are the first indexes refused.
  sheet.write_text(kMaxRows - 1, 0, "最后一行", std::nullopt);
  EXPECT_THROW(sheet.write_text(kMaxRows, 0, "多一行", std::nullopt), StopError);
  EXPECT_THROW(sheet.write_number(0, kMaxCols, 1, std::nullopt), StopError);
}

}  // namespace
}  // namespace fapiao::xlsx
