// The in-memory model of a workbook: the globals records, the shared
// string table and, per substream, its records with the cell table taken
// apart into rows and cells so that cells can be replaced.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/xls.h"
#include "platform/xls/cfb.h"
#include "platform/xls/records.h"
#include "platform/xls/sst.h"

namespace fapiao::xls {

// What a cell read from the template keeps beside its value; cells that the
// report writes have none, so that a written cell stays small.
struct KeptCell {
  std::string text;  // LABEL, RSTRING, formula results, BOOLERR
  Bytes raw;         // the cell's own record(s), headers included
};

struct StoredCell {
  StoredCell() = default;
  StoredCell(const StoredCell& other)
      : kind(other.kind),
        xf(other.xf),
        sst(other.sst),
        number(other.number),
        kept(other.kept ? std::make_unique<KeptCell>(*other.kept) : nullptr) {}
  StoredCell& operator=(const StoredCell& other) {
    StoredCell copy(other);
    return *this = std::move(copy);
  }
  StoredCell(StoredCell&&) noexcept = default;
  StoredCell& operator=(StoredCell&&) noexcept = default;

  // The template's part, made on first use.
  KeptCell& keep() {
    if (!kept) kept = std::make_unique<KeptCell>();
    return *kept;
  }
  const std::string& text() const;
  bool has_raw() const { return kept && !kept->raw.empty(); }

  CellKind kind = CellKind::Empty;
  std::uint16_t xf = 0;
  std::optional<std::uint32_t> sst;  // LABELSST: the string's index
  double number = 0;
  std::unique_ptr<KeptCell> kept;
};

// The cells of one row by column, in column order. A sorted vector: rows
// are written left to right, and a map node per cell would cost several
// times the cell.
class CellRow {
 public:
  using Entry = std::pair<std::uint16_t, StoredCell>;
  using const_iterator = std::vector<Entry>::const_iterator;

  bool empty() const { return cells_.empty(); }
  const_iterator begin() const { return cells_.begin(); }
  const_iterator end() const { return cells_.end(); }
  const Entry& front() const { return cells_.front(); }
  const Entry& back() const { return cells_.back(); }
  const StoredCell* find(std::uint16_t col) const;
  StoredCell* find(std::uint16_t col);
  // The cell at `col`, made empty first when there was none.
  StoredCell& operator[](std::uint16_t col);
  void reserve(std::size_t cells) { cells_.reserve(cells); }
  std::size_t size() const { return cells_.size(); }

 private:
  std::vector<Entry> cells_;
};

struct RowData {
  std::optional<RowRecord> row_record;
  CellRow cells;
  Bytes original;      // the row's cell records as the template had them
  bool dirty = false;  // cells changed: write them from `cells`
};

struct SheetData {
  std::uint16_t type = 0;       // BOF type: 0x0010 for a worksheet
  std::vector<Record> records;  // the substream as read

  // Worksheets: everything outside the cell table (INDEX and DBCELL
  // dropped), where the cell table goes, and the table itself.
  std::vector<Record> outside;
  std::size_t table_at = 0;
  std::map<std::uint16_t, RowData> rows;
  bool dirty = false;
};

struct BookData {
  CfbEntry container;
  std::size_t workbook_entry = 0;  // index of the Workbook stream in the root

  std::vector<Record> globals;  // SST's CONTINUE records removed
  std::optional<std::size_t> sst_at;
  std::optional<std::size_t> extsst_at;
  std::vector<SstEntry> sst;
  // The long strings the report wrote (shared by copies: it only grows).
  std::shared_ptr<StringSpool> spool;
  // The plain strings by their hash: the text itself is only in `sst` (a
  // report's long goods cells would otherwise be held twice).
  std::unordered_multimap<std::size_t, std::uint32_t> sst_lookup;
  std::size_t xf_count = 0;
  std::optional<std::uint16_t> default_xf;

  struct SheetEntry {
    std::size_t boundsheet_at;  // index in `globals`
    std::string name;
    std::size_t substream;
  };
  std::vector<SheetEntry> sheets;
  std::vector<SheetData> substreams;
  bool changed = false;
};

// The first plain string of the table equal to `text`, if any.
std::optional<std::uint32_t> find_plain_string(const BookData& book, std::u16string_view text);
// Makes the plain string `text` at `index` found by find_plain_string.
void index_plain_string(BookData& book, std::uint32_t index, std::u16string_view text);

// Reads the Workbook stream into `book` (everything but the container).
void parse_workbook_stream(ByteView stream, BookData& book);
// The Workbook stream of `book`, laid out anew.
Bytes build_workbook_stream(const BookData& book);

// The same, for a save that writes it as it is laid out: measured first
// (its size and where each sheet starts, which the globals before the
// sheets name), then written piece by piece. `book` must not change between.
class WorkbookStream {
 public:
  explicit WorkbookStream(const BookData& book);
  std::size_t size() const { return size_; }
  void write(const ByteOut& out) const;

 private:
  // Lays the stream out to `out`; the sheets' offsets go to `sheet_at`.
  std::size_t lay_out(const ByteOut& out, std::vector<std::size_t>& sheet_at) const;

  const BookData& book_;
  std::vector<std::size_t> sheet_at_;  // by substream; empty until measured
  std::size_t size_ = 0;
};

// Splits a worksheet's records into the cell table and the rest.
void parse_worksheet(SheetData& sheet, const std::vector<SstEntry>& sst);
// The worksheet's records with its cell table rebuilt.
Bytes build_worksheet(const SheetData& sheet);
// The same written to `out`, a block of rows at a time.
void write_worksheet(const SheetData& sheet, PieceOut& out);
// The substream's records minus INDEX and DBCELL.
Bytes build_untouched_substream(const SheetData& sheet);

// Puts `cell` at (row, col), replacing what stood there.
void put_cell(SheetData& sheet, std::uint16_t row, std::uint16_t col, StoredCell cell);

}  // namespace fapiao::xls
