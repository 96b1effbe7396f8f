#include "report/summary_sheet.h"

#include <algorithm>

#include "record/keys.h"
#include "report/duplicates.h"
#include "report/totals.h"
#include "report/workbook.h"
#include "util/text.h"

namespace fapiao {

namespace {

void add(MoneySum& to, const Record& record, Key key) {
  to.add(counted_amount(record, key).value_or(0.0));
}

void count(FolderSummary& row, const Record& record) {
  if (is_duplicate(record)) {
    ++row.duplicates;
    return;
  }
  ++row.invoices;
  add(row.net, record, keys::TaxExclusiveTotalAmount);
  add(row.tax, record, keys::TaxTotalAmount);
  add(row.total, record, keys::TaxInclusiveTotalAmount);
}

}  // namespace

std::vector<FolderSummary> summarize_by_folder(const std::vector<Record>& records) {
  std::vector<FolderSummary> rows{FolderSummary(kRootFolderKey)};
  FolderSummary total(kGrandTotalKey);
  for (const auto& record : records) {
    const std::string key = folder_key(field_text(record.fields, keys::fileName));
    auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.key == key; });
    if (row == rows.end()) row = rows.insert(rows.end(), FolderSummary(key));
    count(*row, record);
    // Record by record, as the printed grand total is summed.
    count(total, record);
  }
  rows.push_back(total);
  return rows;
}

namespace {

// Which of the report's formats a summary cell takes.
enum class Look { title, text, amount };

// The template's formats for the three looks: its header cell for the
// titles, its format row for names and counts, and the format of the
// column "价税合计" for the amounts.
struct Looks {
  std::uint16_t title, text, amount;
};

Looks looks_of(const xls::Sheet& report, std::uint16_t fallback) {
  Looks looks{};
  looks.title = report.xf(0, 0).value_or(fallback);
  looks.text = report.xf(1, 0).value_or(fallback);
  looks.amount = looks.text;
  const auto header = report.row(0);
  for (std::uint32_t c = 0; c < header.size(); ++c)
    if (header[c] && header[c]->kind == xls::CellKind::Text && header[c]->text == "价税合计")
      looks.amount = report.xf(1, c).value_or(looks.text);
  return looks;
}

// Widths of a new summary sheet in 1/256 of a character: folder names, then
// the five number columns.
constexpr std::uint16_t kFolderWidth = 24 * 256;
constexpr std::uint16_t kNumberWidth = 14 * 256;

// The sheet's cells, whatever the file format: `text(row, col, text, look)`
// and `number(row, col, value, look)`.
template <class Text, class Number>
void summary_cells(const std::vector<Record>& records, Text text, Number number) {
  const char* titles[] = {"文件夹", "发票数", "重复", "不含税金额", "税额合计", "价税合计"};
  for (std::uint32_t c = 0; c < std::size(titles); ++c) text(0, c, titles[c], Look::title);
  std::uint32_t r = 1;
  for (const auto& row : summarize_by_folder(records)) {
    text(r, 0, fit_cell_text(row.key), Look::text);
    number(r, 1, static_cast<double>(row.invoices), Look::text);
    number(r, 2, static_cast<double>(row.duplicates), Look::text);
    number(r, 3, row.net.value(), Look::amount);
    number(r, 4, row.tax.value(), Look::amount);
    number(r, 5, row.total.value(), Look::amount);
    ++r;
  }
}

}  // namespace

void write_summary_sheet(xls::Workbook& book, const xls::Sheet& report,
                         const std::vector<Record>& records) {
  auto found = book.sheet(kSummarySheetName);
  xls::Sheet sheet = found ? *found : book.add_sheet(kSummarySheetName);
  if (!found) {
    sheet.set_column_width(0, 0, kFolderWidth);
    sheet.set_column_width(1, 5, kNumberWidth);
  }
  const Looks looks = looks_of(report, sheet.default_xf());
  auto xf = [&](Look look) {
    return look == Look::title ? looks.title : look == Look::text ? looks.text : looks.amount;
  };
  summary_cells(
      records,
      [&](std::uint32_t r, std::uint32_t c, const std::string& value, Look look) {
        sheet.write_text(r, c, value, xf(look));
      },
      [&](std::uint32_t r, std::uint32_t c, double value, Look look) {
        sheet.write_number(r, c, value, xf(look));
      });
}

void write_summary_sheet(xlsx::Workbook& book, const xls::Sheet& report,
                         const std::vector<Record>& records) {
  xlsx::Sheet sheet = book.add_sheet(kSummarySheetName);
  sheet.set_column_width(0, 0, kFolderWidth);
  sheet.set_column_width(1, 5, kNumberWidth);
  const Looks looks = looks_of(report, report.default_xf());
  auto style = [&](Look look) -> xlsx::Sheet::Style {
    const std::uint16_t xf = look == Look::title  ? looks.title
                             : look == Look::text ? looks.text
                                                  : looks.amount;
    const auto found = report.style(xf);
    if (!found) return std::nullopt;
    return book.style(*found);
  };
  summary_cells(
      records,
      [&](std::uint32_t r, std::uint32_t c, const std::string& value, Look look) {
        sheet.write_text(r, c, value, style(look));
      },
      [&](std::uint32_t r, std::uint32_t c, double value, Look look) {
        sheet.write_number(r, c, value, style(look));
      });
}

}  // namespace fapiao
