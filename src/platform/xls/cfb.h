// The OLE2 compound file that holds an .xls: a tree of storages and streams.
// The layer reads the whole tree into memory and writes it back whole, so
// every stream it does not rewrite (summary information and the like) goes
// out byte for byte. The format's numbers are in cfb_format.h; reading
// (cfb_read.cpp) checks everything a damaged file could get wrong.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/xls/bytes.h"

namespace fapiao::xls {

struct CfbEntry {
  std::string name;  // UTF-8, control-character prefixes such as \x05 kept
  bool storage = false;
  Bytes data;                            // a stream's bytes
  std::array<std::uint8_t, 16> clsid{};  // a storage's class id
  std::vector<CfbEntry> children;        // a storage's entries, in file order
};

// Reads a compound file held in memory; returns its root storage.
CfbEntry read_compound_file(ByteView file);
// Writes a compound file (512-byte sectors; streams under 4096 bytes go to
// the mini stream, as readers expect).
Bytes write_compound_file(const CfbEntry& root);

// A stream whose bytes are made while the file is written: its size, and
// what writes exactly that many bytes.
struct LaterStream {
  std::size_t size = 0;
  std::function<void(const ByteOut&)> write;
};
// The same written to `out` piece by piece; the stream `later_entry` (an
// entry of `root`'s tree) takes `later`'s bytes instead of its data.
void write_compound_file(const CfbEntry& root, const ByteOut& out,
                         const CfbEntry* later_entry = nullptr, const LaterStream* later = nullptr);

}  // namespace fapiao::xls
