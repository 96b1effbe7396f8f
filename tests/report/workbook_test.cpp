// The report writer's rules and stops, read back through our own layer.
// check_report_workbooks.py reads the same kind of output with python3-xlrd.
#include "report/workbook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "record/keys.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = FAPIAO_FIXTURES "/xls/";

class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("fapiao-report-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string str() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::vector<Record> one_record(const std::string& note = "备注") {
  std::vector<Record> list;
  list.emplace_back(RecordMap{{keys::fileName, std::string("2020\\a.pdf")},
                              {keys::TaxInclusiveTotalAmount, std::string("113.00")},
                              {keys::Note, note}});
  return list;
}

// A program folder whose template has the header `titles` (a title of
// "#12" becomes the number 12; an empty title leaves a gap).
std::string program_folder(const TempDir& dir, const std::vector<std::string>& titles) {
  auto book = xls::Workbook::open(kFixtures + "no_format_row/res/Invoice.xls").copy();
  auto sheet = *book.sheet("发票信息");
  const auto xf = sheet.default_xf();
  for (std::uint32_t c = 0; c < titles.size(); ++c) {
    if (titles[c].empty()) continue;
    if (titles[c][0] == '#')
      sheet.write_number(0, c, std::stod(titles[c].substr(1)), xf);
    else
      sheet.write_text(0, c, titles[c], xf);
  }
  fs::create_directories(dir.file("prog/res"));
  book.save(dir.file("prog/res/Invoice.xls"));
  return dir.file("prog");
}

struct BadHeader {
  std::vector<std::string> titles;
  std::string column;  // named in the message
  std::string text;
};

TEST(Report, HeaderThatNamesNoFieldStopsAtFirstRecord) {
  const BadHeader cases[] = {
      {{"文件名", "价税合计 "}, "第 2 列（B 列）", "“价税合计 ”"},
      {{"文件名", "#12"}, "第 2 列（B 列）", "“12.0”"},
      {{"文件名", "价税合计", "", "备注"}, "第 3 列（C 列）", "“”"},
      {{"文件名", "?暂时未知Tpvn"}, "（B 列）", "“?暂时未知Tpvn”"},  // ASCII, not full-width
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto prog = program_folder(dir, c.titles);
    auto records = one_record();
    try {
      write_report(dir.file("out.xls"), records, prog);
      ADD_FAILURE() << c.text << ": no error";
    } catch (const StopError& e) {
      EXPECT_NE(std::string(e.what()).find(c.column), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
      EXPECT_TRUE(e.file().empty()) << "the template is no invoice file to move away";
    }
    EXPECT_FALSE(fs::exists(dir.file("out.xls")));
    // No record reaches the column: the copy is saved.
    std::vector<Record> none;
    EXPECT_NO_THROW(write_report(dir.file("out.xls"), none, prog));
    EXPECT_TRUE(fs::exists(dir.file("out.xls")));
  }
}

TEST(Report, TooManyRecordsStopBeforeAnythingIsRead) {
  TempDir dir;
  Record bare{RecordMap{}};
  bare.fields.clear();  // only the count matters here
  std::vector<Record> records(kMaxReportRecords + 1, bare);
  try {
    write_report(dir.file("out.xls"), records, dir.file("no-such-folder"));
    FAIL() << "no error";
  } catch (const StopError& e) {
    EXPECT_NE(std::string(e.what()).find("65536"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("65535"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(dir.file("out.xls")));
}

std::size_t utf16_length(const std::string& utf8) {
  std::size_t n = 0;
  for (char32_t cp : to_u32(utf8)) n += cp >= 0x10000 ? 2 : 1;
  return n;
}

// One long field (a buyer's name, a note, the goods, a path of many folders)
// must not cost the report: the cell keeps what fits, cut at a character,
// and ends with a mark that says so.
TEST(Report, TextLongerThanACellIsCutWithAMark) {
  const std::string mark = "……〔以下已截断：超出 Excel 单元格 32767 个字符的上限〕";
  std::string wide;  // outside the basic plane: two units each, as Excel counts
  for (int i = 0; i < 16384; ++i) wide += "𠀀";
  struct Case {
    const char* what;
    std::string note;
    std::string goods_item;  // a goods line of this item, when not empty
    bool cut;
  };
  const Case cases[] = {
      {"exactly a cell", std::string(32767, 'n'), "", false},
      {"one unit more", std::string(32768, 'n'), "", true},
      {"wide characters", wide, "", true},
      {"mixed, 1 MB", std::string(1 << 20, 'x') + "尾", "", true},
      {"goods cell", "备注", std::string(32760, 'g'), true},
  };
  TempDir dir;
  const auto prog = program_folder(dir, {"文件名", "备注", "货物清单"});
  int n = 0;
  for (const auto& c : cases) {
    auto records = one_record(c.note);
    if (!c.goods_item.empty())
      records[0].fields[keys::GoodsInfos] =
          GoodsList{GoodsLine{{keys::orderNo, 1LL}, {keys::Item, c.goods_item}}};
    const std::string out = dir.file("r" + std::to_string(n++) + ".xls");
    ASSERT_NO_THROW(write_report(out, records, prog)) << c.what;
    auto book = xls::Workbook::open(out);
    const auto cell = book.sheet("发票信息")->cell(1, c.goods_item.empty() ? 1 : 2);
    ASSERT_TRUE(cell) << c.what;
    const std::string& text = cell->text;
    EXPECT_LE(utf16_length(text), xls::kMaxCellText) << c.what;
    const bool marked = text.size() >= mark.size() && text.ends_with(mark);
    EXPECT_EQ(marked, c.cut) << c.what;
    if (!c.cut) {
      EXPECT_EQ(text, c.note) << c.what;
      continue;
    }
    // Nothing but the end is lost, and no character is split.
    const std::string kept = text.substr(0, text.size() - mark.size());
    if (c.goods_item.empty()) {
      EXPECT_EQ(c.note.substr(0, kept.size()), kept) << c.what;
    } else {
      EXPECT_NE(kept.find(std::string(1000, 'g')), std::string::npos) << c.what;
    }
    EXPECT_GE(utf16_length(kept) + utf16_length(mark), 32766u) << c.what;
  }
  // The same rule for the summary's folder names and any caller.
  EXPECT_EQ(fit_cell_text("短"), "短");
  EXPECT_TRUE(fit_cell_text(std::string(40000, 'd')).ends_with(mark));
}

// Written row by row, a run meets the stops of write_report only when it
// saves: the first one in row order, with nothing saved.
TEST(Report, RowByRowStopsAtTheSaveWithTheFirstStop) {
  TempDir dir;
  {
    ReportWriter writer(kFixtures + "missing");
    auto records = one_record();
    writer.add_row(records[0]);
    EXPECT_THROW(writer.save(dir.file("out.xls"), records, true), StopError);
  }
  {
    // A header that names no field stops at the first row, thrown at the save.
    ReportWriter writer(program_folder(dir, {"文件名", "价税合计 "}));
    std::vector<Record> records = one_record();
    records.push_back(one_record().front());
    for (auto& record : records) EXPECT_NO_THROW(writer.add_row(record));
    try {
      writer.save(dir.file("out.xls"), records, false);
      FAIL() << "no error";
    } catch (const StopError& e) {
      EXPECT_NE(std::string(e.what()).find("“价税合计 ”"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(dir.file("out.xls")));
  }
  fs::remove_all(dir.file("prog"));
  const auto prog = program_folder(dir, {"文件名", "备注"});
  std::vector<Record> records;

  // Without a stop, the same bytes as written all at once.
  ReportWriter rows(prog);
  records = one_record();
  records.push_back(one_record("第二行").front());
  for (auto& record : records) rows.add_row(record);
  rows.save(dir.file("rows.xls"), records, true);
  write_report(dir.file("whole.xls"), records, prog, true);
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bytes(dir.file("rows.xls")), bytes(dir.file("whole.xls")));
}

TEST(Report, UnusableTemplatesStop) {
  TempDir dir;
  for (const std::string folder : {"wrong_sheet", "empty_sheet", "missing"}) {
    auto records = one_record();
    try {
      write_report(dir.file("out.xls"), records, kFixtures + folder);
      ADD_FAILURE() << folder << ": no error";
    } catch (const StopError& e) {
      EXPECT_TRUE(e.file().empty()) << folder;
      EXPECT_NE(e.detail().find("Invoice.xls"), std::string::npos) << e.detail();
    }
    EXPECT_FALSE(fs::exists(dir.file("out.xls")));
  }
}

// The run checks the template before it reads any file: the same stops as
// the writer's, the header's only when there are records to write.
TEST(Report, TemplateCheckedAloneStopsLikeTheWriter) {
  for (const std::string folder : {"wrong_sheet", "empty_sheet", "missing"})
    EXPECT_THROW(check_template(kFixtures + folder, true), StopError) << folder;
  EXPECT_NO_THROW(check_template(kFixtures + "rows_below", true));
  TempDir dir;
  const auto prog = program_folder(dir, {"文件名", "价税合计 "});
  EXPECT_THROW(check_template(prog, true), StopError);
  EXPECT_NO_THROW(check_template(prog, false));
}

TEST(Report, SaveOntoAFolderStopsWithoutStrayFiles) {
  TempDir dir;
  fs::create_directories(dir.file("out.xls"));
  auto records = one_record();
  EXPECT_THROW(write_report(dir.file("out.xls"), records, kFixtures + "rows_below"), StopError);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.str()), fs::directory_iterator()), 1);
}

TEST(Report, WriteWithStyleCopiesTheFormatLookedUpBeforeTheWrite) {
  auto book = xls::Workbook::open(kFixtures + "rows_below/res/Invoice.xls").copy();
  auto sheet = *book.sheet("发票信息");
  Value text = std::string("新值");
  // copy_line defaults to the header row.
  write_styled_cell(sheet, sheet, 0, 1, text);
  EXPECT_EQ(stored_cell(sheet, 0, 1)->xf, 17);
  // Writing the format row itself: its own old format is kept.
  write_styled_cell(sheet, sheet, 1, 1, text, 1);
  EXPECT_EQ(stored_cell(sheet, 1, 1)->xf, 19);
  EXPECT_EQ(stored_cell(sheet, 1, 1)->text, "新值");
  // No format cell: the default format stays.
  Value number = 2.5;
  write_styled_cell(sheet, sheet, 3, 20, number, 8);
  EXPECT_EQ(stored_cell(sheet, 3, 20)->xf, sheet.default_xf());
  EXPECT_EQ(stored_cell(sheet, 3, 20)->kind, xls::CellKind::Number);
  EXPECT_FALSE(stored_cell(sheet, 3, 30));
  EXPECT_FALSE(stored_cell(sheet, 2, 20));
}

}  // namespace
}  // namespace fapiao
