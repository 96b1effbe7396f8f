// Row heights, date cells, the run's own columns and the summary sheet,
// read back through our own layer (check_report_extras.py reads the same
// with python3-xlrd).
#include <gtest/gtest.h>

#include <filesystem>

#include "record/keys.h"
#include "report/checks.h"
#include "report/duplicates.h"
#include "report/summary_sheet.h"
#include "report/workbook.h"

namespace fapiao {
namespace {

namespace fs = std::filesystem;

const std::string kTemplate = FAPIAO_FIXTURES "/xls/dates_and_heights";

GoodsList goods_lines(int n) {
  GoodsList list(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) list[static_cast<std::size_t>(i)].set(keys::orderNo, 1LL + i);
  return list;
}

Record record(const std::string& name, const std::string& date, int goods, const std::string& no,
              const std::string& total, const std::string& net) {
  return Record(RecordMap{{keys::fileName, name},
                          {keys::IssueDate, date},
                          {keys::InvoiceCode, std::string("011001900111")},
                          {keys::InvoiceNo, no},
                          {keys::GoodsInfos, goods_lines(goods)},
                          {keys::TaxInclusiveTotalAmount, total},
                          {keys::TaxTotalAmount, std::string("1.10")},
                          {keys::TaxExclusiveTotalAmount, net}});
}

std::vector<Record> sample() {
  std::vector<Record> records;
  records.push_back(record("a.pdf", "2020年07月20日", 3, "1", "11.10", "10.00"));
  records.push_back(record("2021/b.ofd", "2021-05-20", 1, "2", "20.00", "18.90"));
  records.push_back(record("2021/c.pdf", "2020年13月01日", 0, "1", "11.10", "10.00"));  // repeats a
  records.push_back(record("差旅/d.ofd", "", 2, "", "***", ""));
  mark_duplicates(records);
  mark_checks(records);
  return records;
}

TEST(ReportExtras, DatesHeightsColumnsAndSummary) {
  const fs::path out = fs::temp_directory_path() / "fapiao-report-extras.xls";
  fs::remove(out);  // left by a run that stopped half-way
  auto records = sample();
  write_report(out.string(), records, kTemplate, true);
  auto book = xls::Workbook::open(out.string());
  auto sheet = *book.sheet("发票信息");

  // Issue dates: a date cell under the date formats (2020-07-20 is day
  // 44032 of Excel's calendar), text under the text format and wherever
  // the text is no calendar day.
  struct DateCell {
    std::uint32_t row, col;
    xls::CellKind kind;
    double number;
    std::string text;
  };
  const DateCell dates[] = {
      {1, 1, xls::CellKind::Number, 44032, ""},         {1, 2, xls::CellKind::Number, 44032, ""},
      {1, 3, xls::CellKind::Text, 0, "2020年07月20日"}, {2, 1, xls::CellKind::Number, 44336, ""},
      {3, 1, xls::CellKind::Text, 0, "2020年13月01日"}, {4, 1, xls::CellKind::Empty, 0, ""},
  };
  for (const auto& d : dates) {
    const auto cell = sheet.cell(d.row, d.col);
    ASSERT_TRUE(cell) << d.row << "," << d.col;
    EXPECT_EQ(cell->kind, d.kind) << d.row << "," << d.col;
    EXPECT_EQ(cell->number, d.number) << d.row << "," << d.col;
    EXPECT_EQ(cell->text, d.text) << d.row << "," << d.col;
    EXPECT_EQ(cell->xf, sheet.xf(1, d.col)) << "format of the column";
  }

  // Heights: the lines of the tallest cell times 16/11 of its column's font
  // (20 points: 582 twips per line) and 2/11 of it (73) for the margins; a
  // row of one line is not marked as chosen (tests/app/check_options_e2e.py
  // reads the mark).
  const std::uint16_t heights[] = {3 * 582 + 73, 1 * 582 + 73, 1 * 582 + 73, 2 * 582 + 73};
  for (std::uint32_t r = 0; r < std::size(heights); ++r)
    EXPECT_EQ(sheet.row_height(r + 1), heights[r]) << "row " << r + 1;

  // The run's own columns.
  EXPECT_EQ(sheet.cell(3, 6)->text, "a.pdf");
  EXPECT_EQ(sheet.cell(1, 6)->kind, xls::CellKind::Empty);
  EXPECT_EQ(sheet.cell(1, 7)->text, "第1行货物的金额为空；第1行货物的税额为空");
  // The repeat's date is no calendar day, and not a's.
  EXPECT_EQ(sheet.cell(3, 7)->text, "与a.pdf不一致：开票日期");
  EXPECT_EQ(sheet.cell(4, 7)->kind, xls::CellKind::Empty);  // total not read: not checked

  // The summary: root, the folders in the order of the printed totals,
  // the total; a repeat counts as a duplicate only.
  auto summary = book.sheet("汇总");
  ASSERT_TRUE(summary);
  const std::vector<std::vector<std::string>> expected = {
      {"文件夹", "发票数", "重复", "不含税金额", "税额合计", "价税合计"},
      {"----根目录", "1", "0", "10", "1.1", "11.1"},
      {"2021", "1", "1", "18.9", "1.1", "20"},
      {"差旅", "1", "0", "0", "1.1", "0"},  // amounts that are no numbers count nothing
      {"----汇总", "3", "1", "28.9", "3.3", "31.1"},
  };
  ASSERT_EQ(summary->row_count(), expected.size());
  for (std::uint32_t r = 0; r < expected.size(); ++r)
    for (std::uint32_t c = 0; c < expected[r].size(); ++c) {
      const auto cell = summary->cell(r, c);
      ASSERT_TRUE(cell);
      char number[32];
      std::snprintf(number, sizeof number, "%g", cell->number);
      EXPECT_EQ(cell->kind == xls::CellKind::Number ? std::string(number) : cell->text,
                expected[r][c])
          << r << "," << c;
    }
  fs::remove(out);
}

TEST(ReportExtras, SummaryOfNoRecordsAndATemplateWithoutTheColumns) {
  EXPECT_EQ(summarize_by_folder({}).size(), 2u);  // root and total, both zero
  // A template that names neither column writes neither; the summary sheet
  // is added all the same.
  const fs::path out = fs::temp_directory_path() / "fapiao-report-extras-plain.xls";
  fs::remove(out);
  auto records = sample();
  write_report(out.string(), records, FAPIAO_FIXTURES "/xls/no_format_row", true);
  auto book = xls::Workbook::open(out.string());
  EXPECT_EQ(book.sheet("发票信息")->col_count(), 2u);
  EXPECT_EQ(book.sheet("汇总")->row_count(), 5u);
  fs::remove(out);
}

}  // namespace
}  // namespace fapiao
