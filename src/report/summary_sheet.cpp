#include "report/summary_sheet.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "record/keys.h"
#include "report/duplicates.h"
#include "report/totals.h"
#include "report/workbook.h"
#include "util/money.h"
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

const char* const kTitles[] = {"文件夹", "发票数", "重复", "不含税金额", "税额合计", "价税合计"};
constexpr std::size_t kColumns = std::size(kTitles);

// Width, in the default font's "0" (1/256 units), that shows `text` on one
// line in the report's 11-point cell font or a substitute for it: a CJK
// character takes two, a Latin one up to 1.4 (the template's own measure,
// res/make_template.py), and the margins 1.5.
std::uint16_t fitting_width(std::string_view text) {
  double width = 1.5;
  for (char32_t cp : to_u32(text)) width += cp >= 0x2E80 ? 2.0 : 1.4;
  // Whole characters: an .xlsx stores widths that way, so both formats agree.
  return static_cast<std::uint16_t>(std::ceil(std::clamp(width, 8.0, 255.0)) * 256);
}

// As wide as the longest folder name and the largest sum: nothing is cut or
// shown as ###.
std::array<std::uint16_t, kColumns> column_widths(const std::vector<FolderSummary>& rows) {
  std::array<std::uint16_t, kColumns> widths{};
  for (std::size_t c = 0; c < kColumns; ++c) widths[c] = fitting_width(kTitles[c]);
  for (const auto& row : rows) {
    widths[0] = std::max(widths[0], fitting_width(row.key));
    for (const auto& sum : {row.net, row.tax, row.total})
      widths[3] = std::max(widths[3],
                           fitting_width("-" + cents_text(rounded_cents(sum.value()).value_or(0))));
  }
  widths[4] = widths[5] = widths[3];
  return widths;
}

// The sheet's cells, whatever the file format: `text(row, col, text, look)`
// and `number(row, col, value, look)`.
template <class Text, class Number>
void summary_cells(const std::vector<FolderSummary>& rows, Text text, Number number) {
  for (std::uint32_t c = 0; c < kColumns; ++c) text(0, c, kTitles[c], Look::title);
  std::uint32_t r = 1;
  for (const auto& row : rows) {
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
  const auto rows = summarize_by_folder(records);
  auto found = book.sheet(kSummarySheetName);
  xls::Sheet sheet = found ? *found : book.add_sheet(kSummarySheetName);
  if (!found) {
    const auto widths = column_widths(rows);
    for (std::uint16_t c = 0; c < kColumns; ++c) sheet.set_column_width(c, c, widths[c]);
  }
  const Looks looks = looks_of(report, sheet.default_xf());
  auto xf = [&](Look look) {
    return look == Look::title ? looks.title : look == Look::text ? looks.text : looks.amount;
  };
  // One line of the cells' font, unchosen, as in the report's rows.
  const std::uint16_t title_height =
      row_height_for(report.font_height(looks.title).value_or(200), 1);
  const std::uint16_t line_height = row_height_for(report.font_height(looks.text).value_or(200), 1);
  summary_cells(
      rows,
      [&](std::uint32_t r, std::uint32_t c, const std::string& value, Look look) {
        sheet.write_text(r, c, value, xf(look));
        if (c == 0) sheet.clear_row_height(r, r == 0 ? title_height : line_height);
      },
      [&](std::uint32_t r, std::uint32_t c, double value, Look look) {
        sheet.write_number(r, c, value, xf(look));
      });
}

void write_summary_sheet(xlsx::Workbook& book, const xls::Sheet& report,
                         const std::vector<Record>& records) {
  const auto rows = summarize_by_folder(records);
  xlsx::Sheet sheet = book.add_sheet(kSummarySheetName);
  const auto widths = column_widths(rows);
  for (std::uint16_t c = 0; c < kColumns; ++c) sheet.set_column_width(c, c, widths[c]);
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
      rows,
      [&](std::uint32_t r, std::uint32_t c, const std::string& value, Look look) {
        sheet.write_text(r, c, value, style(look));
      },
      [&](std::uint32_t r, std::uint32_t c, double value, Look look) {
        sheet.write_number(r, c, value, style(look));
      });
}

}  // namespace fapiao
