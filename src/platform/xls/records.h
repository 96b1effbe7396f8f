// BIFF8 records: the framing of the Workbook stream and one read/write pair
// per record type that the layer looks into. Every other record is carried
// through as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/xls/bytes.h"

namespace fapiao::xls {

namespace rt {
inline constexpr std::uint16_t kFormula = 0x0006;
inline constexpr std::uint16_t kEof = 0x000A;
inline constexpr std::uint16_t kContinue = 0x003C;
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kMulRk = 0x00BD;
inline constexpr std::uint16_t kMulBlank = 0x00BE;
inline constexpr std::uint16_t kRString = 0x00D6;
inline constexpr std::uint16_t kDbCell = 0x00D7;
inline constexpr std::uint16_t kXf = 0x00E0;
inline constexpr std::uint16_t kSst = 0x00FC;
inline constexpr std::uint16_t kLabelSst = 0x00FD;
inline constexpr std::uint16_t kExtSst = 0x00FF;
inline constexpr std::uint16_t kDimensions = 0x0200;
inline constexpr std::uint16_t kBlank = 0x0201;
inline constexpr std::uint16_t kNumber = 0x0203;
inline constexpr std::uint16_t kLabel = 0x0204;
inline constexpr std::uint16_t kBoolErr = 0x0205;
inline constexpr std::uint16_t kString = 0x0207;
inline constexpr std::uint16_t kRow = 0x0208;
inline constexpr std::uint16_t kIndex = 0x020B;
inline constexpr std::uint16_t kArray = 0x0221;
inline constexpr std::uint16_t kTable = 0x0236;
inline constexpr std::uint16_t kRk = 0x027E;
inline constexpr std::uint16_t kBof = 0x0809;
inline constexpr std::uint16_t kShrFmla = 0x04BC;
}  // namespace rt

// Largest record body; longer data goes on in CONTINUE records.
inline constexpr std::size_t kMaxRecordBody = 8224;

struct Record {
  std::uint16_t type = 0;
  Bytes body;
};

// Reads one record at `pos`; StopError when it runs past the stream's end.
Record read_record(ByteView stream, std::size_t pos);
// Type, size and body.
void put_record(Bytes& out, std::uint16_t type, ByteView body);
Bytes record_bytes(std::uint16_t type, ByteView body);

// BOF: the substream type (0x0005 globals, 0x0010 worksheet, 0x0020 chart...).
struct Bof {
  std::uint16_t version = 0;
  std::uint16_t type = 0;
};
Bof read_bof(ByteView body);

// BOUNDSHEET: where a sheet's BOF lies in the stream, and its name.
struct BoundSheet {
  std::uint32_t position = 0;
  std::uint8_t state = 0;
  std::uint8_t type = 0;
  std::u16string name;
};
BoundSheet read_boundsheet(ByteView body);
void patch_boundsheet_position(Bytes& body, std::uint32_t position);

// XF: whether the format is a style (not usable by a cell).
bool xf_is_style(ByteView body);

// DIMENSIONS: used rows [first_row, end_row) and columns [first_col, end_col).
struct Dimensions {
  std::uint32_t first_row = 0;
  std::uint32_t end_row = 0;
  std::uint16_t first_col = 0;
  std::uint16_t end_col = 0;
};
Dimensions read_dimensions(ByteView body);
Bytes write_dimensions(const Dimensions& d);

// ROW: the row's number and used columns; height and flags stay as read.
struct RowRecord {
  std::uint16_t row = 0;
  std::uint16_t first_col = 0;
  std::uint16_t end_col = 0;
  Bytes rest;  // height, reserved, unused and flags: 10 bytes
};
RowRecord read_row_record(ByteView body);
Bytes write_row_record(const RowRecord& r);
// A plain row of default height, for a row that no template row can lend.
RowRecord default_row_record(std::uint16_t row);

// The position and format every cell record begins with.
struct CellRef {
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  std::uint16_t xf = 0;
};
CellRef read_cell_ref(ByteReader& in);
// Byte offset of ixfe inside a whole cell record (header included).
inline constexpr std::size_t kCellXfOffset = 8;

Bytes write_labelsst(const CellRef& c, std::uint32_t sst_index);
Bytes write_number(const CellRef& c, double value);
Bytes write_blank(const CellRef& c);

struct LabelSst {
  CellRef cell;
  std::uint32_t sst_index = 0;
};
LabelSst read_labelsst(ByteView body);

struct NumberCell {
  CellRef cell;
  double value = 0;
};
NumberCell read_number(ByteView body);
NumberCell read_rk(ByteView body);
double decode_rk(std::uint32_t rk);

// MULRK and MULBLANK expand to one entry per column.
std::vector<NumberCell> read_mulrk(ByteView body);
std::vector<CellRef> read_mulblank(ByteView body);
// Single-cell records for one entry of a MULRK / MULBLANK.
Bytes write_rk(const CellRef& c, std::uint32_t rk);
std::uint32_t mulrk_raw(ByteView body, std::size_t index);

struct TextCell {
  CellRef cell;
  std::u16string text;
};
TextCell read_label(ByteView body);  // LABEL and RSTRING
CellRef read_blank(ByteView body);

// BOOLERR: a boolean or an error value, shown as Excel shows it.
struct BoolErrCell {
  CellRef cell;
  std::string display;
};
BoolErrCell read_boolerr(ByteView body);

// FORMULA: its cached result. A text result comes in the STRING record that
// follows (`needs_string`).
struct FormulaCell {
  CellRef cell;
  enum class Result { Number, Text, Other, EmptyText } result = Result::Number;
  double number = 0;
  std::string display;  // for Other
};
FormulaCell read_formula(ByteView body);
std::u16string read_string_record(ByteView body);

}  // namespace fapiao::xls
