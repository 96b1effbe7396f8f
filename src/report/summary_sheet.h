// The sheet "汇总": per first-level folder (the keys and order of the
// printed totals) the number of invoices, of duplicates and the three
// amounts, each invoice counted once, and a total row. Kept in the
// workbook, the totals outlive the console window.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/xls.h"
#include "platform/xlsx.h"
#include "record/record.h"
#include "util/money.h"

namespace fapiao {

inline constexpr const char* kSummarySheetName = "汇总";

struct FolderSummary {
  explicit FolderSummary(std::string folder) : key(std::move(folder)) {}

  std::string key;
  std::size_t invoices = 0;    // files, each invoice counted once
  std::size_t duplicates = 0;  // files that repeat an earlier invoice
  // Summed as the console's totals are (report/totals.h, util/money.h).
  MoneySum net;
  MoneySum tax;
  MoneySum total;
};

// The root folder and the first-level folders in the order of the printed
// totals, then the grand total. Amounts count as the printed totals count them
// (counted_amount); duplicates (see duplicates.h) count in `duplicates` only.
std::vector<FolderSummary> summarize_by_folder(const std::vector<Record>& records);

// Writes the summary into the workbook's sheet "汇总", added after the last
// sheet (a template that has such a sheet gets it filled from its first
// row). Formats come from `report`: its header cell for the titles, its
// format row for names and counts and for the amounts.
void write_summary_sheet(xls::Workbook& book, const xls::Sheet& report,
                         const std::vector<Record>& records);

// The same sheet in an .xlsx workbook, with the formats the .xls would get
// (`report`: the template's sheet).
void write_summary_sheet(xlsx::Workbook& book, const xls::Sheet& report,
                         const std::vector<Record>& records);

}  // namespace fapiao
