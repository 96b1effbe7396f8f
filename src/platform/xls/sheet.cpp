// Worksheet substreams: the cell table taken apart into rows and cells, and
// put back together after cells were written.
#include <algorithm>
#include <utility>

#include "platform/xls/book.h"
#include "platform/xls/strings.h"
#include "util/error.h"

namespace fapiao::xls {

namespace {

// Takes a worksheet's records apart into rows of cells plus a list of all other records, and joins
// the two again on output. parse_worksheet feeds the cell-table records to TableReader, which
// fills sheet.rows, and keeps the rest in sheet.outside; table_at is the index in that list where
// the table goes back in, so an insertion before it must move it along. put_cell changes a cell
// and marks its row dirty. write_worksheet then replays the outside records around the table: rows
// that are not dirty go out as the bytes they were read from, dirty ones cell by cell.
bool is_cell_record(std::uint16_t type) {
  switch (type) {
    case rt::kLabelSst:
    case rt::kLabel:
    case rt::kRString:
    case rt::kNumber:
    case rt::kRk:
    case rt::kMulRk:
    case rt::kBlank:
    case rt::kMulBlank:
    case rt::kBoolErr:
    case rt::kFormula:
      return true;
    default:
      return false;
  }
}

// Records that belong to the FORMULA before them.
bool follows_formula(std::uint16_t type) {
  return type == rt::kString || type == rt::kShrFmla || type == rt::kArray || type == rt::kTable ||
         type == rt::kContinue;
}

void check_col(const CellRef& c) {
  if (c.col >= kMaxCols) damaged("单元格列号超出 256 列");
}

// `raw` is the whole record, header included. Keeping it lets a rebuilt row put out its unchanged
// neighbours byte for byte, even kinds that are not written from a value here, such as formulas
// and error values.
StoredCell make_cell(const CellRef& c, CellKind kind, Bytes raw) {
  check_col(c);
  StoredCell cell;
  cell.kind = kind;
  cell.xf = c.xf;
  if (!raw.empty()) cell.keep().raw = std::move(raw);
  return cell;
}

// Each cell record is stored twice: decoded in the row's `cells`, and as bytes appended to the
// row's `original`. The reader holds references only, so the sheet and the string table must
// outlive it.
class TableReader {
 public:
  TableReader(SheetData& sheet, const std::vector<SstEntry>& sst) : sheet_(sheet), sst_(sst) {}

  // Takes one cell-table record; returns the cell it defined last (for
  // a FORMULA's STRING), or nullptr.
  StoredCell* take(const Record& rec) {
    const Bytes raw = record_bytes(rec.type, rec.body);
    switch (rec.type) {
      case rt::kRow: {
        auto row = read_row_record(rec.body);
        // ROW bytes do not go into `original`, because put_row_record writes them separately,
        // ahead of the cells of the block. A second ROW for the same row replaces the first.
        sheet_.rows[row.row].row_record = std::move(row);
        return nullptr;
      }
      case rt::kLabelSst: {
        const auto l = read_labelsst(rec.body);
        // With 3 shared strings the valid indexes are 0 to 2, so 3 is already refused.
        if (l.sst_index >= sst_.size()) damaged("文本单元格指向不存在的共享字符串");
        auto cell = make_cell(l.cell, CellKind::Text, raw);
        cell.sst = l.sst_index;
        return put(l.cell, std::move(cell), raw);
      }
      case rt::kLabel:
      case rt::kRString: {
        auto t = read_label(rec.body);
        auto cell = make_cell(t.cell, CellKind::Text, raw);
        cell.keep().text = from_utf16(t.text);
        return put(t.cell, std::move(cell), raw);
      }
      case rt::kNumber:
      case rt::kRk: {
        const auto n = rec.type == rt::kNumber ? read_number(rec.body) : read_rk(rec.body);
        auto cell = make_cell(n.cell, CellKind::Number, raw);
        cell.number = n.value;
        return put(n.cell, std::move(cell), raw);
      }
      case rt::kMulRk: {
        const auto cells = read_mulrk(rec.body);
        // A run is split into one RK record per column, so that one cell of it can later be
        // replaced alone: a run over columns 2 to 4 becomes three cells. They are put with empty
        // bytes, since `original` must get the run once, as it was read, and not the split records
        // as well.
        for (std::size_t i = 0; i < cells.size(); ++i) {
          auto cell = make_cell(cells[i].cell, CellKind::Number,
                                write_rk(cells[i].cell, mulrk_raw(rec.body, i)));
          cell.number = cells[i].value;
          put(cells[i].cell, std::move(cell), {});
        }
        original(cells.front().cell.row, raw);
        return nullptr;
      }
      case rt::kBlank: {
        const auto c = read_blank(rec.body);
        return put(c, make_cell(c, CellKind::Empty, raw), raw);
      }
      case rt::kMulBlank: {
        const auto cells = read_mulblank(rec.body);
        for (const auto& c : cells) put(c, make_cell(c, CellKind::Empty, write_blank(c)), {});
        original(cells.front().row, raw);
        return nullptr;
      }
      case rt::kBoolErr: {
        auto b = read_boolerr(rec.body);
        auto cell = make_cell(b.cell, CellKind::Other, raw);
        cell.keep().text = std::move(b.display);
        return put(b.cell, std::move(cell), raw);
      }
      case rt::kFormula: {
        auto f = read_formula(rec.body);
        CellKind kind = CellKind::Number;
        if (f.result == FormulaCell::Result::Text || f.result == FormulaCell::Result::EmptyText)
          kind = CellKind::Text;
        if (f.result == FormulaCell::Result::Other) kind = CellKind::Other;
        auto cell = make_cell(f.cell, kind, raw);
        cell.number = f.number;
        cell.keep().text = std::move(f.display);
        // attach() gets only the cell, which does not know its row, so the row is remembered here
        // for the records that follow.
        last_formula_row_ = f.cell.row;
        return put(f.cell, std::move(cell), raw);
      }
      default:
        return nullptr;  // DBCELL: offsets into the old layout, dropped
    }
  }

  // A record that belongs to the formula cell `cell`.
  void attach(StoredCell& cell, const Record& rec) {
    const Bytes raw = record_bytes(rec.type, rec.body);
    // Only a STRING after a text result changes the cell's text. Other followers, such as shared
    // formulas and arrays, are just kept as bytes.
    if (rec.type == rt::kString && cell.kind == CellKind::Text) {
      try {
        cell.keep().text = from_utf16(read_string_record(rec.body));
      } catch (const StopError& e) {
        if (!e.is_input_fault()) throw;
        // A long cached result runs on in CONTINUE; the formula itself is intact.
      }
    }
    // The follower's bytes go behind the formula's own, so the two stay together when the row is
    // rebuilt, and also into `original` for a row that is never touched.
    put_bytes(cell.keep().raw, raw);
    original(last_formula_row_, raw);
  }

 private:
  // A later record for the same cell replaces the earlier one in `cells`, while `original` holds
  // the bytes of both. The returned pointer is good only until another cell is added to the row,
  // which may move the entries.
  StoredCell* put(const CellRef& c, StoredCell cell, const Bytes& raw) {
    if (!raw.empty()) original(c.row, raw);
    auto& slot = sheet_.rows[c.row].cells[c.col];
    slot = std::move(cell);
    return &slot;
  }
  void original(std::uint16_t row, const Bytes& raw) { put_bytes(sheet_.rows[row].original, raw); }

  SheetData& sheet_;
  const std::vector<SstEntry>& sst_;
  std::uint16_t last_formula_row_ = 0;
};

}  // namespace

// Cells without kept data share one static empty string, so a reference can be returned in either
// case.
const std::string& StoredCell::text() const {
  static const std::string none;
  return kept ? kept->text : none;
}

// The binary search relies on the entries being sorted by column, which operator[] maintains.
const StoredCell* CellRow::find(std::uint16_t col) const {
  const auto it = std::lower_bound(cells_.begin(), cells_.end(), col,
                                   [](const Entry& e, std::uint16_t c) { return e.first < c; });
  return it != cells_.end() && it->first == col ? &it->second : nullptr;
}

StoredCell* CellRow::find(std::uint16_t col) {
  return const_cast<StoredCell*>(std::as_const(*this).find(col));
}

// Finds the cell or adds an empty one, keeping columns sorted and unique. Adding may move the
// other entries, so do not hold references to them across a call.
StoredCell& CellRow::operator[](std::uint16_t col) {
  // Cells mostly come left to right: appending is the common case.
  if (cells_.empty() || cells_.back().first < col)
    return cells_.emplace_back(col, StoredCell{}).second;
  // Here `col` is not beyond the last column, so the search stops at an entry. With columns 1, 4
  // and 7, asking for 5 stops at 7 and the new cell goes in before it.
  const auto it = std::lower_bound(cells_.begin(), cells_.end(), col,
                                   [](const Entry& e, std::uint16_t c) { return e.first < c; });
  if (it != cells_.end() && it->first == col) return it->second;
  return cells_.emplace(it, col, StoredCell{})->second;
}

// Call it once on a freshly filled SheetData: it appends to `outside` and `rows` without clearing
// them. `depth` counts nested BOF/EOF pairs; only records at depth 1 belong to the sheet itself,
// so an embedded chart's substream passes to `outside` whole.
void parse_worksheet(SheetData& sheet, const std::vector<SstEntry>& sst) {
  TableReader table(sheet, sst);
  std::optional<std::size_t> table_at;
  std::optional<std::size_t> after_dimensions;
  std::optional<std::size_t> window2_at;
  StoredCell* formula = nullptr;
  int depth = 0;
  for (const auto& rec : sheet.records) {
    if (rec.type == rt::kBof) ++depth;
    const bool top = depth == 1;
    if (top && formula && follows_formula(rec.type)) {
      table.attach(*formula, rec);
      continue;
    }
    // Any other record ends the formula's run, so a later CONTINUE is not attached to it by
    // mistake. This also drops the pointer before the next cell is added.
    formula = nullptr;
    if (top && (is_cell_record(rec.type) || rec.type == rt::kRow || rec.type == rt::kDbCell)) {
      // The first table record fixes the place. Table records that come later, even after other
      // records, are gathered there too.
      if (!table_at) table_at = sheet.outside.size();
      StoredCell* cell = table.take(rec);
      if (rec.type == rt::kFormula) formula = cell;
      continue;
    }
    if (top && rec.type == rt::kIndex) continue;  // offsets into the old layout
    if (top && rec.type == 0x023E && !window2_at) window2_at = sheet.outside.size();
    sheet.outside.push_back(rec);
    if (top && rec.type == rt::kDimensions) after_dimensions = sheet.outside.size();
    // Lowered only after the EOF was handled, so that the EOF still counts as part of the
    // substream it closes.
    if (rec.type == rt::kEof) --depth;
  }
  // A sheet without cells gets its table where the format puts it: after
  // DIMENSIONS, or at least before the window settings and the EOF.
  if (table_at) {
    sheet.table_at = *table_at;
  } else if (after_dimensions) {
    // For BOF, DEFCOLWIDTH, DIMENSIONS, WINDOW2, EOF this is 3: the table goes in just before
    // WINDOW2.
    sheet.table_at = *after_dimensions;
  } else if (window2_at) {
    sheet.table_at = *window2_at;
  } else {
    sheet.table_at = sheet.outside.empty() ? 0 : sheet.outside.size() - 1;
  }
}

// The new cell replaces the old one entirely, with its kept record and any records attached to a
// formula.
void put_cell(SheetData& sheet, std::uint16_t row, std::uint16_t col, StoredCell cell) {
  auto it = sheet.rows.find(row);
  if (it == sheet.rows.end()) {
    // A new row looks like the nearest row above it that has a ROW record
    // (height, default format), so written rows match the template's.
    RowRecord record = default_row_record(row);
    std::size_t cells = 0;
    // Starts at the first row not below `row` in number and steps back, so the nearest comes
    // first: with rows 3, 5 and 9 stored and 7 wanted, it looks at 5, then at 3 if 5 has no ROW
    // record.
    for (auto above = sheet.rows.lower_bound(row); above != sheet.rows.begin();) {
      --above;
      if (above->second.row_record) {
        record = *above->second.row_record;
        // The copied record still carries the number of the row it came from.
        record.row = row;
        cells = above->second.cells.size();
        break;
      }
    }
    it = sheet.rows.emplace(row, RowData{}).first;
    it->second.row_record = std::move(record);
    // Rows written below each other hold as many cells as the row above:
    // room for them at once, not twice that from growing one by one.
    it->second.cells.reserve(cells);
  }
  it->second.cells[col] = std::move(cell);
  // From here on the row's `original` bytes are out of date, and this flag makes put_row_cells
  // ignore them.
  it->second.dirty = true;
  sheet.dirty = true;
}

namespace {

// The ends are exclusive: cells in row 2, columns 1 to 3, and in row 6, column 0, give rows 2 to 7
// and columns 0 to 4. Rows come in ascending order, so the first one with cells sets first_row and
// the last sets end_row. A sheet without cells gives all zeros.
Dimensions used_range(const SheetData& sheet) {
  Dimensions d;
  bool any = false;
  for (const auto& [r, row] : sheet.rows) {
    if (row.cells.empty()) continue;
    const std::uint16_t first = row.cells.front().first;
    const std::uint16_t last = row.cells.back().first;
    if (!any) {
      d = {r, static_cast<std::uint32_t>(r) + 1, first, static_cast<std::uint16_t>(last + 1)};
      any = true;
    } else {
      d.end_row = static_cast<std::uint32_t>(r) + 1;
      d.first_col = std::min(d.first_col, first);
      d.end_col = std::max<std::uint16_t>(d.end_col, static_cast<std::uint16_t>(last + 1));
    }
  }
  return d;
}

void put_row_record(Bytes& out, const RowData& row) {
  if (!row.row_record) return;
  RowRecord record = *row.row_record;
  // Only rows with written cells get a new column range. A row whose height alone was changed
  // keeps the range it was read with, and put_row_cells still copies its original bytes.
  if (row.dirty && !row.cells.empty()) {
    record.first_col = row.cells.front().first;
    record.end_col = static_cast<std::uint16_t>(row.cells.back().first + 1);
  }
  put_record(out, rt::kRow, write_row_record(record));
}

void put_row_cells(Bytes& out, std::uint16_t r, const RowData& row) {
  if (!row.dirty) {
    put_bytes(out, row.original);
    return;
  }
  for (const auto& [col, cell] : row.cells) {
    if (cell.has_raw()) {
      put_bytes(out, cell.kept->raw);
      continue;
    }
    // A cell written here: its record is made from its value.
    const CellRef ref{r, col, cell.xf};
    // Text is written only by its index in the shared string table. Whatever is neither indexed
    // text nor a number becomes a BLANK that keeps the format.
    if (cell.kind == CellKind::Text && cell.sst)
      put_bytes(out, write_labelsst(ref, *cell.sst));
    else if (cell.kind == CellKind::Number)
      put_bytes(out, write_number(ref, cell.number));
    else
      put_bytes(out, write_blank(ref));
  }
}

// Blocks of up to 32 rows: their ROW records, then their cells; handed on
// a block at a time.
void put_cell_table(PieceOut& out, const SheetData& sheet) {
  // A flat list lets each block be walked twice by index. Blocks count stored rows, not row
  // numbers: 70 rows make blocks of 32, 32 and 6, whatever gaps lie between them.
  std::vector<std::pair<std::uint16_t, const RowData*>> rows;
  rows.reserve(sheet.rows.size());
  for (const auto& [r, row] : sheet.rows) rows.emplace_back(r, &row);
  for (std::size_t start = 0; start < rows.size(); start += 32) {
    const std::size_t end = std::min(rows.size(), start + 32);
    for (std::size_t i = start; i < end; ++i) put_row_record(out.bytes(), *rows[i].second);
    for (std::size_t i = start; i < end; ++i)
      put_row_cells(out.bytes(), rows[i].first, *rows[i].second);
    out.step();
  }
}

}  // namespace

Bytes build_worksheet(const SheetData& sheet) {
  Bytes bytes;
  const ByteOut collect = [&](ByteView piece) { put_bytes(bytes, piece); };
  PieceOut out(collect);
  write_worksheet(sheet, out);
  out.flush();
  return bytes;
}

void write_worksheet(const SheetData& sheet, PieceOut& pieces) {
  Bytes& out = pieces.bytes();
  const bool has_dimensions =
      std::any_of(sheet.outside.begin(), sheet.outside.end(),
                  [](const Record& r) { return r.type == rt::kDimensions; });
  const Bytes dimensions = write_dimensions(used_range(sheet));
  int depth = 0;
  // Runs one step past the last record, so that a table_at equal to the list's size still gets its
  // table written.
  for (std::size_t i = 0; i <= sheet.outside.size(); ++i) {
    if (i == sheet.table_at) {
      if (!has_dimensions) put_record(out, rt::kDimensions, dimensions);
      put_cell_table(pieces, sheet);
    }
    if (i == sheet.outside.size()) break;
    const auto& rec = sheet.outside[i];
    if (rec.type == rt::kBof) ++depth;
    // The sheet's own DIMENSIONS gets the range computed from the present cells; one inside a
    // nested substream keeps its body.
    const bool ours = depth == 1 && rec.type == rt::kDimensions;
    put_record(out, rec.type, ours ? ByteView(dimensions) : ByteView(rec.body));
    if (rec.type == rt::kEof) --depth;
  }
}

// Works from `records`, which put_cell does not update, so it suits only a sheet without changes.
// INDEX and DBCELL are left out because their offsets describe the old layout; those of nested
// substreams stay.
Bytes build_untouched_substream(const SheetData& sheet) {
  Bytes out;
  int depth = 0;
  for (const auto& rec : sheet.records) {
    if (rec.type == rt::kBof) ++depth;
    if (!(depth == 1 && (rec.type == rt::kIndex || rec.type == rt::kDbCell)))
      put_record(out, rec.type, rec.body);
    if (rec.type == rt::kEof) --depth;
  }
  return out;
}

}  // namespace fapiao::xls
