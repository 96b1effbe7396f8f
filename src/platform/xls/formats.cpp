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

// Excel's colours 8..63 before a PALETTE record changes them.
constexpr std::uint32_t kDefaultPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
constexpr std::uint16_t kPalette = 0x0092;
constexpr std::uint16_t kColInfo = 0x007D;

// Colour indexes below 8 are the eight basic colours, 8..63 the palette;
// larger ones (64 window text or background, 32767 automatic) follow the
// system: no colour of their own.
std::optional<std::uint32_t> palette_rgb(const BookData& book, std::uint32_t index) {
  if (index < 8) return kDefaultPalette[index];
  if (index > 63) return std::nullopt;
  const Bytes* palette = nth_global(book, kPalette, 0);
  const std::size_t at = 2 + (index - 8) * 4;
  if (palette && palette->size() >= at + 3)
    return (std::uint32_t{(*palette)[at]} << 16) | (std::uint32_t{(*palette)[at + 1]} << 8) |
           (*palette)[at + 2];
  return kDefaultPalette[index - 8];
}

const Bytes* font_body(const BookData& book, std::uint16_t font) {
  // Font index 4 does not exist: the fifth FONT record is index 5.
  if (font == 4) return nullptr;
  if (font > 4) --font;
  const Bytes* record = nth_global(book, kFont, font);
  return record && record->size() >= 2 ? record : nullptr;
}

// The code of a custom number format, if the workbook defines `ifmt`.
std::optional<std::u16string> format_code(const BookData& book, std::uint16_t ifmt) {
  for (const auto& rec : book.globals) {
    if (rec.type != kFormat || rec.body.size() < 5 || get_u16(rec.body, 0) != ifmt) continue;
    try {
      ByteReader in(ByteView(rec.body).subspan(2));
      return read_unicode_string(in);
    } catch (const StopError& e) {
      if (!e.is_input_fault()) throw;
      return std::nullopt;  // a damaged format record: the built-in look
    }
  }
  return std::nullopt;
}

void read_font(const Bytes& font, CellStyle& style) {
  style.font_twips = get_u16(font, 0);
  if (font.size() < 15) return;
  style.italic = (get_u16(font, 2) & 0x0002) != 0;
  style.bold = get_u16(font, 6) >= 700;
  try {
    ByteReader in(ByteView(font).subspan(14));
    style.font_name = from_utf16(read_short_unicode_string(in));
  } catch (const StopError& e) {
    if (!e.is_input_fault()) throw;  // a damaged name: the default font
  }
}

}  // namespace

std::optional<CellStyle> Sheet::style(std::uint16_t xf) const {
  const Bytes* body = xf_body(*book_, xf);
  if (!body || body->size() < 20) return std::nullopt;
  CellStyle style;
  if (const Bytes* font = font_body(*book_, get_u16(*body, 0))) {
    read_font(*font, style);
    if (font->size() >= 6) style.font_rgb = palette_rgb(*book_, get_u16(*font, 4));
  }
  const std::uint16_t ifmt = get_u16(*body, 2);
  if (const auto code = format_code(*book_, ifmt))
    style.number_format = from_utf16(*code);
  else
    style.builtin_format = ifmt;
  const std::uint8_t align = (*body)[6];
  style.horizontal = align & 0x07;
  style.wrap = (align & 0x08) != 0;
  style.vertical = (align >> 4) & 0x07;
  const std::uint32_t lines = get_u32(*body, 10);
  const std::uint32_t colours = get_u32(*body, 14);
  for (int side = 0; side < 4; ++side) style.border[side] = (lines >> (4 * side)) & 0x0F;
  style.border_rgb[0] = palette_rgb(*book_, (lines >> 16) & 0x7F);
  style.border_rgb[1] = palette_rgb(*book_, (lines >> 23) & 0x7F);
  style.border_rgb[2] = palette_rgb(*book_, colours & 0x7F);
  style.border_rgb[3] = palette_rgb(*book_, (colours >> 7) & 0x7F);
  style.fill_pattern = static_cast<std::uint8_t>((colours >> 26) & 0x3F);
  const std::uint16_t fill = get_u16(*body, 18);
  style.fill_fore_rgb = palette_rgb(*book_, fill & 0x7F);
  style.fill_back_rgb = palette_rgb(*book_, (fill >> 7) & 0x7F);
  return style;
}

std::optional<std::uint16_t> Sheet::column_width(std::uint32_t col) const {
  for (const auto& rec : data_of(*book_, index_).outside)
    if (rec.type == kColInfo && rec.body.size() >= 6 && get_u16(rec.body, 0) <= col &&
        col <= get_u16(rec.body, 2))
      return get_u16(rec.body, 4);
  return std::nullopt;
}

std::optional<std::uint16_t> Sheet::font_height(std::uint16_t xf) const {
  const Bytes* body = xf_body(*book_, xf);
  if (!body) return std::nullopt;
  const Bytes* record = font_body(*book_, get_u16(*body, 0));
  if (!record) return std::nullopt;
  return get_u16(*record, 0);
}

bool Sheet::is_date_format(std::uint16_t xf) const {
  const Bytes* body = xf_body(*book_, xf);
  if (!body) return false;
  const std::uint16_t ifmt = get_u16(*body, 2);
  for (const auto& rec : book_->globals) {
    if (rec.type != kFormat || rec.body.size() < 5 || get_u16(rec.body, 0) != ifmt) continue;
    // A damaged format record shows no date we can trust.
    const auto code = format_code(*book_, ifmt);
    return code && custom_date(*code);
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

std::optional<std::uint16_t> Sheet::chosen_row_height(std::uint32_t row) const {
  if (row >= kMaxRows) return std::nullopt;
  const auto& rows = data_of(*book_, index_).rows;
  const auto it = rows.find(static_cast<std::uint16_t>(row));
  if (it == rows.end() || !it->second.row_record) return std::nullopt;
  const Bytes& rest = it->second.row_record->rest;
  if (rest.size() < 7 || (rest[6] & 0x40) == 0) return std::nullopt;
  return static_cast<std::uint16_t>(get_u16(rest, 0) & 0x7FFF);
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
