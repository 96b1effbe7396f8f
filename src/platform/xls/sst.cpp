/*
 * Turns the bodies of an SST record and its CONTINUE records into a list of entries, and lays such
 * a list out again together with its EXTSST index. Reading uses one cursor that crosses record
 * ends by itself. Writing fills a record body, flushes it when the next indivisible piece does not
 * fit, and notes where the first string of each bucket starts. Entries keep their order both ways,
 * because cells refer to them by position.
 */
#include "platform/xls/sst.h"

#include <algorithm>

#include "platform/xls/records.h"
#include "platform/xls/strings.h"
#include "util/error.h"

namespace fapiao::xls {

namespace {

// Reads across the SST and its CONTINUE records. Plain bytes run on from
// one record into the next; characters that run on are preceded by a flags
// byte that says how the rest of them is stored.
class ContinuedReader {
 public:
  // Keeps a reference: the vector of parts must outlive the reader.
  explicit ContinuedReader(const std::vector<ByteView>& parts) : parts_(parts) {}

  std::uint8_t u8() {
    next_if_at_end();
    return parts_[part_][pos_++];
  }
  std::uint16_t u16() {
    // Read in its own statement, because the order of two u8() calls within one expression is not
    // fixed.
    const std::uint16_t lo = u8();
    return static_cast<std::uint16_t>(lo | (u8() << 8));
  }
  std::uint32_t u32() {
    const std::uint32_t lo = u16();
    return lo | (static_cast<std::uint32_t>(u16()) << 16);
  }
  Bytes bytes(std::size_t n) {
    Bytes out;
    while (n > 0) {
      next_if_at_end();
      const std::size_t take = std::min(n, left());
      const auto piece = parts_[part_].subspan(pos_, take);
      out.insert(out.end(), piece.begin(), piece.end());
      pos_ += take;
      n -= take;
    }
    return out;
  }
  // `high` holds for the current record only. With 10 two-byte units wanted and 8 bytes left, 4
  // units are taken here; if the next record's flags byte is 0, the other 6 are read as single
  // bytes.
  std::u16string chars(std::size_t count, bool high) {
    std::u16string out;
    while (out.size() < count) {
      // Tested only while characters are still missing: a string that ends exactly at a record's
      // end has no flags byte after it.
      if (left() == 0) {
        next_part();
        high = (u8() & 0x01) != 0;
      }
      const std::size_t unit = high ? 2 : 1;
      const std::size_t take = std::min(count - out.size(), left() / unit);
      // One byte left for a two-byte unit; without this stop the loop would make no progress.
      if (take == 0) damaged("共享字符串表中的字符被拆开");
      ByteReader in(parts_[part_].subspan(pos_, take * unit));
      out += read_units(in, take, high);
      pos_ += take * unit;
    }
    return out;
  }
  // An upper bound for string data, since flags bytes of later records are counted too.
  std::size_t bytes_left() const {
    std::size_t n = left();
    for (std::size_t i = part_ + 1; i < parts_.size(); ++i) n += parts_[i].size();
    return n;
  }

 private:
  std::size_t left() const { return part_ < parts_.size() ? parts_[part_].size() - pos_ : 0; }
  // A loop, so that empty records are stepped over.
  void next_if_at_end() {
    while (left() == 0) next_part();
  }
  void next_part() {
    if (part_ + 1 >= parts_.size()) damaged("共享字符串表比它所说的短");
    ++part_;
    pos_ = 0;
  }

  const std::vector<ByteView>& parts_;
  std::size_t part_ = 0;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<SstEntry> read_sst(const std::vector<ByteView>& bodies) {
  if (bodies.empty()) return {};
  ContinuedReader in(bodies);
  in.u32();  // cstTotal: recomputed on save
  const std::uint32_t unique = in.u32();
  std::vector<SstEntry> entries;
  // Every string takes at least 3 bytes; never trust the count for memory.
  entries.reserve(std::min<std::size_t>(unique, in.bytes_left() / 3));
  for (std::uint32_t i = 0; i < unique; ++i) {
    SstEntry e;
    const std::uint16_t cch = in.u16();
    const std::uint8_t flags = in.u8();
    e.rich = (flags & 0x08) != 0;
    e.ext = (flags & 0x04) != 0;
    // Both counts stand before the characters, while the data they measure follows them, runs
    // first.
    const std::size_t runs = e.rich ? in.u16() : 0;
    const std::size_t ext = e.ext ? in.u32() : 0;
    // The length is a 32-bit value from the file, so it is checked before the string is read.
    if (ext > in.bytes_left()) damaged("共享字符串的附加数据超出表尾");
    e.text = in.chars(cch, flags & 0x01);
    e.runs = in.bytes(4 * runs);
    e.ext_data = in.bytes(ext);
    entries.push_back(std::move(e));
  }
  return entries;
}

// The bucket grows with the table to keep the index short: 500 strings give the minimum of 8, and
// 2,000 give 2000 / 128 + 1 = 16, which makes 125 buckets.
std::uint16_t extsst_bucket_size(std::size_t unique) {
  return static_cast<std::uint16_t>(std::max<std::size_t>(unique / 128 + 1, 8));
}

namespace {

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Bytes of the first character (a surrogate pair counts as one).
std::size_t first_char_size(std::u16string_view text, bool high) {
  if (text.empty()) return 0;
  if (!high) return 1;
  return (text.size() > 1 && is_high_surrogate(text[0]) && is_low_surrogate(text[1])) ? 4 : 2;
}

class SstWriter {
 public:
  // record_start_ is the place of the header of the record being filled; its body begins 4 bytes
  // later.
  explicit SstWriter(PieceOut& out) : out_(out), record_start_(out.position()) {}

  // Unsigned, so the body must never outgrow the limit: writers compare with space() before they
  // append.
  std::size_t space() const { return kMaxRecordBody - body_.size(); }
  // Offset of the next byte in the stream, and from its record's start.
  std::size_t stream_pos() const { return record_start_ + 4 + body_.size(); }
  std::size_t record_pos() const { return 4 + body_.size(); }
  Bytes& body() { return body_; }

  // The first record goes out as SST, later ones as CONTINUE. The start moves on by header and
  // body, so it is computed before the body is cleared.
  void flush() {
    put_record(out_.bytes(), type_, body_);
    out_.step();
    record_start_ += 4 + body_.size();
    body_.clear();
    type_ = rt::kContinue;
  }

 private:
  PieceOut& out_;
  Bytes body_;
  std::uint16_t type_ = rt::kSst;
  std::size_t record_start_;
};

// The counterpart of ContinuedReader::chars: a flags byte opens a new record only when characters
// remain. With 5 bytes left, 4 two-byte units are split 2 and 2, and the odd byte stays unused.
void put_chars(SstWriter& w, std::u16string_view text, bool high) {
  std::size_t k = 0;
  while (k < text.size()) {
    // May be 0 in a full record; the flush below then makes room and the loop goes on.
    std::size_t take = std::min(text.size() - k, high ? w.space() / 2 : w.space());
    // Never cut between the two halves of a surrogate pair.
    if (high && take > 0 && k + take < text.size() && is_high_surrogate(text[k + take - 1]) &&
        is_low_surrogate(text[k + take]))
      --take;
    put_units(w.body(), text.substr(k, take), high);
    k += take;
    if (k < text.size()) {
      w.flush();
      put_u8(w.body(), high ? 0x01 : 0x00);
    }
  }
}

// Appends in pieces of `unit` bytes that stay whole within a record. Unlike characters, data that
// runs on gets no flags byte.
void put_plain(SstWriter& w, const Bytes& data, std::size_t unit) {
  for (std::size_t k = 0; k < data.size(); k += unit) {
    if (w.space() < unit) w.flush();
    w.body().insert(w.body().end(), data.begin() + static_cast<std::ptrdiff_t>(k),
                    data.begin() + static_cast<std::ptrdiff_t>(std::min(k + unit, data.size())));
  }
}

}  // namespace

// Passes no spool on, so an entry with spooled text ends in the StopError of entry_text.
SstRecords write_sst(const std::vector<SstEntry>& entries, std::uint32_t total,
                     std::size_t stream_offset) {
  SstRecords out;
  const ByteOut collect = [&](ByteView piece) { put_bytes(out.sst, piece); };
  PieceOut pieces(collect, stream_offset);
  out.extsst = write_sst(entries, total, pieces);
  pieces.flush();
  return out;
}

std::u16string entry_text(const SstEntry& entry, StringSpool* spool) {
  if (!entry.spooled_at) return entry.text;
  if (spool == nullptr)
    throw StopError(ErrorKind::internal, "写入Excel文件", "单元格文本的临时文件不存在");
  return spool->get(*entry.spooled_at, entry.spooled_units);
}

Bytes write_sst(const std::vector<SstEntry>& entries, std::uint32_t total, PieceOut& out,
                StringSpool* spool) {
  SstWriter w(out);
  put_u32(w.body(), total);
  put_u32(w.body(), static_cast<std::uint32_t>(entries.size()));

  const std::uint16_t bucket = extsst_bucket_size(entries.size());
  Bytes ext;
  put_u16(ext, bucket);

  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    // Owns the text read back while the view below points into it; one spooled string at a time is
    // in memory.
    std::u16string loaded;
    if (e.spooled_at) loaded = entry_text(e, spool);
    // With both arms as views, a text held in memory is not copied.
    const std::u16string_view text = e.spooled_at ? std::u16string_view(loaded) : e.text;
    // The length field has 16 bits.
    if (text.size() > 0xFFFF) damaged("共享字符串过长");
    const bool high = !fits_compressed(text);
    // Length (2) and flags (1), then the run count (2) and the extra data's size (4) if present. A
    // rich string with extra data that starts with a surrogate pair needs 9 + 4 = 13 bytes free.
    const std::size_t fixed = 3 + (e.rich ? 2 : 0) + (e.ext ? 4 : 0);
    // The fixed part and the first character share one record.
    if (w.space() < fixed + first_char_size(text, high)) w.flush();
    // Comes after the flush above, which may have moved the string to a new record. An index entry
    // takes 8 bytes: stream position, offset within the record, and a zero field.
    if (i % bucket == 0) {
      put_u32(ext, static_cast<std::uint32_t>(w.stream_pos()));
      put_u16(ext, static_cast<std::uint16_t>(w.record_pos()));
      put_u16(ext, 0);
    }
    // The order of fields from here on is the one read_sst expects.
    put_u16(w.body(), static_cast<std::uint16_t>(text.size()));
    put_u8(w.body(),
           static_cast<std::uint8_t>((high ? 0x01 : 0) | (e.ext ? 0x04 : 0) | (e.rich ? 0x08 : 0)));
    if (e.rich) put_u16(w.body(), static_cast<std::uint16_t>(e.runs.size() / 4));
    if (e.ext) put_u32(w.body(), static_cast<std::uint32_t>(e.ext_data.size()));
    put_chars(w, text, high);
    put_plain(w, e.runs, 4);  // a run is never cut
    put_plain(w, e.ext_data, 1);
  }

  // Writes the last record, which for an empty table holds just the two counts. It must go out
  // before the caller appends the returned index.
  w.flush();
  return record_bytes(rt::kExtSst, ext);
}

}  // namespace fapiao::xls
