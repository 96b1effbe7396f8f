// The report workbook: a copy of the template filled with one row per record.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xls.h"
#include "platform/xlsx.h"
#include "record/record.h"

namespace fapiao {

// The legacy format holds 65,536 rows: the header and 65,535 records.
inline constexpr std::size_t kMaxReportRecords = 65535;
// An .xlsx sheet holds 1,048,576 rows.
inline constexpr std::size_t kMaxXlsxReportRecords = 1048575;

// The report's file format: the template's own (.xls), or the same sheets
// as an Office Open XML workbook (.xlsx).
enum class ReportFormat { xls, xlsx };

// Fills a copy of `res_path`/res/Invoice.xls with one row per record and
// saves it at `output_path`. A written row of several lines is as tall
// as its tallest cell's lines need (one of one line keeps the application's
// own height); the issue date goes into a date cell where the
// column's format shows dates. With `with_summary`, the sheet "汇总" is
// added (summary_sheet.h). Throws StopError on any failure.
void write_report(const std::string& output_path, std::vector<Record>& records,
                  const std::string& res_path, bool with_summary = false);

// Checks the template before any file is read, so that a template problem
// stops the run at once: the workbook opens, has the sheet and its header
// row, and (when there are records to write) every used header cell holds a
// field title. The same checks as write_report, which still makes them.
void check_template(const std::string& res_path, bool has_records);

// write_report one record at a time, so that a run need not keep every
// record until the end: each row is written when its record arrives. What
// write_report would stop at (the template, a text too long for its cell)
// is kept and thrown by save(), so a run stops where and how it always did.
//
// As .xlsx, the workbook gets the template's header row, column widths and
// cell formats, with the same cells below; it is written in `output_folder`
// (under a temporary name until save()).
class ReportWriter {
 public:
  explicit ReportWriter(const std::string& res_path, ReportFormat format = ReportFormat::xls,
                        const std::string& output_folder = {});
  // Writes the record's row below the rows before it (the record gains an
  // empty value for each column it lacked).
  void add_row(Record& record);
  // Saves at `output_path`; `records` (what the summary sheet reads of each
  // row's record: file name, duplicate mark, amounts) feed the summary
  // sheet when `with_summary`.
  void save(const std::string& output_path, const std::vector<Record>& records, bool with_summary);
  // The same under the first name of `names` still free when the report is
  // complete (xls::Workbook::save_new); returns that name.
  std::string save_new(const xls::NameList& names, const std::vector<Record>& records,
                       bool with_summary);

  // What a column's format row says about the cells written below it.
  struct ColumnLook {
    std::uint16_t font_height = 0;  // twips
    bool shows_dates = false;
  };

 private:
  void write_row(Record& record);
  void start_xlsx(const std::string& output_folder);
  // Writes the template's row `row` into the .xlsx sheet as it stands.
  void copy_template_row(std::uint32_t row);
  // Writes `value` in the report's format with the look of its column.
  void put(std::uint32_t row, std::uint32_t col, Value& value);

  std::string template_path_;
  std::optional<xls::Workbook> copy_;
  std::optional<xls::Sheet> sheet_;
  std::vector<std::optional<xls::Cell>> header_;
  std::vector<std::optional<Key>> plan_;  // the field of each column
  std::vector<ColumnLook> looks_;
  std::uint32_t rows_ = 0;
  std::exception_ptr failure_;  // the first stop, thrown by save()

  // As .xlsx: the workbook, its data sheet, each column's style.
  std::optional<xlsx::Workbook> xlsx_;
  std::optional<xlsx::Sheet> xlsx_sheet_;
  std::vector<xlsx::Sheet::Style> xlsx_styles_;
};

// `text` as a cell can hold it: a text beyond the cell's 32767 UTF-16 units
// is cut at a character and ends with a mark saying so.
std::string fit_cell_text(std::string_view text);

// Twips of a row of `lines` lines of text in a font of `font_height` twips:
// 16/11 of the font a line and 2/11 for the margins (for 11-point CJK type,
// 16 points a line and 18 for one: LibreOffice's and WPS's CJK fonts need
// it, where Excel's 14.25 points for 宋体 cut the lines' bottoms).
std::uint16_t row_height_for(std::uint16_t font_height, std::size_t lines);

// Writes `value` at (row_idx, col_idx) of `sheet_copy` and gives the cell
// the format of the cell at (copy_line, col_idx) of `sheet_ori`, looked up
// before the write. Without such a cell the library's default format stays.
xls::Sheet& write_styled_cell(xls::Sheet& sheet_ori, xls::Sheet& sheet_copy, std::uint32_t col_idx,
                              std::uint32_t row_idx, Value& value, std::uint32_t copy_line = 0);

// The cell the writable sheet holds at (row_index, col_index), if any.
std::optional<xls::Cell> stored_cell(const xls::Sheet& out_sheet, std::uint32_t col_index,
                                     std::uint32_t row_index);

}  // namespace fapiao
