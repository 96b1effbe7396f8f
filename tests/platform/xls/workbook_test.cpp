// Whole workbooks through the public layer: reading a template, writing a
// copy, the layout of the saved stream, limits, damaged input and saving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/xls.h"
#include "platform/xls/book.h"
#include "util/error.h"

namespace fapiao::xls {
namespace {

namespace fs = std::filesystem;

const std::string kRowsBelow = FAPIAO_FIXTURES "/xls/rows_below/res/Invoice.xls";
const std::string kLibreOffice = FAPIAO_FIXTURES "/xls/libreoffice/res/Invoice.xls";

// A file that cannot be opened gives empty bytes, not an error.
Bytes slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A folder for one test, removed with all its contents when the object goes out of scope. It must
// be created inside a running test, because its name contains the current test's name and gtest
// has no current test outside one.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("fapiao-xls-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run may have left under the same name; otherwise the checks on the
    // folder's contents would count old files.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // The order of directory_iterator is unspecified, so a caller that expects more than one name
  // has to sort.
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
    return out;
  }

 private:
  fs::path path_;
};

// Looks only at the top level of the container and returns empty bytes when there is no such
// stream.
Bytes workbook_stream(const std::string& path) {
  const Bytes file = slurp(path);
  for (const auto& child : read_compound_file(file).children)
    if (child.name == "Workbook") return child.data;
  return {};
}

TEST(Workbook, ReadsCellsWithTheirFormats) {
  auto book = Workbook::open(kRowsBelow);
  // An unknown sheet name gives an empty result instead of an error.
  EXPECT_FALSE(book.sheet("Sheet1"));
  ASSERT_TRUE(book.sheet("其他"));
  auto sheet = book.sheet("发票信息");
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->row_count(), 11u);
  EXPECT_EQ(sheet->col_count(), 5u);
  const auto header = sheet->row(0);
  ASSERT_EQ(header.size(), 5u);
  EXPECT_EQ(header[2]->text, "货物清单");
  EXPECT_EQ(header[2]->xf, 17);
  const auto row1 = sheet->row(1);
  EXPECT_EQ(row1[1]->kind, CellKind::Number);  // an RK record
  EXPECT_DOUBLE_EQ(row1[1]->number, 12.5);
  EXPECT_EQ(row1[1]->xf, 19);
  // A cell that has a format but no value is present with kind Empty, unlike row 8 below, where
  // the entry itself is missing.
  EXPECT_EQ(row1[4]->kind, CellKind::Empty);
  EXPECT_EQ(row1[4]->xf, 18);
  EXPECT_FALSE(sheet->row(8)[0]);      // no cell at all
  EXPECT_EQ(sheet->default_xf(), 16);  // xlwt's XF 0-15 are styles
}

TEST(Workbook, CopyIsIndependent) {
  auto book = Workbook::open(kRowsBelow);
  auto copy = book.copy();
  copy.sheet("发票信息")->write_text(1, 0, "新", 21);
  EXPECT_EQ(book.sheet("发票信息")->cell(1, 0)->text, "样例文件.pdf");
  EXPECT_EQ(copy.sheet("发票信息")->cell(1, 0)->text, "新");
  EXPECT_EQ(copy.sheet("发票信息")->xf(1, 0), 21);
}

// Walks a saved Workbook stream: (type, offset of header, body).
std::vector<std::tuple<std::uint16_t, std::size_t, Bytes>> records_of(const Bytes& stream) {
  std::vector<std::tuple<std::uint16_t, std::size_t, Bytes>> out;
  // Stops when fewer than four bytes are left, since no header fits there. Each step skips the
  // header and the body, so the positions are those of the record headers.
  for (std::size_t pos = 0; pos + 4 <= stream.size();) {
    Record r = read_record(stream, pos);
    out.emplace_back(r.type, pos, r.body);
    pos += 4 + r.body.size();
  }
  return out;
}

TEST(Workbook, SavedStreamLayout) {
  TempDir dir;
  auto book = Workbook::open(kRowsBelow).copy();
  // This is a handle on the sheet: what is written through it ends up in the file that book.save()
  // produces.
  auto sheet = *book.sheet("发票信息");
  // The template has rows 0 to 10, so row 12 is new and row 11 stays absent. 20,000 characters do
  // not fit in one record, which forces the string table to continue in further records.
  sheet.write_text(12, 6, std::string(20000, 'q'), 18);  // a new row, below everything
  sheet.write_number(1, 1, 99.5, 19);
  sheet.write_blank(2, 0, 18);
  book.save(dir.file("out.xls"));

  const Bytes stream = workbook_stream(dir.file("out.xls"));
  const auto records = records_of(stream);
  std::size_t labelsst = 0;
  std::uint32_t sst_total = 0;
  std::vector<std::uint32_t> sheet_positions;
  std::optional<Dimensions> first_dimensions;
  std::map<std::uint16_t, RowRecord> rows;
  int sheets_seen = 0;
  for (const auto& [type, pos, body] : records) {
    EXPECT_LE(body.size(), kMaxRecordBody);
    // INDEX and DBCELL records hold stream positions of rows and cells, which no longer match once
    // records change size, so the saved stream must contain neither.
    EXPECT_NE(type, rt::kIndex);
    EXPECT_NE(type, rt::kDbCell);
    // Each substream opens with a BOF record. The first belongs to the workbook globals, so a
    // count of 2 means the records of the first sheet.
    if (type == rt::kBof) ++sheets_seen;
    if (type == rt::kLabelSst) ++labelsst;
    if (type == rt::kSst) sst_total = get_u32(body, 0);
    // A BOUNDSHEET body starts with the stream position of its sheet's BOF record, which is
    // checked after the loop.
    if (type == rt::kBoundSheet) sheet_positions.push_back(get_u32(body, 0));
    if (sheets_seen == 2 && type == rt::kDimensions) first_dimensions = read_dimensions(body);
    if (sheets_seen == 2 && type == rt::kRow) rows[get_u16(body, 0)] = read_row_record(body);
  }
  // The table's first field counts the uses of strings, not the distinct strings, so it has to
  // equal the number of LABELSST cells over all sheets.
  EXPECT_EQ(sst_total, labelsst);
  ASSERT_EQ(sheet_positions.size(), 2u);
  for (auto p : sheet_positions) EXPECT_EQ(get_u16(stream, p), rt::kBof);
  ASSERT_TRUE(first_dimensions);
  EXPECT_EQ(first_dimensions->first_row, 0u);
  // The ends are exclusive: the cell written at row 12, column 6 gives 13 and 7.
  EXPECT_EQ(first_dimensions->end_row, 13u);
  EXPECT_EQ(first_dimensions->end_col, 7);
  // The new row borrows the nearest ROW above (row 10) and covers column 6.
  ASSERT_TRUE(rows.contains(12));
  EXPECT_EQ(rows[12].first_col, 6);
  EXPECT_EQ(rows[12].end_col, 7);
  EXPECT_EQ(rows[12].rest, rows[10].rest);

  // Reads the file back to show that the three edits arrived and that an untouched cell and the
  // other sheet survived.
  auto back = Workbook::open(dir.file("out.xls"));
  auto read = *back.sheet("发票信息");
  EXPECT_EQ(read.cell(12, 6)->text.size(), 20000u);
  EXPECT_EQ(read.cell(1, 1)->number, 99.5);
  EXPECT_EQ(read.cell(2, 0)->kind, CellKind::Empty);
  EXPECT_EQ(read.cell(3, 0)->text, "旧行3");
  EXPECT_EQ(back.sheet("其他")->cell(1, 1)->text, "文件名");
}

// Long texts (a report's goods cells) wait in a temporary file until the
// save; where none can be made they stay in memory. Either way a written cell
// reads back before the save, a repeated text is stored once, and the saved
// file is the same byte for byte.
TEST(Workbook, LongTextsWaitInATemporaryFileAndSaveTheSame) {
  TempDir dir;
  const std::string cjk = [] {
    std::string t;
    for (int i = 0; i < 300; ++i) t += "货";
    return t;
  }();
  const std::string astral = [] {
    std::string t;
    for (int i = 0; i < 200; ++i) t += "\U00020000a";  // outside the basic plane, and a letter
    return t;
  }();
  const std::vector<std::string> texts = {cjk,
                                          std::string(20000, 'q'),
                                          "短",
                                          astral,
                                          cjk,
                                          std::string(255, 'x'),
                                          std::string(256, 'x')};
  // The system's folder for temporary files, as the environment names it.
#ifdef _WIN32
  const std::vector<const char*> names = {"TMP", "TEMP"};
#else
  const std::vector<const char*> names = {"TMPDIR"};
#endif
  auto set_env = [](const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    _putenv_s(name, value ? value->c_str() : "");
#else
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
#endif
  };
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<Bytes> files;
  for (const bool spool_usable : {true, false}) {
    if (!spool_usable)
      for (const char* name : names) set_env(name, dir.file("no-such-folder"));
    auto book = Workbook::open(kRowsBelow).copy();
    auto sheet = *book.sheet("发票信息");
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
      sheet.write_text(20 + i, 1, texts[i], 18);
      EXPECT_EQ(sheet.cell(20 + i, 1)->text, texts[i]) << i << " " << spool_usable;
    }
    const std::string path = dir.file(spool_usable ? "spooled.xls" : "in_memory.xls");
    book.save(path);
    files.push_back(slurp(path));
    auto back = Workbook::open(path);
    for (std::uint32_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(back.sheet("发票信息")->cell(20 + i, 1)->text, texts[i])
          << i << " " << spool_usable;
  }
  for (std::size_t i = 0; i < names.size(); ++i) set_env(names[i], saved[i]);
  EXPECT_EQ(files[0], files[1]);
  // The repeated text is one shared string: one fewer than the cells.
  const auto records = records_of(workbook_stream(dir.file("spooled.xls")));
  const auto original = records_of(workbook_stream(kRowsBelow));
  auto unique = [](const auto& recs) {
    for (const auto& [type, pos, body] : recs)
      if (type == rt::kSst) return get_u32(body, 4);
    return 0u;
  };
  EXPECT_EQ(unique(records), unique(original) + texts.size() - 1);
}

// A report of many rows with long cells, laid out as it is written: every
// cell reads back, in a file past the size that needs DIFAT sectors, with
// the shared strings spread over many CONTINUE records and pieces.
TEST(Workbook, ManyRowsOfLongCellsReadBack) {
  TempDir dir;
  constexpr std::uint32_t kRows = 20'000;
  auto long_text = [](std::uint32_t r) {
    std::string t = "货物" + std::to_string(r) + "：";
    while (t.size() < 900) t += "办公用品*规格" + std::to_string(r % 97) + "\n";
    return t;
  };
  auto book = Workbook::open(kRowsBelow).copy();
  auto sheet = *book.sheet("发票信息");
  for (std::uint32_t r = 1; r <= kRows; ++r) {
    sheet.write_text(r, 0, long_text(r), 18);
    sheet.write_text(r, 1, r % 3 == 0 ? "北京某某科技有限公司" : "深圳某某贸易有限公司", 18);
    sheet.write_number(r, 2, r * 1.25, 19);
  }
  book.save(dir.file("many.xls"));
  EXPECT_GT(fs::file_size(dir.file("many.xls")), std::uintmax_t{7} << 20);
  auto back = Workbook::open(dir.file("many.xls"));
  auto read = *back.sheet("发票信息");
  for (std::uint32_t r = 1; r <= kRows; ++r) {
    ASSERT_EQ(read.cell(r, 0)->text, long_text(r)) << r;
    ASSERT_EQ(read.cell(r, 1)->text, r % 3 == 0 ? "北京某某科技有限公司" : "深圳某某贸易有限公司");
    ASSERT_EQ(read.cell(r, 2)->number, r * 1.25) << r;
  }
}

TEST(Workbook, WriteLimits) {
  auto book = Workbook::open(kRowsBelow).copy();
  auto sheet = *book.sheet("发票信息");
  // 32,767 UTF-16 units is the longest text a cell takes. The emoji case has one character fewer
  // than that limit allows in front of it, yet comes to 32,766 + 2 = 32,768 units.
  std::string longest(32767, 'a');
  EXPECT_NO_THROW(sheet.write_text(1, 0, longest, 18));
  EXPECT_THROW(sheet.write_text(1, 0, longest + "a", 18), StopError);
  // A character outside the BMP takes two UTF-16 units.
  EXPECT_THROW(sheet.write_text(1, 0, std::string(32766, 'a') + "😀", 18), StopError);
  // The last cell of the grid, which has 65,536 rows and 256 columns; the next two lines each go
  // one step past an edge.
  EXPECT_NO_THROW(sheet.write_blank(65535, 255, 18));
  EXPECT_THROW(sheet.write_blank(65536, 0, 18), StopError);
  EXPECT_THROW(sheet.write_blank(0, 256, 18), StopError);
  EXPECT_THROW(sheet.write_blank(1, 0, 23), StopError);  // 23 XF records: 0..22
  // A cell number has to be finite enough to store, and NaN is refused before it reaches a record.
  EXPECT_THROW(sheet.write_number(1, 0, std::nan(""), 18), StopError);
  EXPECT_THROW(sheet.set_xf(8, 0, 18), StopError);  // no cell there
}

TEST(Workbook, SaveNeverReplacesAnExistingFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  { std::ofstream(dir.file("r.xls")) << "old"; }
  auto book = Workbook::open(kRowsBelow).copy();
  book.sheet("发票信息")->write_text(1, 0, "新", 18);
  // A try block instead of EXPECT_THROW, because the text of the error is checked as well. FAIL()
  // returns from the test without throwing, so the handler cannot swallow it.
  try {
    book.save(dir.file("r.xls"));
    FAIL() << "replaced an existing file";
  } catch (const StopError& e) {
    EXPECT_NE(e.detail().find("已存在"), std::string::npos) << e.detail();
  }
  EXPECT_EQ(slurp(dir.file("r.xls")), Bytes({'o', 'l', 'd'}));
  // The refused save has to leave the book usable: the same object is now saved under a free name
  // with its edit intact.
  book.save(dir.file("r-2.xls"));
  EXPECT_EQ(Workbook::open(dir.file("r-2.xls")).sheet("发票信息")->cell(1, 0)->text, "新");
  auto entries = dir.entries();
  std::sort(entries.begin(), entries.end());
  // The complete listing of the folder shows that neither the refused nor the successful save left
  // an extra file.
  EXPECT_EQ(entries, (std::vector<std::string>{"r-2.xls", "r.xls"}));
}

// Another program (a second run started with this one) may take the chosen
// name after it was found free and before the complete file reaches it: the
// save passes to the next name, never over the other file, and fails only
// when every name is taken.
TEST(Workbook, SaveTakesTheNextNameWhenTheChosenOneIsTakenMeanwhile) {
  TempDir dir;
  auto book = Workbook::open(kRowsBelow).copy();
  book.sheet("发票信息")->write_text(1, 0, "新", 18);
  const std::vector<std::string> names = {dir.file("r.xls"), dir.file("r-2.xls"),
                                          dir.file("r-3.xls")};
  auto others_take = [&](std::size_t up_to) {
    return [&, up_to](unsigned n) -> std::string {
      if (n >= names.size()) return {};
      // The other run writes its report at the moment this one asks.
      if (n < up_to && !fs::exists(names[n])) std::ofstream(names[n]) << "other";
      return names[n];
    };
  };
  EXPECT_EQ(book.save_new(others_take(2)), names[2]);
  EXPECT_EQ(slurp(names[0]), Bytes({'o', 't', 'h', 'e', 'r'}));
  EXPECT_EQ(slurp(names[1]), Bytes({'o', 't', 'h', 'e', 'r'}));
  EXPECT_EQ(Workbook::open(names[2]).sheet("发票信息")->cell(1, 0)->text, "新");
  try {
    book.save_new(others_take(3));
    FAIL() << "replaced a file";
  } catch (const StopError& e) {
    EXPECT_NE(e.detail().find("同名文件已存在，不会覆盖它：" + names[2]), std::string::npos)
        << e.detail();
  }
  auto entries = dir.entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"r-2.xls", "r-3.xls", "r.xls"}));
}

TEST(Workbook, FailedSaveLeavesNoTemporaryFile) {
  TempDir dir;
  fs::create_directories(dir.file("r.xls"));  // a folder stands at the name
  auto book = Workbook::open(kRowsBelow).copy();
  try {
    book.save(dir.file("r.xls"));
    FAIL() << "saved over a folder";
  } catch (const StopError& e) {
    EXPECT_EQ(e.step(), "保存Excel文件");
    EXPECT_TRUE(e.file().empty());  // not an invoice file to move away
    EXPECT_NE(e.detail().find(dir.file("r.xls")), std::string::npos) << e.detail();
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"r.xls"});
  // save() does not create missing parent folders.
  EXPECT_THROW(book.save(dir.file("missing/r.xls")), StopError);
}

TEST(Workbook, TemplateOtherWriterKeepsItsStreams) {
  // LibreOffice keeps the Workbook stream in the mini stream and adds
  // summary streams; an unchanged save gives the same file content.
  TempDir dir;
  // Saved without copy() and without edits. The comparison is by entry name and data, not by file
  // bytes, because the container may be laid out differently.
  auto book = Workbook::open(kLibreOffice);
  book.save(dir.file("same.xls"));
  const auto a = read_compound_file(slurp(kLibreOffice));
  const auto b = read_compound_file(slurp(dir.file("same.xls")));
  ASSERT_EQ(a.children.size(), b.children.size());
  for (std::size_t i = 0; i < a.children.size(); ++i) {
    EXPECT_EQ(a.children[i].name, b.children[i].name);
    EXPECT_EQ(a.children[i].data, b.children[i].data);
  }
  EXPECT_EQ(a.clsid, b.clsid);
}

TEST(Workbook, MissingOrForeignFilesAreStopErrors) {
  TempDir dir;
  EXPECT_THROW(Workbook::open(dir.file("none.xls")), StopError);
  { std::ofstream(dir.file("text.xls")) << "文件名,价税合计\n"; }
  EXPECT_THROW(Workbook::open(dir.file("text.xls")), StopError);
  const Bytes file = slurp(kRowsBelow);
  // The lengths cut the file to nothing, to the 8-byte signature, to one byte short of the header,
  // to the bare header, to the middle of a sector and to one byte short of the end.
  for (const std::size_t len : {std::size_t{0}, std::size_t{8}, std::size_t{511}, std::size_t{512},
                                std::size_t{1000}, file.size() - 1}) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is opened for reading. Truncating matters because the same name is reused for each
    // length.
    std::ofstream(dir.file("cut.xls"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(len));
    EXPECT_THROW(Workbook::open(dir.file("cut.xls")), StopError) << len;
  }
}

// Every damaged Workbook stream either reads or is a StopError; what reads
// can be written and laid out again.
void parse_damaged(const Bytes& stream) {
  // After a StopError from the parser the book is dropped unused. Any other exception leaves this
  // function and fails the test.
  BookData book;
  try {
    parse_workbook_stream(stream, book);
  } catch (const StopError&) {
    return;
  }
  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    if (book.substreams[book.sheets[i].substream].type != 0x0010) continue;
    Sheet sheet(book, i);
    (void)sheet.row(0);
    // Damage may leave the sheet without a usable format or row, so a refused write is an accepted
    // result here; the book is still laid out afterwards.
    try {
      sheet.write_text(1, 0, "改", sheet.default_xf());
      sheet.set_xf(1, 0, sheet.default_xf());
    } catch (const StopError&) {
    }
  }
  try {
    (void)build_workbook_stream(book);
  } catch (const StopError&) {
  }
}

// The offset of the first record of `type` in a Workbook stream.
std::size_t record_offset(const Bytes& stream, std::uint16_t type) {
  for (std::size_t pos = 0; pos + 4 <= stream.size();) {
    const std::uint16_t t = static_cast<std::uint16_t>(stream[pos] | stream[pos + 1] << 8);
    if (t == type) return pos;
    pos += 4 + static_cast<std::size_t>(stream[pos + 2] | stream[pos + 3] << 8);
  }
  return stream.size();
}

// Records other readers read without a look at their size: a template that
// carries one damaged is refused, else its reports would not open there.
TEST(Workbook, TemplateWithDamagedRecordsIsRefused) {
  const Bytes stream = workbook_stream(kRowsBelow);
  const std::size_t footer = record_offset(stream, 0x0015);
  const std::size_t dimensions = record_offset(stream, 0x0200);
  ASSERT_LT(footer, stream.size());
  ASSERT_LT(dimensions, stream.size());
  Bytes type0 = stream;  // a FOOTER whose type became 0: BIFF2's DIMENSIONS to them
  type0[footer] = type0[footer + 1] = 0;
  Bytes short_dimensions = stream;
  short_dimensions[dimensions + 2] = 10;
  short_dimensions.erase(short_dimensions.begin() + static_cast<std::ptrdiff_t>(dimensions + 14),
                         short_dimensions.begin() + static_cast<std::ptrdiff_t>(dimensions + 18));
  const std::pair<Bytes, std::string> cases[] = {{type0, "类型为 0 的记录"},
                                                 {short_dimensions, "DIMENSIONS 记录的长度是 10"}};
  for (const auto& [bad, why] : cases) {
    BookData book;
    try {
      parse_workbook_stream(bad, book);
      ADD_FAILURE() << why << ": read";
    } catch (const StopError& e) {
      EXPECT_NE(e.detail().find(why), std::string::npos) << e.detail();
    }
  }
  BookData book;
  EXPECT_NO_THROW(parse_workbook_stream(stream, book));
}

// Nothing but our StopError speaks about a damaged container: no library
// message reaches the clerk's console.
TEST(Workbook, DamagedCompoundFileIsQuiet) {
  // The capture has to be closed by GetCapturedStderr(). EXPECT_THROW does not leave the test when
  // it fails, so that call is reached either way.
  testing::internal::CaptureStderr();
  EXPECT_THROW(Workbook::open(FAPIAO_FIXTURES "/regressions/invalid_ole2_directory.xls"),
               StopError);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Workbook, DamagedStreamsNeverCrash) {
  for (const auto& path : {kRowsBelow, kLibreOffice}) {
    const Bytes stream = workbook_stream(path);
    ASSERT_FALSE(stream.empty());
    // Truncated streams, starting with the empty one. The odd step makes the cuts fall on both
    // even and odd offsets, and so also inside two-byte fields.
    for (std::size_t len = 0; len < stream.size(); len += 13)
      parse_damaged(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(len)));
    // Overwrites one byte at a time with the smallest and the largest value, which turns sizes,
    // counts and indexes into zero or pushes them out of range. Each variant starts from the
    // intact stream.
    for (std::size_t pos = 0; pos < stream.size(); pos += 7) {
      for (std::uint8_t v : {0x00, 0xFF}) {
        Bytes bad = stream;
        bad[pos] = v;
        parse_damaged(bad);
      }
    }
  }
}

}  // namespace
}  // namespace fapiao::xls
