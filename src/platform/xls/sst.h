// The shared string table (SST with its CONTINUE records) and its index
// EXTSST. Text cells (LABELSST) point into the table by position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/xls/bytes.h"
#include "platform/xls/spool.h"

namespace fapiao::xls {

// One string of the table. Rich-text runs and phonetic data of template
// strings are kept as read, so the strings come out as they went in.
struct SstEntry {
  std::u16string text;  // empty when spooled
  bool rich = false;
  bool ext = false;
  Bytes runs;      // 4 bytes per run
  Bytes ext_data;  // phonetic block
  // A long string the report wrote: where it is in the workbook's spool,
  // and its length in UTF-16 units.
  std::optional<std::uint64_t> spooled_at = std::nullopt;
  std::size_t spooled_units = 0;
};

// Reads the strings of an SST body and the bodies of the CONTINUE records
// after it. A damaged table is a StopError.
std::vector<SstEntry> read_sst(const std::vector<ByteView>& bodies);

struct SstRecords {
  Bytes sst;     // SST and CONTINUE records, headers included
  Bytes extsst;  // the EXTSST record, header included
};

// Lays the table out as records that start at `stream_offset` in the
// Workbook stream. `total` is the number of LABELSST cells in all sheets.
SstRecords write_sst(const std::vector<SstEntry>& entries, std::uint32_t total,
                     std::size_t stream_offset);
// The same written to `out` at its position, the SST's records as they
// fill, spooled strings read back from `spool`; returns the EXTSST record
// (header included), which follows it.
Bytes write_sst(const std::vector<SstEntry>& entries, std::uint32_t total, PieceOut& out,
                StringSpool* spool = nullptr);

// The entry's text, read back from `spool` when it was spooled.
std::u16string entry_text(const SstEntry& entry, StringSpool* spool);
// Its length in UTF-16 units.
inline std::size_t entry_units(const SstEntry& entry) {
  return entry.spooled_at ? entry.spooled_units : entry.text.size();
}

// Strings per EXTSST bucket for a table of `unique` strings.
std::uint16_t extsst_bucket_size(std::size_t unique);

}  // namespace fapiao::xls
