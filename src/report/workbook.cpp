// The report writer: the template's header row chooses the fields and their
// order, its second row the formats; every record becomes one row below.
#include "report/workbook.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/fs.h"
#include "record/goods_cell.h"
#include "record/issue_date.h"
#include "report/checks.h"
#include "report/duplicates.h"
#include "report/summary_sheet.h"
#include "util/error.h"
#include "util/numbers.h"
#include "util/text.h"

namespace fapiao {

namespace {

constexpr const char* kStep = "写入Excel文件";
constexpr const char* kSheetName = "发票信息";

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 14, the
// fuzzing build).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::string join_lines(const TextList& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

// What a record value becomes in a cell, whatever the file format:
// `blank()`, `text(utf8)` or `number(value)` of the writer is called once.
template <class Writer>
void put_value(Value& value, Writer&& out) {
  auto text_or_blank = [&](const std::string& text) {
    if (text.empty())
      out.blank();
    else
      out.text(text);
  };
  std::visit(Overloaded{
                 [&](std::monostate) { out.blank(); },
                 [&](const std::string& text) { text_or_blank(text); },
                 [&](double number) {
                   // A number cell cannot hold inf or nan: show the amount as text.
                   if (std::isfinite(number))
                     out.number(number);
                   else
                     out.text(format_double(number));
                 },
                 [&](const TextList& lines) { text_or_blank(join_lines(lines)); },
                 [&](GoodsList&) { out.text(goods_cell_text(value)); },
             },
             value);
}

// A cell of a sheet of either format, with one look.
template <class Sheet, class Look>
struct CellOut {
  Sheet& sheet;
  std::uint32_t row, col;
  Look look;
  void blank() { sheet.write_blank(row, col, look); }
  void text(const std::string& utf8) { sheet.write_text(row, col, utf8, look); }
  void number(double value) { sheet.write_number(row, col, value, look); }
};

// Writes a record value with the workbook's default format; the caller
// copies the column's format afterwards.
void write_value(xls::Sheet& sheet, std::uint32_t row, std::uint32_t col, Value& value) {
  put_value(value, CellOut<xls::Sheet, std::uint16_t>{sheet, row, col, sheet.default_xf()});
}

// An .xlsx workbook's days count from 1899-12-30 (the 1900 date system).
double xlsx_date_number(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)};
  return static_cast<double>((date - sys_days(1899y / December / 30)).count());
}

// The text a value is written as, if it is written as text.
std::optional<std::string> cell_text(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* lines = std::get_if<TextList>(&value)) return join_lines(*lines);
  return std::nullopt;
}

// Counted on the bytes: a long note need not be decoded whole to learn that
// it does not fit. Each character starts with one byte that is no
// continuation byte; those of four bytes take two units.
std::size_t utf16_units(std::string_view utf8) {
  std::size_t n = 0;
  for (const char ch : utf8) {
    const auto byte = static_cast<unsigned char>(ch);
    n += (byte & 0xC0) != 0x80;
    n += byte >= 0xF0;
  }
  return n;
}

// Spreadsheet column letters: A..Z, AA..IV.
std::string column_letters(std::uint32_t col) {
  std::string out;
  for (std::uint32_t n = col + 1; n > 0; n = (n - 1) / 26)
    out.insert(out.begin(), static_cast<char>('A' + (n - 1) % 26));
  return out;
}

std::string header_text(const std::optional<xls::Cell>& cell) {
  if (!cell) return {};
  switch (cell->kind) {
    case xls::CellKind::Number:
      return format_double(cell->number);
    case xls::CellKind::Empty:
      return {};
    default:
      return cell->text;
  }
}

// A column title names an invoice field or one of the run's own columns.
std::optional<Key> column_key(std::string_view title) {
  if (auto key = key_for_title(title)) return key;
  if (title == kDuplicateTitle) return keys::DuplicateOf;
  if (title == kCheckTitle) return keys::Checks;
  return std::nullopt;
}

using ColumnLook = ReportWriter::ColumnLook;

ColumnLook look_of(const xls::Sheet& sheet, std::uint32_t col) {
  ColumnLook look;
  const auto xf = sheet.xf(1, col).value_or(sheet.default_xf());
  const std::uint16_t font = sheet.font_height(xf).value_or(200);
  look.font_height = font;
  look.shows_dates = sheet.is_date_format(xf);
  return look;
}

// Lines a value takes in its cell; a line feed that ends the text opens no
// line of its own.
std::size_t line_count(const Value& value) {
  const auto text = cell_text(value);
  if (!text || text->empty()) return 1;
  const std::size_t feeds = static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n'));
  return std::max<std::size_t>(1, text->back() == '\n' ? feeds : feeds + 1);
}

// Ends a text cut to fit its cell, so that no one takes it for the whole.
constexpr std::string_view kCutMark = "……〔以下已截断：超出 Excel 单元格 32767 个字符的上限〕";

// The written value when `value`'s text is longer than a cell holds: the text
// cut at a character and marked, so that one long field (a buyer's name, a
// note, a path of many folders) costs that cell's end, not the report.
std::optional<Value> fitted(const Value& value) {
  const auto text = cell_text(value);
  if (!text || text->size() <= xls::kMaxCellText) return std::nullopt;  // bytes ≥ UTF-16 units
  if (utf16_units(*text) <= xls::kMaxCellText) return std::nullopt;
  return fit_cell_text(*text);
}

}  // namespace

std::uint16_t row_height_for(std::uint16_t font_height, std::size_t lines) {
  const std::size_t line = (font_height * 16u + 10u) / 11u;
  const std::size_t margin = (font_height * 2u + 10u) / 11u;
  return static_cast<std::uint16_t>(std::min<std::size_t>(lines * line + margin, 0xFFFF));
}

std::optional<xls::Cell> stored_cell(const xls::Sheet& out_sheet, std::uint32_t col_index,
                                     std::uint32_t row_index) {
  return out_sheet.cell(row_index, col_index);
}

std::string fit_cell_text(std::string_view text) {
  if (text.size() <= xls::kMaxCellText || utf16_units(text) <= xls::kMaxCellText)
    return std::string(text);
  const std::size_t room = xls::kMaxCellText - utf16_units(kCutMark);
  std::string out;
  std::size_t units = 0;
  // A character takes at most four bytes: this prefix holds more than fits.
  for (char32_t cp : to_u32(text.substr(0, 4 * (room + 1)))) {
    units += cp >= 0x10000 ? 2 : 1;
    if (units > room) break;
    append_utf8(out, cp);
  }
  out += kCutMark;
  return out;
}

xls::Sheet& write_styled_cell(xls::Sheet& sheet_ori, xls::Sheet& sheet_copy, std::uint32_t col_idx,
                              std::uint32_t row_idx, Value& value, std::uint32_t copy_line) {
  // Looked up first: the write may replace this very cell.
  const auto format = sheet_ori.xf(copy_line, col_idx);
  write_value(sheet_copy, row_idx, col_idx, value);
  if (format && sheet_copy.xf(row_idx, col_idx)) sheet_copy.set_xf(row_idx, col_idx, *format);
  return sheet_copy;
}

namespace {

// The writable copy's sheet and its column plan, with the checks every
// template must pass; `need_keys`: each used header cell must name a field.
struct Plan {
  std::optional<xls::Sheet> sheet;
  std::vector<std::optional<xls::Cell>> header;
  std::vector<std::optional<Key>> keys;
};

StopError not_a_field(const std::vector<std::optional<xls::Cell>>& header, std::uint32_t i,
                      const std::string& template_path) {
  return StopError(kStep, "Excel模板“" + std::string(kSheetName) + "”第 1 行第 " +
                              std::to_string(i + 1) + " 列（" + column_letters(i) + " 列）的标题“" +
                              header_text(header[i]) + "”不是发票字段的名称：" + template_path);
}

Plan column_plan(xls::Workbook& copy, const std::string& template_path, bool need_keys) {
  Plan plan;
  plan.sheet = copy.sheet(kSheetName);
  // Template errors name the template in the description, not as the
  // error's file: that is the invoice file a clerk would move away.
  if (!plan.sheet)
    throw StopError(kStep,
                    std::string("Excel模板中没有工作表“") + kSheetName + "”：" + template_path);
  if (plan.sheet->row_count() == 0)
    throw StopError(
        kStep, std::string("Excel模板的工作表“") + kSheetName + "”没有标题行：" + template_path);
  plan.header = plan.sheet->row(0);
  plan.keys.reserve(plan.header.size());
  for (const auto& cell : plan.header)
    plan.keys.push_back(cell && cell->kind == xls::CellKind::Text ? column_key(cell->text)
                                                                  : std::nullopt);
  for (std::uint32_t i = 0; need_keys && i < plan.keys.size(); ++i)
    if (!plan.keys[i]) throw not_a_field(plan.header, i, template_path);
  return plan;
}

std::string template_path_of(const std::string& res_path) {
  return fs::join(fs::join(res_path, "res"), "Invoice.xls");
}

}  // namespace

void check_template(const std::string& res_path, bool has_records) {
  const std::string template_path = template_path_of(res_path);
  xls::Workbook original = xls::Workbook::open(template_path);
  xls::Workbook copy = original.copy();
  column_plan(copy, template_path, has_records);
}

ReportWriter::ReportWriter(const std::string& res_path, ReportFormat format,
                           const std::string& output_folder)
    : template_path_(template_path_of(res_path)) {
  try {
    copy_.emplace(xls::Workbook::open(template_path_).copy());
    Plan plan = column_plan(*copy_, template_path_, false);
    sheet_ = std::move(plan.sheet);
    header_ = std::move(plan.header);
    plan_ = std::move(plan.keys);
    for (std::uint32_t i = 0; i < plan_.size(); ++i) looks_.push_back(look_of(*sheet_, i));
    if (format == ReportFormat::xlsx) start_xlsx(output_folder);
  } catch (...) {
    failure_ = std::current_exception();
  }
}

// The template's sheet as far as an .xlsx report keeps it: its name, the
// column widths, the header row with its height and formats; the format row
// gives each column's style.
void ReportWriter::start_xlsx(const std::string& output_folder) {
  xlsx_.emplace(output_folder);
  xlsx_sheet_ = xlsx_->add_sheet(kSheetName);
  auto style_of = [&](std::optional<std::uint16_t> xf) -> xlsx::Sheet::Style {
    const auto style = sheet_->style(xf.value_or(sheet_->default_xf()));
    if (!style) return std::nullopt;
    return xlsx_->style(*style);
  };
  for (std::uint32_t col = 0; col < header_.size(); ++col) {
    if (const auto width = sheet_->column_width(col))
      xlsx_sheet_->set_column_width(col, col, *width);
    xlsx_styles_.push_back(style_of(sheet_->xf(1, col)));
  }
  copy_template_row(0);
}

void ReportWriter::copy_template_row(std::uint32_t row) {
  const auto cells = sheet_->row(row);
  for (std::uint32_t col = 0; col < cells.size(); ++col) {
    const auto& cell = cells[col];
    if (!cell) continue;
    Value value = header_text(cell);
    if (cell->kind == xls::CellKind::Number) value = cell->number;
    const auto style = sheet_->style(cell->xf);
    put_value(value, CellOut<xlsx::Sheet, xlsx::Sheet::Style>{
                         *xlsx_sheet_, row, col,
                         style ? xlsx::Sheet::Style(xlsx_->style(*style)) : std::nullopt});
  }
  if (const auto height = sheet_->chosen_row_height(row)) xlsx_sheet_->set_row_height(row, *height);
}

void ReportWriter::put(std::uint32_t row, std::uint32_t col, Value& value) {
  if (xlsx_)
    put_value(value,
              CellOut<xlsx::Sheet, xlsx::Sheet::Style>{*xlsx_sheet_, row, col, xlsx_styles_[col]});
  else
    write_styled_cell(*sheet_, *sheet_, col, row, value, 1);
}

void ReportWriter::add_row(Record& record) {
  if (failure_) return;  // the run stops at the first one anyway
  try {
    write_row(record);
  } catch (...) {
    failure_ = std::current_exception();
  }
}

void ReportWriter::write_row(Record& record) {
  const std::uint32_t row = ++rows_;
  std::size_t height = 0;
  std::size_t lines = 1;
  for (std::uint32_t i = 0; i < plan_.size(); ++i) {
    if (!plan_[i]) throw not_a_field(header_, i, template_path_);
    const Key key = *plan_[i];
    Value& stored = record.fields[key];
    Value goods_text;
    const bool goods = key == keys::GoodsInfos;
    Value& built = goods ? (goods_text = goods_cell_text(stored, xls::kMaxCellText)) : stored;
    std::optional<Value> cut = fitted(built);
    Value& value = cut ? *cut : built;
    Value date;
    const auto day = key == keys::IssueDate && looks_[i].shows_dates
                         ? parse_issue_date(cell_text(value).value_or(""))
                         : std::nullopt;
    if (day)
      date = xlsx_ ? xlsx_date_number(day->year, day->month, day->day)
                   : sheet_->date_number(day->year, day->month, day->day);
    put(row, i, day ? date : value);
    const std::size_t cell_lines = line_count(value);
    lines = std::max(lines, cell_lines);
    height = std::max<std::size_t>(height, row_height_for(looks_[i].font_height, cell_lines));
  }
  if (plan_.empty()) return;
  // Every line of the tallest cell shows, not only its first. A row of one
  // line is left unchosen, for an application that sizes rows by its own
  // fonts; one that takes the stored height (LibreOffice) shows the line
  // whole at that.
  const auto twips = static_cast<std::uint16_t>(height);
  if (xlsx_) {
    if (lines > 1) xlsx_sheet_->set_row_height(row, twips);
  } else if (lines > 1) {
    sheet_->set_row_height(row, twips);
  } else {
    sheet_->clear_row_height(row, twips);
  }
}

void ReportWriter::save(const std::string& output_path, const std::vector<Record>& records,
                        bool with_summary) {
  save_new([&](unsigned n) { return n == 0 ? output_path : std::string(); }, records, with_summary);
}

std::string ReportWriter::save_new(const xls::NameList& names, const std::vector<Record>& records,
                                   bool with_summary) {
  if (failure_) std::rethrow_exception(failure_);
  if (xlsx_) {
    // Without records the format row stays, as in the template's own format.
    if (rows_ == 0 && sheet_->row_count() > 1) copy_template_row(1);
    if (with_summary) write_summary_sheet(*xlsx_, *sheet_, records);
    return xlsx_->save_new(names);
  }
  if (with_summary) write_summary_sheet(*copy_, *sheet_, records);
  return copy_->save_new(names);
}

void write_report(const std::string& output_path, std::vector<Record>& records,
                  const std::string& res_path, bool with_summary) {
  if (records.size() > kMaxReportRecords)
    throw StopError(
        ErrorKind::limit, kStep,
        "共有 " + std::to_string(records.size()) +
            " 个发票文件，超过 Excel 工作表最多 65535 行的限制；请把文件分到几个文件夹中分别处理");
  ReportWriter writer(res_path);
  for (auto& record : records) writer.add_row(record);
  writer.save(output_path, records, with_summary);
}

}  // namespace fapiao
