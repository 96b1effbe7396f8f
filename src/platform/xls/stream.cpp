// The Workbook stream: the globals substream, then one substream per sheet.
// Reading takes it apart; building lays it out again with a new shared
// string table and the sheets' new positions.
#include "platform/xls/book.h"
#include "platform/xls/strings.h"
#include "util/error.h"

namespace fapiao::xls {

namespace {

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kGlobals = 0x0005;
constexpr std::uint16_t kWorksheet = 0x0010;

// Other readers take a record by its type and read its fields without a
// look at its size: type 0 is the DIMENSIONS of the first BIFF version to
// them, and these records have one size in BIFF8. A template with such a
// record damaged would give reports they cannot open, so it is refused.
void check_record(const Record& rec) {
  struct Fixed {
    std::uint16_t type;
    std::size_t size;
    const char* name;
  };
  static constexpr Fixed kFixed[] = {
      {rt::kEof, 0, "EOF"},     {rt::kDimensions, 14, "DIMENSIONS"},
      {rt::kRow, 16, "ROW"},    {rt::kNumber, 14, "NUMBER"},
      {rt::kRk, 10, "RK"},      {rt::kLabelSst, 10, "LABELSST"},
      {rt::kBlank, 6, "BLANK"},
  };
  if (rec.type == 0x0000) damaged("含有类型为 0 的记录");
  for (const Fixed& f : kFixed)
    if (rec.type == f.type && rec.body.size() != f.size)
      damaged(std::string(f.name) + " 记录的长度是 " + std::to_string(rec.body.size()) +
              " 字节，应为 " + std::to_string(f.size) + " 字节");
}

// Reads records from `pos` up to the EOF that closes the BOF at `pos`.
std::vector<Record> read_substream(ByteView stream, std::size_t& pos) {
  std::vector<Record> records;
  int depth = 0;
  do {
    Record rec = read_record(stream, pos);
    check_record(rec);
    pos += 4 + rec.body.size();
    if (rec.type == rt::kBof) ++depth;
    if (rec.type == rt::kEof) --depth;
    records.push_back(std::move(rec));
  } while (depth > 0);
  return records;
}

void read_globals(std::vector<Record> records, BookData& book) {
  std::vector<Bytes> sst_parts;
  bool in_sst = false;
  for (auto& rec : records) {
    if (in_sst && rec.type == rt::kContinue) {
      sst_parts.push_back(std::move(rec.body));
      continue;
    }
    in_sst = false;
    switch (rec.type) {
      case rt::kSst:
        if (book.sst_at) damaged("工作簿有两个共享字符串表");
        book.sst_at = book.globals.size();
        sst_parts.push_back(rec.body);
        in_sst = true;
        break;
      case rt::kExtSst:
        book.extsst_at = book.globals.size();
        break;
      case rt::kXf:
        if (!book.default_xf && !xf_is_style(rec.body))
          book.default_xf = static_cast<std::uint16_t>(book.xf_count);
        ++book.xf_count;
        break;
      default:
        break;
    }
    book.globals.push_back(std::move(rec));
  }
  std::vector<ByteView> views(sst_parts.begin(), sst_parts.end());
  book.sst = read_sst(views);
  for (std::size_t i = 0; i < book.sst.size(); ++i) {
    const auto& e = book.sst[i];
    if (!e.rich && !e.ext) index_plain_string(book, static_cast<std::uint32_t>(i), e.text);
  }
}

}  // namespace

std::optional<std::uint32_t> find_plain_string(const BookData& book, std::u16string_view text) {
  std::optional<std::uint32_t> first;
  const auto [from, to] = book.sst_lookup.equal_range(std::hash<std::u16string_view>{}(text));
  for (auto it = from; it != to; ++it) {
    if (first && it->second > *first) continue;
    const SstEntry& entry = book.sst[it->second];
    if (entry_units(entry) == text.size() && entry_text(entry, book.spool.get()) == text)
      first = it->second;
  }
  return first;
}

void index_plain_string(BookData& book, std::uint32_t index, std::u16string_view text) {
  book.sst_lookup.emplace(std::hash<std::u16string_view>{}(text), index);
}

void parse_workbook_stream(ByteView stream, BookData& book) {
  const Record first = read_record(stream, 0);
  if (first.type != rt::kBof) damaged("工作簿数据流不以 BOF 记录开头");
  const Bof bof = read_bof(first.body);
  if (bof.version != kBiff8 || bof.type != kGlobals)
    throw StopError(kReadStep, "不是 Excel 97-2003（BIFF8）格式的工作簿");

  std::size_t pos = 0;
  // Has to precede the sheets, whose cells are parsed against book.sst.
  read_globals(read_substream(stream, pos), book);

  // Sheets follow one after another; what comes after the last one (some
  // writers pad the stream with zeros) is not part of the workbook.
  std::vector<std::size_t> offsets;
  while (stream.size() - pos >= 4 && get_u16(stream, pos) == rt::kBof) {
    offsets.push_back(pos);
    SheetData sheet;
    sheet.records = read_substream(stream, pos);
    sheet.type = read_bof(sheet.records.front().body).type;
    if (sheet.type == kWorksheet) parse_worksheet(sheet, book.sst);
    book.substreams.push_back(std::move(sheet));
  }

  // Pairs each BOUNDSHEET with the substream that starts at its stated position. Sheets keep the
  // order of the BOUNDSHEET records, which may differ from the stream's order, hence the stored
  // index `k`. Two records naming one substream count as damage.
  std::vector<bool> taken(offsets.size(), false);
  for (std::size_t i = 0; i < book.globals.size(); ++i) {
    if (book.globals[i].type != rt::kBoundSheet) continue;
    const BoundSheet bs = read_boundsheet(book.globals[i].body);
    std::size_t k = 0;
    while (k < offsets.size() && offsets[k] != bs.position) ++k;
    if (k == offsets.size() || taken[k]) damaged("工作表“" + from_utf16(bs.name) + "”的位置不对");
    taken[k] = true;
    book.sheets.push_back({i, from_utf16(bs.name), k});
  }
}

namespace {

std::uint32_t count_labelsst(const BookData& book) {
  std::uint64_t total = 0;
  for (const auto& sheet : book.substreams)
    for (const auto& [r, row] : sheet.rows)
      for (const auto& [c, cell] : row.cells)
        if (cell.sst) ++total;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0xFFFFFFFF));
}

}  // namespace

WorkbookStream::WorkbookStream(const BookData& book) : book_(book) {
  const ByteOut nowhere = [](ByteView) {};
  std::vector<std::size_t> sheet_at;
  size_ = lay_out(nowhere, sheet_at);
  if (size_ > 0xFFFFFFFFu)
    throw StopError(ErrorKind::limit, "保存Excel文件", "工作簿超过 4 GB，Excel 格式无法容纳");
  sheet_at_ = std::move(sheet_at);
}

void WorkbookStream::write(const ByteOut& out) const {
  std::vector<std::size_t> sheet_at;
  if (lay_out(out, sheet_at) != size_ || sheet_at != sheet_at_)
    throw StopError(ErrorKind::internal, "保存Excel文件", "工作簿两次排版的结果不同");
}

std::size_t WorkbookStream::lay_out(const ByteOut& out, std::vector<std::size_t>& sheet_at) const {
  const BookData& book = book_;
  PieceOut pieces(out);
  // Each BOUNDSHEET names where its sheet starts: known once measured.
  std::vector<std::optional<std::size_t>> sheet_of(book.globals.size());
  for (const auto& entry : book.sheets) sheet_of[entry.boundsheet_at] = entry.substream;
  const std::uint32_t total = count_labelsst(book);
  auto put_sst = [&] {
    const Bytes extsst = write_sst(book.sst, total, pieces, book.spool.get());
    put_bytes(pieces.bytes(), extsst);  // the index always follows its table
  };

  for (std::size_t i = 0; i < book.globals.size(); ++i) {
    const auto& rec = book.globals[i];
    if (book.sst_at && i == *book.sst_at) {
      put_sst();
      continue;
    }
    if (rec.type == rt::kExtSst) continue;  // rebuilt after the SST
    if (rec.type == rt::kEof && !book.sst_at && !book.sst.empty()) put_sst();
    if (rec.type == rt::kBoundSheet && sheet_of[i] && !sheet_at_.empty()) {
      Bytes body(rec.body.begin(), rec.body.end());
      patch_u32(body, 0, static_cast<std::uint32_t>(sheet_at_[*sheet_of[i]]));
      put_record(pieces.bytes(), rec.type, body);
    } else {
      put_record(pieces.bytes(), rec.type, rec.body);
    }
  }

  for (const auto& sheet : book.substreams) {
    sheet_at.push_back(pieces.position());
    if (sheet.dirty)
      write_worksheet(sheet, pieces);
    else
      put_bytes(pieces.bytes(), build_untouched_substream(sheet));
    pieces.step();
  }
  pieces.flush();
  return pieces.position();
}

Bytes build_workbook_stream(const BookData& book) {
  const WorkbookStream stream(book);
  Bytes out;
  out.reserve(stream.size());
  stream.write([&](ByteView piece) { put_bytes(out, piece); });
  return out;
}

}  // namespace fapiao::xls
