// The compound file container: what is written reads back whole, the layout
// follows the format's rules that readers rely on, and damaged containers
// stop with an error instead of reading out of bounds or looping.
#include "platform/xls/cfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "platform/xls/cfb_format.h"
#include "util/error.h"

namespace fapiao::xls {
namespace {

using namespace cfb;

// Byte i is (seed + 7 * i + i / 251) mod 256. The last term breaks the 256-byte period of the
// second: with seed 0, byte 0 is 0 but byte 512 is 2. Neighbouring 512-byte sectors therefore
// differ, and a swapped or repeated sector shows up in a comparison.
Bytes pattern(std::size_t n, std::uint8_t seed) {
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
  return out;
}

CfbEntry stream(std::string name, std::size_t size, std::uint8_t seed) {
  CfbEntry e;
  e.name = std::move(name);
  e.data = pattern(size, seed);
  return e;
}

// Children are compared by position, so both sides must list them in the same order. The ASSERT on
// the counts leaves only the current call: it keeps b.children[i] in range, while the callers go
// on comparing the remaining siblings.
void expect_same(const CfbEntry& a, const CfbEntry& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.storage, b.storage);
  EXPECT_EQ(a.clsid, b.clsid) << a.name;
  EXPECT_EQ(a.data, b.data) << a.name;
  ASSERT_EQ(a.children.size(), b.children.size()) << a.name;
  for (std::size_t i = 0; i < a.children.size(); ++i) expect_same(a.children[i], b.children[i]);
}

// Children are read in the directory's sorted order (shorter names first,
// then by upper-cased units); the containers below are given in that order.
TEST(CompoundFile, WhatIsWrittenReadsBack) {
  struct Case {
    const char* what;
    std::vector<std::size_t> sizes;
  };
  // The last case needs more FAT sectors than the header can list. 7,500,000 bytes take 14,649
  // sectors of 512 bytes; at 128 links per FAT sector that makes at least 115 FAT sectors, and the
  // header has room for 109.
  const std::vector<Case> cases = {
      {"nothing but the root", {}},
      {"empty and one-byte streams", {0, 1}},
      {"both sides of the mini stream cutoff", {4095, 4096, 4097}},
      {"mini sectors and sectors exactly full", {64, 512, 8192}},
      {"many small streams", {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
      {"over 6.8 MiB: DIFAT sectors", {7'500'000, 10}},
  };
  for (const auto& c : cases) {
    CfbEntry root;
    root.storage = true;
    // Setting the first and the last byte shows that all 16 bytes of the class id are carried, in
    // order.
    root.clsid[0] = 0x20;
    root.clsid[15] = 0x46;
    // Each name is one character longer than the one before ("Sx", "Sxx", ...), so the order given
    // here is already the sorted order in which the reader returns them. The seed changes with i,
    // so streams that trade contents are noticed.
    for (std::size_t i = 0; i < c.sizes.size(); ++i)
      root.children.push_back(
          stream("S" + std::string(i + 1, 'x'), c.sizes[i], static_cast<std::uint8_t>(i)));
    const Bytes file = write_compound_file(root);
    EXPECT_EQ(file.size() % 512, 0u) << c.what;
    expect_same(root, read_compound_file(file));
  }
}

// A stream made while the file is written (a report's Workbook stream, never
// held whole) gives the same file as the stream held in memory, in pieces of
// any size, whether it goes to the mini stream or needs DIFAT sectors; one
// that writes other than its size stops the save.
TEST(CompoundFile, AStreamMadeWhileWrittenGivesTheSameFile) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{4095},
                                 std::size_t{4096}, std::size_t{70'000}, std::size_t{7'500'000}}) {
    CfbEntry root;
    root.storage = true;
    root.children.push_back(stream("\x05SummaryInformation", 5000, 1));
    root.children.push_back(stream("Workbook", size, 2));
    root.children.push_back(stream("\x01Ole", 20, 3));
    const Bytes whole = write_compound_file(root);
    const Bytes data = root.children[1].data;
    root.children[1].data.clear();  // only the later stream has it
    const LaterStream later{
        size, [&](const ByteOut& out) {
          for (std::size_t at = 0; at < data.size(); at += 3001)
            out(ByteView(data).subspan(at, std::min<std::size_t>(3001, data.size() - at)));
        }};
    Bytes file;
    write_compound_file(
        root, [&](ByteView piece) { file.insert(file.end(), piece.begin(), piece.end()); },
        &root.children[1], &later);
    EXPECT_EQ(file, whole) << size;

    const LaterStream longer{size, [&](const ByteOut& out) {
                               later.write(out);
                               out(ByteView(data).first(0));
                               const Bytes one(1, 0);
                               out(one);
                             }};
    EXPECT_THROW(write_compound_file(
                     root, [](ByteView) {}, &root.children[1], &longer),
                 StopError)
        << size;
    if (size == 0) continue;
    const LaterStream shorter{size,
                              [&](const ByteOut& out) { out(ByteView(data).first(size - 1)); }};
    EXPECT_THROW(write_compound_file(
                     root, [](ByteView) {}, &root.children[1], &shorter),
                 StopError)
        << size;
  }
}

// Nests storages two levels deep, with one stream below the 4096-byte mini stream cutoff and one
// above it in the innermost. The entries at each level are added shortest name first, since
// expect_same compares by position.
TEST(CompoundFile, StoragesKeepTheirEntriesAndClassIds) {
  CfbEntry root;
  root.storage = true;
  CfbEntry inner;
  inner.name = "ObjectPool";
  inner.storage = true;
  inner.clsid[3] = 9;
  CfbEntry deeper;
  deeper.name = "_1234";
  deeper.storage = true;
  deeper.children.push_back(stream("\x01Ole", 20, 1));
  deeper.children.push_back(stream("Contents", 5000, 2));
  inner.children.push_back(std::move(deeper));
  root.children.push_back(stream("Workbook", 3000, 3));
  root.children.push_back(std::move(inner));
  root.children.push_back(stream("\x05SummaryInformation", 172, 4));
  expect_same(root, read_compound_file(write_compound_file(root)));
}

// Windows' structured storage finds an entry by searching the tree, so the
// tree must be ordered by length first, then by upper-cased name.
TEST(CompoundFile, DirectoryTreeIsSorted) {
  CfbEntry root;
  root.storage = true;
  for (const char* name : {"Workbook", "\x05SummaryInformation", "\x01Ole", "\x01CompObj", "b", "A",
                           "c", "\x05DocumentSummaryInformation", "Zz", "yy"})
    root.children.push_back(stream(name, 10, 0));
  const Bytes file = write_compound_file(root);
  // The header fills the first 512 bytes, so sector n starts at (n + 1) * 512. Ten streams and the
  // root make 11 entries of 128 bytes, which is three sectors.
  const std::uint32_t dir_sector = get_u32(file, kFirstDirSector);
  // The directory fits in consecutive sectors here.
  const ByteView dir = ByteView(file).subspan((dir_sector + 1) * 512);
  auto entry = [&](std::uint32_t id) { return dir.subspan(id * kDirEntrySize, kDirEntrySize); };
  std::vector<std::u16string> in_order;
  // Visits the left subtree, then the entry, then the right subtree, so a correctly ordered tree
  // yields its names in ascending order. It is a std::function because the lambda has to call
  // itself. Child links are not followed, as the entries below the root are all streams.
  std::function<void(std::uint32_t)> walk = [&](std::uint32_t id) {
    if (id == kNoStream) return;
    walk(get_u32(entry(id), kLeft));
    std::u16string name;
    // The name sits at the start of the entry as two-byte units and ends at a zero unit.
    for (std::size_t i = 0; get_u16(entry(id), i) != 0; i += 2)
      name.push_back(static_cast<char16_t>(get_u16(entry(id), i)));
    in_order.push_back(name);
    // A writer that starts to colour nodes red has to change this check too.
    EXPECT_EQ(entry(id)[kColour], kBlack);
    walk(get_u32(entry(id), kRight));
  };
  // The root is entry 0 and has no place in the tree itself; its child link leads to the top node.
  walk(get_u32(entry(0), kChild));
  // "yy" before "Zz" is the pair that proves the upper-casing: as written, y (0x79) sorts after Z
  // (0x5A), but upper-cased Y (0x59) sorts before it.
  const std::vector<std::u16string> expected = {u"A",
                                                u"b",
                                                u"c",
                                                u"yy",
                                                u"Zz",
                                                u"\x01Ole",
                                                u"\x01CompObj",
                                                u"Workbook",
                                                u"\x05SummaryInformation",
                                                u"\x05DocumentSummaryInformation"};
  EXPECT_EQ(in_order, expected);
}

// The name field holds 32 UTF-16 units including the closing zero, so 31 characters are the most
// that fit and the last name, with 32, is one too long. The others are empty or contain one of the
// four characters the format forbids.
TEST(CompoundFile, NamesTheFormatCannotHoldAreRefused) {
  for (const char* name : {"", "a/b", "a\\b", "a:b", "a!b", "ThirtyTwoCharactersLongNameXXXXX"}) {
    CfbEntry root;
    root.storage = true;
    root.children.push_back(stream(name, 1, 0));
    EXPECT_THROW(write_compound_file(root), StopError) << name;
  }
  // Names are compared upper-cased, so these two are the same key and a search could reach only
  // one of them.
  CfbEntry twice;
  twice.storage = true;
  twice.children.push_back(stream("Book", 1, 0));
  twice.children.push_back(stream("BOOK", 1, 0));
  EXPECT_THROW(write_compound_file(twice), StopError);
}

// Damage at the places a reader must not trust: each gives a StopError.
TEST(CompoundFile, DamagedContainersStop) {
  // Workbook, at 9000 bytes, lies in 18 ordinary sectors, while Small, at 300 bytes, lies in the
  // mini stream. Both kinds of chain are therefore there to be damaged.
  CfbEntry root;
  root.storage = true;
  root.children.push_back(stream("Workbook", 9000, 1));
  root.children.push_back(stream("Small", 300, 2));
  const Bytes good = write_compound_file(root);
  // Without this check a reader that refuses everything would pass all the cases below.
  ASSERT_NO_THROW(read_compound_file(good));
  const std::uint32_t dir = get_u32(good, kFirstDirSector);
  const std::size_t dir_at = (dir + 1) * 512;
  // The first DIFAT slot in the header names the first FAT sector, whose 4-byte links are then
  // patched by index.
  const std::uint32_t fat = get_u32(good, kHeaderDifat);
  const std::size_t fat_at = (fat + 1) * 512;
  // Directory entries: 0 root, 1 Workbook, 2 Small (in file order).
  const std::size_t workbook = dir_at + kDirEntrySize;
  const std::size_t small = dir_at + 2 * kDirEntrySize;
  // Each case overwrites four bytes at `at`, so a value aimed at a shorter field also covers its
  // neighbours.
  struct Damage {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  };
  // The two values at kNameLength cover the name length, the entry type and the colour. 0x01030012
  // keeps the correct length 0x12 (nine units with the closing zero) and changes only the type to
  // 3; 0x01020011 keeps type 2 and makes the length 17. The lengthened Workbook claims 11,048
  // bytes, which is 22 sectors against a chain of 18.
  const std::vector<Damage> damages = {
      {"signature", 0, 0},
      {"sector size", kSectorShift, 13},
      {"FAT sector count beyond the file", kFatSectorCount, 0x7FFFFFFF},
      {"FAT sector outside the file", kHeaderDifat, 100000},
      {"directory start outside the FAT", kFirstDirSector, 0x00FFFFFF},
      {"FAT chain that loops on itself", fat_at + 4 * 0, 0},
      {"FAT chain cut short", fat_at + 4 * 5, kEndOfChain},
      {"stream longer than its chain", workbook + kSize, 9000 + 2048},
      {"stream larger than the file", workbook + kSize, 0x7FFFFFF0},
      {"mini stream chain out of range", small + kStartSector, 1000},
      {"child link out of range", dir_at + kChild, 4000},
      {"entry its own sibling", workbook + kRight, 1},
      {"root as a child", workbook + kLeft, 0},
      {"unknown entry type", workbook + kNameLength, 0x01030012},
      {"name length odd", workbook + kNameLength, 0x01020011},
      {"MiniFAT count wrong", kMiniFatSectorCount, 7},
  };
  // Each case starts from a fresh copy, so exactly one patch is responsible for the error.
  for (const auto& d : damages) {
    Bytes bad = good;
    patch_u32(bad, d.at, d.value);
    EXPECT_THROW(read_compound_file(bad), StopError) << d.what;
  }
  // The first two lengths end before the header is complete; the third leaves the last sector one
  // byte short.
  for (std::size_t len : {std::size_t{0}, std::size_t{511}, good.size() - 1})
    EXPECT_THROW(read_compound_file(ByteView(good).first(len)), StopError) << len;
}

// A real template from another writer (LibreOffice keeps the Workbook stream
// in the mini stream and adds four streams) is read and rewritten intact.
TEST(CompoundFile, OtherWritersContainersRoundTrip) {
  // If the fixture cannot be opened, the buffer is empty and the read below throws, so the test
  // cannot pass without its file.
  std::ifstream in(FAPIAO_FIXTURES "/xls/libreoffice/res/Invoice.xls", std::ios::binary);
  const Bytes file(std::istreambuf_iterator<char>(in), {});
  const CfbEntry root = read_compound_file(file);
  EXPECT_EQ(root.children.size(), 5u);
  expect_same(root, read_compound_file(write_compound_file(root)));
}

}  // namespace
}  // namespace fapiao::xls
