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

void write_summary_sheet(xls::Workbook& book, const xls::Sheet& report,
                         const std::vector<Record>& records) {
  auto found = book.sheet(kSummarySheetName);
  xls::Sheet sheet = found ? *found : book.add_sheet(kSummarySheetName);
  if (!found) {
    sheet.set_column_width(0, 0, 24 * 256);
    sheet.set_column_width(1, 5, 14 * 256);
  }

  const std::uint16_t fallback = sheet.default_xf();
  const std::uint16_t title_xf = report.xf(0, 0).value_or(fallback);
  const std::uint16_t text_xf = report.xf(1, 0).value_or(fallback);
  std::uint16_t amount_xf = text_xf;
  const auto header = report.row(0);
  for (std::uint32_t c = 0; c < header.size(); ++c)
    if (header[c] && header[c]->kind == xls::CellKind::Text && header[c]->text == "价税合计")
      amount_xf = report.xf(1, c).value_or(text_xf);

  const char* titles[] = {"文件夹", "发票数", "重复", "不含税金额", "税额合计", "价税合计"};
  for (std::uint32_t c = 0; c < std::size(titles); ++c) sheet.write_text(0, c, titles[c], title_xf);
  std::uint32_t r = 1;
  for (const auto& row : summarize_by_folder(records)) {
    sheet.write_text(r, 0, fit_cell_text(row.key), text_xf);
    sheet.write_number(r, 1, static_cast<double>(row.invoices), text_xf);
    sheet.write_number(r, 2, static_cast<double>(row.duplicates), text_xf);
    sheet.write_number(r, 3, row.net.value(), amount_xf);
    sheet.write_number(r, 4, row.tax.value(), amount_xf);
    sheet.write_number(r, 5, row.total.value(), amount_xf);
    ++r;
  }
}

}  // namespace fapiao
