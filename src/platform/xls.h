// The legacy Excel layer: open a BIFF8 workbook (.xls) with its cell formats,
// change cells of a writable copy and save it, keeping every other part of
// the file (fonts, formats, styles, other sheets, column widths, merged
// cells, print settings, summary streams) as it was.
//
// Every failure (a missing, damaged or hostile file, a value the format
// cannot hold, a file that cannot be saved) is a StopError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cell_style.h"

namespace fapiao::xls {

// Longest text one cell may hold, in UTF-16 code units.
inline constexpr std::size_t kMaxCellText = 32767;

// Names to save under, in order of preference: names(0), names(1), …; an
// empty name ends the list.
using NameList = std::function<std::string(unsigned)>;
// Rows 0..65535 and columns 0..255 exist in a sheet.
inline constexpr std::uint32_t kMaxRows = 65536;
inline constexpr std::uint32_t kMaxCols = 256;

enum class CellKind {
  Empty,  // a cell that carries only a format
  Text,
  Number,
  Other,  // a boolean or an error value; `text` holds its display form
};

// A cell as a reader sees it, with its format index (XF record index).
struct Cell {
  CellKind kind = CellKind::Empty;
  std::string text;  // UTF-8, for Text and Other
  double number = 0;
  std::uint16_t xf = 0;
};

struct BookData;

// A worksheet inside a Workbook. It is a handle: it stays valid as long as
// the Workbook it came from, and writing through it changes that workbook.
class Sheet {
 public:
  Sheet(BookData& book, std::size_t index) : book_(&book), index_(index) {}

  std::string name() const;
  // Used extent: last row / column holding a cell, plus one (0 when empty).
  std::uint32_t row_count() const;
  std::uint32_t col_count() const;

  // The cells of row `row` from column 0 to col_count() - 1; a position
  // without a cell is std::nullopt.
  std::vector<std::optional<Cell>> row(std::uint32_t row) const;
  std::optional<Cell> cell(std::uint32_t row, std::uint32_t col) const;
  // Only the format index of the cell at (row, col), without its value.
  std::optional<std::uint16_t> xf(std::uint32_t row, std::uint32_t col) const;

  // Writers replace whatever cell stood at the position.
  void write_text(std::uint32_t row, std::uint32_t col, std::string_view utf8, std::uint16_t xf);
  void write_number(std::uint32_t row, std::uint32_t col, double value, std::uint16_t xf);
  void write_blank(std::uint32_t row, std::uint32_t col, std::uint16_t xf);
  // Gives an existing cell another format; StopError when there is no cell.
  void set_xf(std::uint32_t row, std::uint32_t col, std::uint16_t xf);

  // The format a cell gets when nobody chooses one: the workbook's first
  // cell (non-style) XF.
  std::uint16_t default_xf() const;

  // Row heights in twips (1/20 point). A row without a ROW record has none.
  std::optional<std::uint16_t> row_height(std::uint32_t row) const;
  // The same, only when the height was chosen rather than taken from the font.
  std::optional<std::uint16_t> chosen_row_height(std::uint32_t row) const;
  // Sets the height of an existing row and marks it as chosen by hand, so
  // that readers keep it instead of the default. StopError without the row.
  void set_row_height(std::uint32_t row, std::uint16_t twips);
  // Gives an existing row the height its font gives and leaves it unchosen,
  // so that each reader sizes it as its own fonts need.
  void clear_row_height(std::uint32_t row, std::uint16_t twips);
  // Width of columns first..last in 1/256 of a character (a new sheet's
  // layout; a template's own widths are left alone).
  void set_column_width(std::uint16_t first, std::uint16_t last, std::uint16_t width);

  // What a cell format shows: the height of its font in twips (std::nullopt
  // when the format or its font cannot be found), and whether its number
  // format is a date format.
  std::optional<std::uint16_t> font_height(std::uint16_t xf) const;
  bool is_date_format(std::uint16_t xf) const;
  // Everything a cell format shows, for a writer of another file format;
  // std::nullopt when the format cannot be found. Colours are resolved
  // through the workbook's palette; automatic colours stay unset.
  std::optional<CellStyle> style(std::uint16_t xf) const;
  // The width of a column in 1/256 of a character, when the sheet gives it.
  std::optional<std::uint16_t> column_width(std::uint32_t col) const;
  // The number that stands for a calendar day in this workbook's date
  // system (days since 1899-12-30, or since 1904-01-01 in 1904 workbooks).
  double date_number(int year, unsigned month, unsigned day) const;

 private:
  BookData* book_;
  std::size_t index_;
};

class Workbook {
 public:
  // Reads the workbook at `path` with its cell formats.
  static Workbook open(const std::string& path);

  Workbook(Workbook&&) noexcept;
  Workbook& operator=(Workbook&&) noexcept;
  ~Workbook();

  // An independent writable copy; changes to it leave this one alone.
  Workbook copy() const;

  // The worksheet of that name, or std::nullopt.
  std::optional<Sheet> sheet(std::string_view name);
  // A new empty worksheet after the last sheet. StopError when the name is
  // taken, empty or longer than 31 characters.
  Sheet add_sheet(std::string_view name);

  // Saves under `path`, which must not exist yet: an existing file is never
  // replaced (StopError). The file is written beside its final name first
  // (unnamed where the system allows) and linked into place when complete,
  // so a failed or killed save leaves no half-written report, and a failed
  // one no temporary file.
  void save(const std::string& path) const;
  // The same under the first name of `names` that no file has when the
  // complete file takes it (another program may take a name between the
  // choice and the save): names(0), names(1), … until an empty name. Returns
  // the name saved under.
  std::string save_new(const NameList& names) const;

 private:
  explicit Workbook(std::unique_ptr<BookData> data);
  std::unique_ptr<BookData> data_;
};

}  // namespace fapiao::xls
