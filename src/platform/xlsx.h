// The Office Open XML workbook (.xlsx) writer: sheets written row by row in
// constant memory, each row going to a temporary file as the next one
// starts, so that a report of a million rows costs no more memory than one
// of ten.
//
// Every failure (a file that cannot be written, a value the format cannot
// hold, rows written out of order) is a StopError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cell_style.h"

namespace fapiao::xlsx {

// Rows 0..1048575 and columns 0..16383 exist in a sheet.
inline constexpr std::uint32_t kMaxRows = 1048576;
inline constexpr std::uint32_t kMaxCols = 16384;
// Longest text one cell may hold, in UTF-16 code units.
inline constexpr std::size_t kMaxCellText = 32767;

struct BookState;

// A worksheet of a Workbook: valid as long as the workbook. Within a sheet,
// rows are written top to bottom; a row's cells and height are set before
// the next row is started.
class Sheet {
 public:
  Sheet(BookState& book, std::size_t index) : book_(&book), index_(index) {}

  // `style`: a handle from Workbook::style(), or std::nullopt for the
  // default look.
  using Style = std::optional<std::size_t>;
  void write_text(std::uint32_t row, std::uint32_t col, std::string_view utf8, Style style);
  void write_number(std::uint32_t row, std::uint32_t col, double value, Style style);
  // A cell that holds only its look (nothing is written without a style).
  void write_blank(std::uint32_t row, std::uint32_t col, Style style);
  // The height of a row in twips (1/20 point), chosen by hand.
  void set_row_height(std::uint32_t row, std::uint16_t twips);
  // Width of columns first..last in 1/256 of a character, the cell padding
  // included (as an .xls stores it); set before any row is written.
  void set_column_width(std::uint32_t first, std::uint32_t last, std::uint32_t width);

 private:
  BookState* book_;
  std::size_t index_;
};

class Workbook {
 public:
  // A workbook that will be saved in `folder`: until save() it is written
  // beside its final name under a temporary one.
  explicit Workbook(const std::string& folder);
  Workbook(Workbook&&) noexcept;
  Workbook& operator=(Workbook&&) noexcept;
  // Unsaved: the temporary files are removed.
  ~Workbook();

  // A new sheet after the last one. StopError when the name is taken, empty,
  // longer than 31 characters or holds a character sheets cannot be named
  // with.
  Sheet add_sheet(std::string_view name);
  // A handle for cells that look like `style` (the same style twice gives
  // the same handle).
  std::size_t style(const CellStyle& style);

  // Finishes the file and gives it the name `path` in the folder, which must
  // not exist yet: an existing file is never replaced (StopError). A failed
  // or killed save leaves no half-written workbook under that name. Once
  // only.
  void save(const std::string& path);
  // The same under the first of names(0), names(1), … (until an empty name)
  // that is still free when the file is complete; returns that name.
  std::string save_new(const std::function<std::string(unsigned)>& names);

 private:
  std::unique_ptr<BookState> state_;
};

}  // namespace fapiao::xlsx
