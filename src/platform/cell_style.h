// How a cell looks, told apart from the file format that stores it, so that
// a format read from one workbook can be given to a cell of another kind of
// workbook.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fapiao {

struct CellStyle {
  std::string font_name;         // empty: the application's default font
  std::uint16_t font_twips = 0;  // 0: the default size
  bool bold = false;
  bool italic = false;
  std::optional<std::uint32_t> font_rgb;  // none: automatic
  // A number format's code, or a built-in format's number when it has no
  // code of its own ("General" is built-in 0).
  std::string number_format;
  std::uint16_t builtin_format = 0;
  // Excel's codes: horizontal 0 general, 1 left, 2 centre, 3 right, 4 fill,
  // 5 justify, 6 centre across, 7 distributed; vertical 0 top, 1 centre,
  // 2 bottom, 3 justify, 4 distributed.
  std::uint8_t horizontal = 0;
  std::uint8_t vertical = 2;
  bool wrap = false;
  // Excel's line styles (0 none, 1 thin, 2 medium, ...), left right top bottom.
  std::uint8_t border[4] = {0, 0, 0, 0};
  std::optional<std::uint32_t> border_rgb[4];
  std::uint8_t fill_pattern = 0;  // 0 none, 1 solid, ...
  std::optional<std::uint32_t> fill_fore_rgb;
  std::optional<std::uint32_t> fill_back_rgb;

  bool operator==(const CellStyle&) const = default;
};

}  // namespace fapiao
