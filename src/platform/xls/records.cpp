/*
 * Converts between BIFF8 record bytes and small structs. read_record cuts one frame of type, size
 * and body out of the stream, and put_record writes one; the readers take the bare body without
 * that header. The cell writers return a whole framed record that can be appended as it is, while
 * write_dimensions and write_row_record return only a body that the caller still has to frame.
 * Fields are read and written in their order on disk, and the functions share no state.
 */
#include "platform/xls/records.h"

#include <bit>

#include "platform/xls/strings.h"

namespace fapiao::xls {

Record read_record(ByteView stream, std::size_t pos) {
  if (stream.size() < pos + 4) damaged("记录头超出数据流末尾");
  Record r;
  r.type = get_u16(stream, pos);
  const std::size_t size = get_u16(stream, pos + 2);
  // The header check above keeps this unsigned subtraction from wrapping. With a 10-byte stream
  // and pos 0, 6 bytes remain: a size of 6 passes and 7 stops.
  if (stream.size() - pos - 4 < size) damaged("记录超出数据流末尾");
  const auto body = stream.subspan(pos + 4, size);
  r.body.assign(body.begin(), body.end());
  return r;
}

void put_record(Bytes& out, std::uint16_t type, ByteView body) {
  // Records we build stay within kMaxRecordBody; records carried over from
  // a template are written back at the size they had.
  if (body.size() > 0xFFFF) damaged("记录过长");
  put_u16(out, type);
  // The size field has 16 bits, so without the check above a body of 0x10000 bytes would be
  // written with size 0.
  put_u16(out, static_cast<std::uint16_t>(body.size()));
  put_bytes(out, body);
}

Bytes record_bytes(std::uint16_t type, ByteView body) {
  Bytes out;
  out.reserve(4 + body.size());
  put_record(out, type, body);
  return out;
}

Bof read_bof(ByteView body) {
  ByteReader in(body);
  Bof b;
  b.version = in.u16();
  b.type = in.u16();
  return b;
}

BoundSheet read_boundsheet(ByteView body) {
  ByteReader in(body);
  BoundSheet s;
  s.position = in.u32();
  s.state = in.u8();
  s.type = in.u8();
  s.name = read_short_unicode_string(in);
  return s;
}

void patch_boundsheet_position(Bytes& body, std::uint32_t position) {
  // The position is the first field, so it is overwritten in place once the layout is known; the
  // state, type and name after it stay as they were.
  patch_u32(body, 0, position);
}

bool xf_is_style(ByteView body) {
  ByteReader in(body);
  // Skips the font index and the number format index, two bytes each, to reach the flag word whose
  // bit 0x0004 marks a style.
  in.skip(4);
  return (in.u16() & 0x0004) != 0;
}

Dimensions read_dimensions(ByteView body) {
  ByteReader in(body);
  Dimensions d;
  d.first_row = in.u32();
  d.end_row = in.u32();
  d.first_col = in.u16();
  d.end_col = in.u16();
  return d;
}

Bytes write_dimensions(const Dimensions& d) {
  Bytes body;
  put_u32(body, d.first_row);
  put_u32(body, d.end_row);
  put_u16(body, d.first_col);
  put_u16(body, d.end_col);
  put_u16(body, 0);
  return body;
}

RowRecord read_row_record(ByteView body) {
  ByteReader in(body);
  RowRecord r;
  r.row = in.u16();
  r.first_col = in.u16();
  r.end_col = in.u16();
  // Kept as one block because other code works on it by offset: Sheet::row_height reads the height
  // at 0, and set_row_height also sets a flag in byte 6.
  const auto rest = in.take(10);
  r.rest.assign(rest.begin(), rest.end());
  return r;
}

Bytes write_row_record(const RowRecord& r) {
  Bytes body;
  put_u16(body, r.row);
  put_u16(body, r.first_col);
  put_u16(body, r.end_col);
  put_bytes(body, r.rest);
  return body;
}

RowRecord default_row_record(std::uint16_t row) {
  RowRecord r;
  r.row = row;
  // 255 twips are 12.75 points. The four puts together must append exactly the 10 bytes that
  // read_row_record takes.
  put_u16(r.rest, 0x00FF);      // height in twips, default flag clear
  put_u16(r.rest, 0);           // reserved
  put_u16(r.rest, 0);           // unused
  put_u32(r.rest, 0x000F0100);  // no outline, not hidden; reserved byte 1
  return r;
}

CellRef read_cell_ref(ByteReader& in) {
  CellRef c;
  c.row = in.u16();
  c.col = in.u16();
  c.xf = in.u16();
  return c;
}

namespace {

// A cell record's body: the cell reference, then at most eight bytes.
void put_cell_ref(Bytes& body, const CellRef& c) {
  body.reserve(14);
  put_u16(body, c.row);
  put_u16(body, c.col);
  // Behind the 4-byte header, row and col put xf at byte 8 of the whole record, which is what
  // kCellXfOffset says.
  put_u16(body, c.xf);
}

}  // namespace

Bytes write_labelsst(const CellRef& c, std::uint32_t sst_index) {
  Bytes body;
  put_cell_ref(body, c);
  put_u32(body, sst_index);
  return record_bytes(rt::kLabelSst, body);
}

Bytes write_number(const CellRef& c, double value) {
  Bytes body;
  put_cell_ref(body, c);
  put_f64(body, value);
  return record_bytes(rt::kNumber, body);
}

Bytes write_blank(const CellRef& c) {
  Bytes body;
  put_cell_ref(body, c);
  return record_bytes(rt::kBlank, body);
}

Bytes write_rk(const CellRef& c, std::uint32_t rk) {
  Bytes body;
  put_cell_ref(body, c);
  put_u32(body, rk);
  return record_bytes(rt::kRk, body);
}

LabelSst read_labelsst(ByteView body) {
  ByteReader in(body);
  LabelSst l;
  l.cell = read_cell_ref(in);
  l.sst_index = in.u32();
  return l;
}

NumberCell read_number(ByteView body) {
  ByteReader in(body);
  NumberCell n;
  n.cell = read_cell_ref(in);
  n.value = in.f64();
  return n;
}

// Bit 1 selects integer or floating point, and bit 0 means the value was stored times 100. For
// example 0x134B is 4939: both bits are set, 4939 >> 2 is 1234, and the result is 12.34.
double decode_rk(std::uint32_t rk) {
  double v = 0;
  if (rk & 0x02) {
    // A signed 30-bit integer in the upper bits.
    v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    // The upper 30 bits are the top of a double whose other bits are zero, so the two flag bits
    // must be cleared first. 0x3FF00000 gives 1.0.
    v = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
  }
  return (rk & 0x01) ? v / 100 : v;
}

NumberCell read_rk(ByteView body) {
  ByteReader in(body);
  NumberCell n;
  n.cell = read_cell_ref(in);
  n.value = decode_rk(in.u32());
  return n;
}

namespace {

// MULRK and MULBLANK: rw, colFirst, entries, colLast; the entry count must
// agree with the column range.
std::size_t multi_count(ByteView body, std::size_t entry_size) {
  // Row, first column and last column take 6 bytes; testing for them first keeps the subtraction
  // from wrapping. A 24-byte MULRK body leaves 18 bytes, or 3 entries, so columns 2 to 4 fit it.
  if (body.size() < 6 || (body.size() - 6) % entry_size != 0) damaged("多单元格记录长度不对");
  const std::size_t n = (body.size() - 6) / entry_size;
  const std::size_t first = get_u16(body, 2);
  const std::size_t last = get_u16(body, body.size() - 2);
  // Refusing n == 0 lets callers use front() on the expanded cells, and the matching range means
  // first + i never exceeds last.
  if (n == 0 || last < first || last - first + 1 != n) damaged("多单元格记录的列范围与内容不符");
  return n;
}

}  // namespace

std::uint32_t mulrk_raw(ByteView body, std::size_t index) {
  // Skips row and first column, then whole entries, then the entry's own xf: index 1 reads at 4 +
  // 6 + 2 = 12. The index must be below the count read_mulrk found.
  return get_u32(body, 4 + 6 * index + 2);
}

std::vector<NumberCell> read_mulrk(ByteView body) {
  const std::size_t n = multi_count(body, 6);
  const auto row = get_u16(body, 0);
  const auto first = get_u16(body, 2);
  std::vector<NumberCell> cells(n);
  for (std::size_t i = 0; i < n; ++i) {
    cells[i].cell = {row, static_cast<std::uint16_t>(first + i), get_u16(body, 4 + 6 * i)};
    cells[i].value = decode_rk(mulrk_raw(body, i));
  }
  return cells;
}

std::vector<CellRef> read_mulblank(ByteView body) {
  const std::size_t n = multi_count(body, 2);
  const auto row = get_u16(body, 0);
  const auto first = get_u16(body, 2);
  std::vector<CellRef> cells(n);
  for (std::size_t i = 0; i < n; ++i)
    cells[i] = {row, static_cast<std::uint16_t>(first + i), get_u16(body, 4 + 2 * i)};
  return cells;
}

TextCell read_label(ByteView body) {
  ByteReader in(body);
  TextCell t;
  t.cell = read_cell_ref(in);
  // Reading ends with the string, so the formatting runs behind an RSTRING's text are not
  // returned.
  t.text = read_unicode_string(in);
  return t;
}

CellRef read_blank(ByteView body) {
  ByteReader in(body);
  return read_cell_ref(in);
}

namespace {

std::string error_text(std::uint8_t code) {
  switch (code) {
    case 0x00:
      return "#NULL!";
    case 0x07:
      return "#DIV/0!";
    case 0x0F:
      return "#VALUE!";
    case 0x17:
      return "#REF!";
    case 0x1D:
      return "#NAME?";
    case 0x24:
      return "#NUM!";
    case 0x2A:
      return "#N/A";
    default:
      return "#ERR";
  }
}

}  // namespace

BoolErrCell read_boolerr(ByteView body) {
  ByteReader in(body);
  BoolErrCell b;
  b.cell = read_cell_ref(in);
  const auto value = in.u8();
  const auto is_error = in.u8();
  // The flag after the value decides its meaning: value 7 shows as "#DIV/0!" with the flag set and
  // as "TRUE" without it.
  b.display = is_error ? error_text(value) : (value ? "TRUE" : "FALSE");
  return b;
}

FormulaCell read_formula(ByteView body) {
  ByteReader in(body);
  FormulaCell f;
  f.cell = read_cell_ref(in);
  const auto result = in.take(8);
  // These are the two top bytes of the little-endian double. Both being 0xFF would make it a NaN,
  // so the pattern is free to mark a result that is not a number.
  if (result[6] == 0xFF && result[7] == 0xFF) {
    switch (result[0]) {
      case 0:
        f.result = FormulaCell::Result::Text;
        break;
      case 1:
        f.result = FormulaCell::Result::Other;
        f.display = result[2] ? "TRUE" : "FALSE";
        break;
      case 2:
        f.result = FormulaCell::Result::Other;
        f.display = error_text(result[2]);
        break;
      default:
        // Takes code 3, the empty string, and also any code not listed above.
        f.result = FormulaCell::Result::EmptyText;
        break;
    }
  } else {
    ByteReader number(result);
    f.number = number.f64();
  }
  return f;
}

std::u16string read_string_record(ByteView body) {
  ByteReader in(body);
  return read_unicode_string(in);
}

}  // namespace fapiao::xls
