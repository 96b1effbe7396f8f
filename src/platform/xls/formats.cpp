// What a cell format looks like (its font's height, whether it shows a
// date), the date system, and row heights.
#include <algorithm>
#include <chrono>

#include "platform/xls/book.h"
#include "platform/xls/strings.h"
#include "util/error.h"

namespace fapiao::xls {

namespace {

constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kDate1904 = 0x0022;
// Excel's own limit for a row: 409.5 points.
constexpr std::uint16_t kMaxRowHeight = 8190;

SheetData& data_of(BookData& book, std::size_t index) {
  return book.substreams[book.sheets[index].substream];
}

// The body of the `n`-th record of `type` in the globals, if any.
const Bytes* nth_global(const BookData& book, std::uint16_t type, std::size_t n) {
  for (const auto& rec : book.globals)
    if (rec.type == type && n-- == 0) return &rec.body;
  return nullptr;
}

// Built-in number formats that show dates, the East Asian ones included
// (27-36 and 50-58 are the year/month/day formats of Chinese versions).
bool builtin_date(std::uint16_t ifmt) {
  return (ifmt >= 14 && ifmt <= 17) || ifmt == 22 || (ifmt >= 27 && ifmt <= 36) ||
         (ifmt >= 50 && ifmt <= 58);
}

// A format string shows a date when, outside quoted text, escapes and
// [brackets], it holds a year or day code.
bool custom_date(std::u16string_view code) {
  bool quoted = false;
  bool bracket = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char16_t c = code[i];
    if (quoted) {
      quoted = c != u'"';
    } else if (bracket) {
      bracket = c != u']';
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u'[') {
      bracket = true;
    } else if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;  // the next character is shown as it is
    } else if (c == u'y' || c == u'Y' || c == u'd' || c == u'D') {
      return true;
    }
  }
  return false;
}

const Bytes* xf_body(const BookData& book, std::uint16_t xf) {
  const Bytes* body = nth_global(book, rt::kXf, xf);
  return body && body->size() >= 4 ? body : nullptr;
}

}  // namespace

std::optional<std::uint16_t> Sheet::font_height(std::uint16_t xf) const {
  const Bytes* body = xf_body(*book_, xf);
  if (!body) return std::nullopt;
  std::uint16_t font = get_u16(*body, 0);
  // Font index 4 does not exist: the fifth FONT record is index 5.
  if (font == 4) return std::nullopt;
  if (font > 4) --font;
  const Bytes* record = nth_global(*book_, kFont, font);
  if (!record || record->size() < 2) return std::nullopt;
  return get_u16(*record, 0);
}

bool Sheet::is_date_format(std::uint16_t xf) const {
  const Bytes* body = xf_body(*book_, xf);
  if (!body) return false;
  const std::uint16_t ifmt = get_u16(*body, 2);
  for (const auto& rec : book_->globals) {
    if (rec.type != kFormat || rec.body.size() < 5 || get_u16(rec.body, 0) != ifmt) continue;
    try {
      ByteReader in(ByteView(rec.body).subspan(2));
      return custom_date(read_unicode_string(in));
    } catch (const StopError& e) {
      if (!e.is_input_fault()) throw;
      return false;  // a damaged format record shows no date we can trust
    }
  }
  return builtin_date(ifmt);
}

double Sheet::date_number(int year, unsigned month, unsigned day) const {
  using namespace std::chrono;
  const Bytes* flag = nth_global(*book_, kDate1904, 0);
  const bool from_1904 = flag && flag->size() >= 2 && get_u16(*flag, 0) == 1;
  const sys_days epoch =
      from_1904 ? sys_days(1904y / January / 1) : sys_days(1899y / December / 30);
  const sys_days date{std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)};
  return static_cast<double>((date - epoch).count());
}

std::optional<std::uint16_t> Sheet::row_height(std::uint32_t row) const {
  if (row >= kMaxRows) return std::nullopt;
  const auto& rows = data_of(*book_, index_).rows;
  const auto it = rows.find(static_cast<std::uint16_t>(row));
  if (it == rows.end() || !it->second.row_record) return std::nullopt;
  return static_cast<std::uint16_t>(get_u16(it->second.row_record->rest, 0) & 0x7FFF);
}

namespace {

Bytes& row_rest(SheetData& sheet, std::uint32_t row) {
  const auto it =
      row < kMaxRows ? sheet.rows.find(static_cast<std::uint16_t>(row)) : sheet.rows.end();
  if (it == sheet.rows.end() || !it->second.row_record)
    throw StopError(ErrorKind::internal, "设置Excel行高", "要设置行高的行不存在");
  return it->second.row_record->rest;
}

}  // namespace

void Sheet::clear_row_height(std::uint32_t row, std::uint16_t twips) {
  auto& sheet = data_of(*book_, index_);
  Bytes& rest = row_rest(sheet, row);
  patch_u16(rest, 0, std::clamp<std::uint16_t>(twips, 20, kMaxRowHeight));
  rest[6] &= static_cast<std::uint8_t>(~0x40);  // fUnsynced clear: the font decides
  sheet.dirty = true;
  book_->changed = true;
}

void Sheet::set_row_height(std::uint32_t row, std::uint16_t twips) {
  auto& sheet = data_of(*book_, index_);
  Bytes& rest = row_rest(sheet, row);
  patch_u16(rest, 0, std::clamp<std::uint16_t>(twips, 20, kMaxRowHeight));
  rest[6] |= 0x40;  // fUnsynced: the height was chosen, not taken from the font
  sheet.dirty = true;
  book_->changed = true;
}

}  // namespace fapiao::xls
