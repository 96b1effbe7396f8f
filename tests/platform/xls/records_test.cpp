// Single BIFF8 records: the bytes we write and what we read from the
// records other writers produce.
#include "platform/xls/records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "util/error.h"

namespace fapiao::xls {
namespace {

// Each expected record is type, body size, row, column and XF, two bytes each and low byte first,
// followed by the value. The index 0x01020304 has four different bytes so that a wrong byte order
// shows.
TEST(Records, CellRecordsPinned) {
  const CellRef c{3, 0x21, 18};
  EXPECT_EQ(write_labelsst(c, 0x01020304),
            (Bytes{0xFD, 0x00, 10, 0, 3, 0, 0x21, 0, 18, 0, 4, 3, 2, 1}));
  EXPECT_EQ(write_blank(c), (Bytes{0x01, 0x02, 6, 0, 3, 0, 0x21, 0, 18, 0}));
  EXPECT_EQ(write_number(c, 1.5),
            (Bytes{0x03, 0x02, 14, 0, 3, 0, 0x21, 0, 18, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
}

TEST(Records, DimensionsPinned) {
  // The end values are exclusive: rows 1 to 8 and columns 0 to 33. Rows take four bytes and
  // columns two, and the last two bytes stay zero.
  const Dimensions d{1, 9, 0, 34};
  EXPECT_EQ(write_dimensions(d), (Bytes{1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 34, 0, 0, 0}));
  const auto back = read_dimensions(write_dimensions(d));
  EXPECT_EQ(back.end_row, 9u);
  EXPECT_EQ(back.end_col, 34);
  EXPECT_EQ(write_dimensions({}), Bytes(14, 0));
}

TEST(Records, RowKeepsHeightAndFlags) {
  const Bytes xlwt_row1 = {1, 0, 0, 0, 34, 0, 0x2C, 0x01, 0, 0, 0, 0, 0x40, 0x01, 0x0F, 0x00};
  RowRecord r = read_row_record(xlwt_row1);
  EXPECT_EQ(r.row, 1);
  EXPECT_EQ(r.end_col, 34);
  // Only the row number and the column range change; the ten bytes after them, height included,
  // must come back as they were read.
  r.row = 7;
  r.first_col = 2;
  r.end_col = 5;
  const Bytes want = {7, 0, 2, 0, 5, 0, 0x2C, 0x01, 0, 0, 0, 0, 0x40, 0x01, 0x0F, 0x00};
  EXPECT_EQ(write_row_record(r), want);
  EXPECT_EQ(write_row_record(default_row_record(4)),
            (Bytes{4, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 1, 0x0F, 0}));
}

TEST(Records, RkNumbers) {
  struct Case {
    std::uint32_t rk;
    double value;
  };
  // Bit 0 means divide by 100 and bit 1 marks a signed integer in the upper 30 bits. 0x193 has
  // both set: 0x193 >> 2 is 100, and 100 / 100 gives 1.0. With bit 1 clear, the value without its
  // two low bits is the upper half of a double.
  const Case cases[] = {
      {0x3FF00000, 1.0},     // top bits of a double
      {0x3FF00001, 0.01},    // ... divided by 100
      {0x00000192, 100.0},   // integer 100
      {0x00000193, 1.0},     // integer 100 / 100
      {0xFFFFFFFE, -1.0},    // negative integer
      {0xC0590000, -100.0},  // negative double
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(decode_rk(c.rk), c.value) << std::hex << c.rk;
}

TEST(Records, MultiCellRecordsExpand) {
  // MULRK row 2, columns 1..2: XF 17 = 1.0, XF 18 = integer 100.
  const Bytes mulrk = {2, 0, 1, 0, 17, 0, 0, 0, 0xF0, 0x3F, 18, 0, 0x92, 0x01, 0, 0, 2, 0};
  const auto numbers = read_mulrk(mulrk);
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(numbers[1].cell.col, 2);
  EXPECT_EQ(numbers[1].cell.xf, 18);
  EXPECT_DOUBLE_EQ(numbers[0].value, 1.0);
  EXPECT_DOUBLE_EQ(numbers[1].value, 100.0);
  // Here a cell is only its two-byte XF, so columns 0 to 2 need exactly three of them between the
  // first and the last column.
  const Bytes mulblank = {1, 0, 0, 0, 18, 0, 19, 0, 20, 0, 2, 0};
  const auto blanks = read_mulblank(mulblank);
  ASSERT_EQ(blanks.size(), 3u);
  EXPECT_EQ(blanks[2].col, 2);
  EXPECT_EQ(blanks[2].xf, 20);
}

TEST(Records, DamagedRecordsAreStopErrors) {
  // MULBLANK whose column range disagrees with its length, or is reversed.
  EXPECT_THROW(read_mulblank(Bytes{1, 0, 0, 0, 18, 0, 19, 0, 5, 0}), StopError);
  EXPECT_THROW(read_mulblank(Bytes{1, 0, 3, 0, 18, 0, 19, 0, 2, 0}), StopError);
  // Six bytes leave no room for even one RK cell between the column numbers.
  EXPECT_THROW(read_mulrk(Bytes{1, 0, 0, 0, 17, 0}), StopError);
  EXPECT_THROW(read_labelsst(Bytes{1, 0, 0, 0, 18, 0, 0}), StopError);
  // The label claims 50 characters and carries one.
  EXPECT_THROW(read_label(Bytes{1, 0, 0, 0, 18, 0, 50, 0, 0, 'a'}), StopError);
  // A record whose size runs past the stream.
  EXPECT_THROW(read_record(Bytes{0x09, 0x08, 0x10, 0x00, 0, 6}, 0), StopError);
  // Two bytes are less than the four-byte record header.
  EXPECT_THROW(read_record(Bytes{0x09, 0x08}, 0), StopError);
}

TEST(Records, BoolErrAndFormulaResults) {
  // The byte after the value decides how it is read: 0 makes it a boolean, 1 an error code.
  EXPECT_EQ(read_boolerr(Bytes{0, 0, 0, 0, 15, 0, 1, 0}).display, "TRUE");
  EXPECT_EQ(read_boolerr(Bytes{0, 0, 0, 0, 15, 0, 0x07, 1}).display, "#DIV/0!");
  // Bytes 6 to 13 hold the result. 0xFFFF in the last two says it is not a number; byte 6 then
  // gives the kind, 0 for text and 2 for an error whose code is in byte 8.
  Bytes formula = {0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(read_formula(formula).result, FormulaCell::Result::Text);
  formula[6] = 2;
  formula[8] = 0x2A;
  EXPECT_EQ(read_formula(formula).display, "#N/A");
}

}  // namespace
}  // namespace fapiao::xls
