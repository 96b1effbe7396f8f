// The shared string table (SST with its CONTINUE records) and its index
// EXTSST. Text cells (LABELSST) point into the table by position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/xls/bytes.h"

namespace fapiao::xls {

// One string of the table. Rich-text runs and phonetic data of template
// strings are kept as read, so the strings come out as they went in.
struct SstEntry {
  std::u16string text;
  bool rich = false;
  bool ext = false;
  Bytes runs;      // 4 bytes per run
  Bytes ext_data;  // phonetic block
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
// fill; returns the EXTSST record (header included), which follows it.
Bytes write_sst(const std::vector<SstEntry>& entries, std::uint32_t total, PieceOut& out);

// Strings per EXTSST bucket for a table of `unique` strings.
std::uint16_t extsst_bucket_size(std::size_t unique);

}  // namespace fapiao::xls
