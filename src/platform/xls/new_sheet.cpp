// A worksheet added to a workbook: its BOUNDSHEET entry among the globals
// and a small substream of its own, which then takes cells like any other.
#include "platform/xls.h"
#include "platform/xls/book.h"
#include "platform/xls/strings.h"
#include "util/error.h"

namespace fapiao::xls {

namespace {

constexpr const char* kStep = "添加Excel工作表";
constexpr std::uint16_t kTabId = 0x013D;
constexpr std::uint16_t kDefColWidth = 0x0055;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kWindow2 = 0x023E;
constexpr std::uint16_t kWorksheet = 0x0010;

Bytes boundsheet_body(std::u16string_view name) {
  Bytes body;
  put_u32(body, 0);  // position: set when the stream is laid out
  put_u8(body, 0);   // visible
  put_u8(body, 0);   // worksheet
  const bool high = !fits_compressed(name);
  put_u8(body, static_cast<std::uint8_t>(name.size()));
  put_u8(body, high ? 1 : 0);
  put_units(body, name, high);
  return body;
}

// A worksheet BOF like the workbook's other worksheets have, so that the
// new sheet claims the same writer and version.
Bytes bof_body(const BookData& book) {
  for (const auto& sheet : book.substreams)
    if (sheet.type == kWorksheet && !sheet.records.empty() &&
        sheet.records.front().body.size() >= 4)
      return sheet.records.front().body;
  Bytes body;
  put_u16(body, 0x0600);
  put_u16(body, kWorksheet);
  put_u16(body, 0x0DBB);  // build
  put_u16(body, 0x07CC);  // year
  put_u32(body, 0);
  put_u32(body, 0x06);
  return body;
}

Bytes window2_body() {
  Bytes body;
  put_u16(body, 0x00B6);  // grid lines, headers, zeros, outline symbols; not selected
  put_u16(body, 0);       // top row
  put_u16(body, 0);       // left column
  put_u16(body, 0x40);    // grid line colour: automatic
  put_u16(body, 0);
  put_u16(body, 0);  // zoom in page break preview: default
  put_u16(body, 0);  // zoom: default
  put_u32(body, 0);
  return body;
}

}  // namespace

Sheet Workbook::add_sheet(std::string_view name) {
  BookData& book = *data_;
  const std::u16string name16 = to_utf16(name);
  if (name16.empty() || name16.size() > 31)
    throw StopError(ErrorKind::internal, kStep,
                    "工作表名称必须有 1 到 31 个字符：" + std::string(name));
  for (const auto& entry : book.sheets)
    if (entry.name == name)
      throw StopError(ErrorKind::internal, kStep, "工作表“" + std::string(name) + "”已存在");

  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < book.globals.size(); ++i)
    if (book.globals[i].type == rt::kBoundSheet) last = i;
  if (!last) throw StopError(kStep, "工作簿中没有工作表");
  const std::size_t at = *last + 1;
  book.globals.insert(book.globals.begin() + static_cast<std::ptrdiff_t>(at),
                      Record{rt::kBoundSheet, boundsheet_body(name16)});
  if (book.sst_at && *book.sst_at >= at) ++*book.sst_at;
  if (book.extsst_at && *book.extsst_at >= at) ++*book.extsst_at;
  for (auto& entry : book.sheets)
    if (entry.boundsheet_at >= at) ++entry.boundsheet_at;
  // Excel numbers its sheets in TABID; the new one takes the next number.
  for (auto& rec : book.globals)
    if (rec.type == kTabId && rec.body.size() + 2 <= kMaxRecordBody)
      put_u16(rec.body, static_cast<std::uint16_t>(rec.body.size() / 2 + 1));

  SheetData sheet;
  sheet.type = kWorksheet;
  Bytes defcolwidth;
  put_u16(defcolwidth, 8);
  sheet.records = {Record{rt::kBof, bof_body(book)}, Record{kDefColWidth, defcolwidth},
                   Record{rt::kDimensions, write_dimensions({})}, Record{kWindow2, window2_body()},
                   Record{rt::kEof, {}}};
  parse_worksheet(sheet, book.sst);
  sheet.dirty = true;
  book.substreams.push_back(std::move(sheet));
  book.sheets.push_back({at, std::string(name), book.substreams.size() - 1});
  book.changed = true;
  return Sheet(book, book.sheets.size() - 1);
}

void Sheet::set_column_width(std::uint16_t first, std::uint16_t last, std::uint16_t width) {
  if (first > last || last >= kMaxCols)
    throw StopError(ErrorKind::internal, kStep, "列宽的列号超出 Excel 工作表范围");
  auto& sheet = book_->substreams[book_->sheets[index_].substream];
  Bytes body;
  put_u16(body, first);
  put_u16(body, last);
  put_u16(body, width);
  put_u16(body, default_xf());
  put_u16(body, 0);  // shown, not collapsed
  put_u16(body, 0);
  // Column widths come before the sheet's DIMENSIONS and cell table.
  std::size_t at = sheet.table_at;
  for (std::size_t i = 0; i < sheet.outside.size(); ++i)
    if (sheet.outside[i].type == rt::kDimensions) {
      at = std::min(at, i);
      break;
    }
  sheet.outside.insert(sheet.outside.begin() + static_cast<std::ptrdiff_t>(at),
                       Record{kColInfo, std::move(body)});
  if (sheet.table_at >= at) ++sheet.table_at;
  sheet.dirty = true;
  book_->changed = true;
}

}  // namespace fapiao::xls
