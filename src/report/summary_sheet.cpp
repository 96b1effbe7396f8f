#include "report/summary_sheet.h"

#include <algorithm>

#include "record/keys.h"
#include "report/cents.h"
#include "report/duplicates.h"
#include "report/totals.h"
#include "report/workbook.h"
#include "util/text.h"

namespace fapiao {

namespace {

long long amount(const Record& record, Key key) {
  const auto it = record.fields.find(key);
  if (it == record.fields.end()) return 0;
  return rounded_cents(it->second).value_or(0);
}

void add(FolderSummary& to, const FolderSummary& from) {
  to.invoices += from.invoices;
  to.duplicates += from.duplicates;
  to.net_cents += from.net_cents;
  to.tax_cents += from.tax_cents;
  to.total_cents += from.total_cents;
}

// Width, in the default font's "0" (1/256 units), that shows `text` on one
// line in the report's 11-point cell font or a substitute for it: a CJK
// character takes two, a Latin one up to 1.4 (the template's own measure,
// res/make_template.py), and the margins 1.5.
std::uint16_t fitting_width(std::string_view text) {
  double width = 1.5;
  for (char32_t cp : to_u32(text)) width += cp >= 0x2E80 ? 2.0 : 1.4;
  return static_cast<std::uint16_t>(std::clamp(width, 8.0, 255.0) * 256);
}

}  // namespace

std::vector<FolderSummary> summarize_by_folder(const std::vector<Record>& records) {
  std::vector<FolderSummary> rows{{kRootFolderKey}};
  for (const auto& record : records) {
    const std::string key = folder_key(field_text(record.fields, keys::fileName));
    auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.key == key; });
    if (row == rows.end()) row = rows.insert(rows.end(), FolderSummary{key});
    if (is_duplicate(record)) {
      ++row->duplicates;
      continue;
    }
    ++row->invoices;
    row->net_cents += amount(record, keys::TaxExclusiveTotalAmount);
    row->tax_cents += amount(record, keys::TaxTotalAmount);
    row->total_cents += amount(record, keys::TaxInclusiveTotalAmount);
  }
  FolderSummary total{kGrandTotalKey};
  for (const auto& row : rows) add(total, row);
  rows.push_back(total);
  return rows;
}

void write_summary_sheet(xls::Workbook& book, const xls::Sheet& report,
                         const std::vector<Record>& records) {
  const auto rows = summarize_by_folder(records);
  auto found = book.sheet(kSummarySheetName);
  xls::Sheet sheet = found ? *found : book.add_sheet(kSummarySheetName);
  const char* titles[] = {"文件夹", "发票数", "重复", "不含税金额", "税额合计", "价税合计"};
  if (!found) {
    // As wide as the longest folder name and the largest sum: nothing is
    // cut or shown as ###.
    std::uint16_t widths[std::size(titles)];
    for (std::uint16_t c = 0; c < std::size(titles); ++c) widths[c] = fitting_width(titles[c]);
    for (const auto& row : rows) {
      widths[0] = std::max(widths[0], fitting_width(row.key));
      for (const auto cents : {row.net_cents, row.tax_cents, row.total_cents})
        widths[3] = std::max(widths[3], fitting_width("-" + cents_text(cents)));
    }
    widths[4] = widths[5] = widths[3];
    for (std::uint16_t c = 0; c < std::size(titles); ++c) sheet.set_column_width(c, c, widths[c]);
  }

  const std::uint16_t fallback = sheet.default_xf();
  const std::uint16_t title_xf = report.xf(0, 0).value_or(fallback);
  const std::uint16_t text_xf = report.xf(1, 0).value_or(fallback);
  std::uint16_t amount_xf = text_xf;
  const auto header = report.row(0);
  for (std::uint32_t c = 0; c < header.size(); ++c)
    if (header[c] && header[c]->kind == xls::CellKind::Text && header[c]->text == "价税合计")
      amount_xf = report.xf(1, c).value_or(text_xf);

  for (std::uint32_t c = 0; c < std::size(titles); ++c) sheet.write_text(0, c, titles[c], title_xf);
  // One line of the cells' font, unchosen, as in the report's rows.
  const std::uint16_t line_height = row_height_for(report.font_height(text_xf).value_or(200), 1);
  sheet.clear_row_height(0, row_height_for(report.font_height(title_xf).value_or(200), 1));
  std::uint32_t r = 1;
  for (const auto& row : rows) {
    sheet.write_text(r, 0, fit_cell_text(row.key), text_xf);
    sheet.write_number(r, 1, static_cast<double>(row.invoices), text_xf);
    sheet.write_number(r, 2, static_cast<double>(row.duplicates), text_xf);
    sheet.write_number(r, 3, static_cast<double>(row.net_cents) / 100.0, amount_xf);
    sheet.write_number(r, 4, static_cast<double>(row.tax_cents) / 100.0, amount_xf);
    sheet.write_number(r, 5, static_cast<double>(row.total_cents) / 100.0, amount_xf);
    sheet.clear_row_height(r, line_height);
    ++r;
  }
}

}  // namespace fapiao
