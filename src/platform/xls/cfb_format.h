// The numbers of the OLE2 compound file format (version 3: 512-byte sectors;
// version 4's 4096-byte sectors are read too). A file is a 512-byte header,
// then sectors; sector n starts at byte (n + 1) x sector size. Streams are
// chains of sectors linked by the FAT; streams under 4096 bytes are chains of
// 64-byte mini sectors inside the root entry's stream, linked by the MiniFAT.
// The directory is a chain of 128-byte entries; the entries of one storage
// form a binary search tree (left, right) below its `child`.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fapiao::xls::cfb {

inline constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
inline constexpr std::size_t kHeaderSize = 512;

// Header fields (byte offsets).
inline constexpr std::size_t kMinorVersion = 0x18;
inline constexpr std::size_t kMajorVersion = 0x1A;
inline constexpr std::size_t kByteOrder = 0x1C;
inline constexpr std::size_t kSectorShift = 0x1E;
inline constexpr std::size_t kMiniSectorShift = 0x20;
inline constexpr std::size_t kFatSectorCount = 0x2C;
inline constexpr std::size_t kFirstDirSector = 0x30;
inline constexpr std::size_t kMiniCutoff = 0x38;
inline constexpr std::size_t kFirstMiniFatSector = 0x3C;
inline constexpr std::size_t kMiniFatSectorCount = 0x40;
inline constexpr std::size_t kFirstDifatSector = 0x44;
inline constexpr std::size_t kDifatSectorCount = 0x48;
inline constexpr std::size_t kHeaderDifat = 0x4C;
inline constexpr std::size_t kHeaderDifatEntries = 109;

// Sector numbers with a meaning of their own.
inline constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
inline constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
inline constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

inline constexpr std::uint32_t kMiniSectorSize = 64;
inline constexpr std::uint32_t kMiniStreamCutoff = 4096;

// Directory entries.
inline constexpr std::size_t kDirEntrySize = 128;
inline constexpr std::size_t kNameBytes = 64;  // 31 UTF-16 units and a NUL
inline constexpr std::size_t kMaxNameUnits = 31;
inline constexpr std::size_t kNameLength = 0x40;
inline constexpr std::size_t kType = 0x42;
inline constexpr std::size_t kColour = 0x43;
inline constexpr std::size_t kLeft = 0x44;
inline constexpr std::size_t kRight = 0x48;
inline constexpr std::size_t kChild = 0x4C;
inline constexpr std::size_t kClsid = 0x50;
inline constexpr std::size_t kStartSector = 0x74;
inline constexpr std::size_t kSize = 0x78;

inline constexpr std::uint8_t kTypeUnused = 0;
inline constexpr std::uint8_t kTypeStorage = 1;
inline constexpr std::uint8_t kTypeStream = 2;
inline constexpr std::uint8_t kTypeRoot = 5;
inline constexpr std::uint8_t kBlack = 1;

}  // namespace fapiao::xls::cfb
