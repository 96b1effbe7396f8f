// Writing a compound file, version 3 (512-byte sectors), laid out in one
// pass: the header, every stream of 4096 bytes or more in directory order,
// the mini stream holding the smaller ones, the MiniFAT, the directory, the
// FAT and, for files above about 6.8 MiB, the DIFAT. Each part is one run of
// consecutive sectors. The entries of a storage are sorted as the format
// demands (shorter names first, then by upper-cased UTF-16 units) and hung
// in a balanced tree, all black.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/xls/cfb.h"
#include "platform/xls/cfb_format.h"
#include "platform/xls/strings.h"
#include "util/error.h"

namespace fapiao::xls {

using namespace cfb;

namespace {

constexpr const char* kSaveStep = "保存Excel文件";
constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kPerSector = kSectorSize / 4;

std::uint32_t sectors_for(std::size_t bytes, std::size_t unit) {
  return static_cast<std::uint32_t>((bytes + unit - 1) / unit);
}

char16_t upper(char16_t u) { return (u >= u'a' && u <= u'z') ? static_cast<char16_t>(u - 32) : u; }

bool name_less(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return upper(a[i]) < upper(b[i]);
  return false;
}

struct DirEntry {
  std::u16string name;
  std::uint8_t type = kTypeUnused;
  std::uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
  const std::array<std::uint8_t, 16>* clsid = nullptr;
  const Bytes* data = nullptr;         // streams only
  const LaterStream* later = nullptr;  // instead of data
  std::uint32_t start = kEndOfChain;
  std::uint32_t size = 0;
};

class Layout {
 public:
  Layout(const CfbEntry& root, const CfbEntry* later_entry, const LaterStream* later)
      : later_entry_(later_entry), later_(later) {
    entries_.push_back({u"Root Entry", kTypeRoot});
    entries_[0].clsid = &root.clsid;
    add_children(0, root);
  }

  // The header first: every part's place follows from the sizes alone.
  void write(const ByteOut& out) {
    place_streams();
    // The FAT's own sectors (and the DIFAT's) are numbered after the rest.
    std::vector<std::uint32_t> fat_sectors;
    for (std::uint32_t i = 0; i < fat_count_; ++i) fat_sectors.push_back(sector_count_ + i);
    Bytes header(kHeaderSize, 0);
    write_header(header, fat_sectors);
    out(header);
    // Big streams, then the mini stream, each in consecutive sectors.
    for (const auto& e : entries_) {
      if (e.type != kTypeStream || e.size < kMiniStreamCutoff) continue;
      if (e.data) {
        put_sectors(out, *e.data);
        continue;
      }
      std::size_t written = 0;
      e.later->write([&](ByteView piece) {
        written += piece.size();
        if (written > e.size) throw later_size_changed();
        out(piece);
      });
      if (written != e.size) throw later_size_changed();
      pad(out, e.size, 0);
    }
    put_sectors(out, mini_stream_);
    Bytes minifat;
    for (std::uint32_t next : minifat_) put_u32(minifat, next);
    put_sectors(out, minifat, 0xFF);  // FREESECT entries
    put_sectors(out, directory());
    Bytes fat;
    for (std::uint32_t next : fat_) put_u32(fat, next);
    for (std::uint32_t i = 0; i < fat_count_; ++i) put_u32(fat, kFatSector);
    for (std::uint32_t i = 0; i < difat_count_; ++i) put_u32(fat, kDifatSector);
    put_sectors(out, fat, 0xFF);
    put_difat(out, fat_sectors);
  }

 private:
  void add_children(std::uint32_t parent, const CfbEntry& storage) {
    const auto first = static_cast<std::uint32_t>(entries_.size());
    std::vector<std::uint32_t> ids;
    for (const auto& child : storage.children) {
      DirEntry e;
      e.name = to_utf16(child.name);
      if (e.name.empty() || e.name.size() > kMaxNameUnits ||
          e.name.find_first_of(u"/\\:!") != std::u16string::npos)
        throw StopError(kSaveStep, "复合文档中的条目名称“" + child.name + "”无效");
      e.type = child.storage ? kTypeStorage : kTypeStream;
      if (child.storage) {
        e.clsid = &child.clsid;
      } else if (&child == later_entry_) {
        if (later_->size > 0xFFFFFFFFu / 2)
          throw StopError(ErrorKind::limit, kSaveStep, "数据流“" + child.name + "”过大");
        e.later = later_;
        e.size = static_cast<std::uint32_t>(later_->size);
      } else {
        if (child.data.size() > 0xFFFFFFFFu / 2)
          throw StopError(ErrorKind::limit, kSaveStep, "数据流“" + child.name + "”过大");
        e.data = &child.data;
        e.size = static_cast<std::uint32_t>(child.data.size());
      }
      ids.push_back(static_cast<std::uint32_t>(entries_.size()));
      entries_.push_back(std::move(e));
    }
    std::sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
      return name_less(entries_[a].name, entries_[b].name);
    });
    for (std::size_t i = 1; i < ids.size(); ++i)
      if (!name_less(entries_[ids[i - 1]].name, entries_[ids[i]].name))
        throw StopError(kSaveStep, "复合文档的同一目录中有两个同名条目");
    entries_[parent].child = tree(ids, 0, ids.size());
    for (std::size_t i = 0; i < storage.children.size(); ++i) {
      const auto& child = storage.children[i];
      if (child.storage) add_children(first + static_cast<std::uint32_t>(i), child);
    }
  }

  // The middle entry of sorted[first, last) is the node; each half a subtree.
  std::uint32_t tree(const std::vector<std::uint32_t>& sorted, std::size_t first,
                     std::size_t last) {
    if (first == last) return kNoStream;
    const std::size_t mid = first + (last - first) / 2;
    DirEntry& node = entries_[sorted[mid]];
    node.left = tree(sorted, first, mid);
    node.right = tree(sorted, mid + 1, last);
    return sorted[mid];
  }

  // Gives every stream its start sector and fills the FAT and the MiniFAT.
  void place_streams() {
    for (auto& e : entries_) {
      // A small stream goes into the mini stream: made now.
      if (e.type != kTypeStream || !e.later || e.size >= kMiniStreamCutoff) continue;
      small_later_.reserve(e.size);
      e.later->write([&](ByteView piece) { put_bytes(small_later_, piece); });
      if (small_later_.size() != e.size) throw later_size_changed();
      e.data = &small_later_;
    }
    for (auto& e : entries_) {
      if (e.type != kTypeStream || e.size < kMiniStreamCutoff) continue;
      e.start = chain(fat_, sectors_for(e.size, kSectorSize));
    }
    for (auto& e : entries_) {
      if (e.type != kTypeStream || e.size == 0 || e.size >= kMiniStreamCutoff) continue;
      e.start = chain(minifat_, sectors_for(e.size, kMiniSectorSize));
      mini_stream_.insert(mini_stream_.end(), e.data->begin(), e.data->end());
      mini_stream_.resize(minifat_.size() * kMiniSectorSize, 0);
    }
    DirEntry& root = entries_[0];
    root.size = static_cast<std::uint32_t>(mini_stream_.size());
    root.start = chain(fat_, sectors_for(mini_stream_.size(), kSectorSize));
    minifat_start_ = chain(fat_, sectors_for(minifat_.size() * 4, kSectorSize));
    minifat_count_ = sectors_for(minifat_.size() * 4, kSectorSize);
    dir_start_ = chain(fat_, sectors_for(entries_.size() * kDirEntrySize, kSectorSize));
    sector_count_ = static_cast<std::uint32_t>(fat_.size());
    // The FAT must also describe its own sectors and the DIFAT's.
    while (true) {
      const std::uint32_t total = sector_count_ + fat_count_ + difat_count_;
      const std::uint32_t fat_needed = sectors_for(total, kPerSector);
      const std::uint32_t difat_needed =
          fat_needed <= kHeaderDifatEntries
              ? 0
              : sectors_for(fat_needed - kHeaderDifatEntries, kPerSector - 1);
      if (fat_needed == fat_count_ && difat_needed == difat_count_) break;
      fat_count_ = fat_needed;
      difat_count_ = difat_needed;
    }
  }

  // Appends a chain of `count` consecutive sectors to `table`; returns its
  // first sector (ENDOFCHAIN for an empty chain).
  static std::uint32_t chain(std::vector<std::uint32_t>& table, std::uint32_t count) {
    if (count == 0) return kEndOfChain;
    const auto first = static_cast<std::uint32_t>(table.size());
    for (std::uint32_t i = 1; i < count; ++i) table.push_back(first + i);
    table.push_back(kEndOfChain);
    return first;
  }

  static StopError later_size_changed() {
    return StopError(ErrorKind::internal, kSaveStep, "数据流的长度与排版时不同");
  }

  // Fills the last sector of a part of `size` bytes.
  static void pad(const ByteOut& out, std::size_t size, std::uint8_t fill_byte) {
    const std::size_t rest = sectors_for(size, kSectorSize) * kSectorSize - size;
    if (rest == 0) return;
    const Bytes fill(rest, fill_byte);
    out(fill);
  }

  static void put_sectors(const ByteOut& out, const Bytes& data, std::uint8_t fill_byte = 0) {
    if (!data.empty()) out(data);
    pad(out, data.size(), fill_byte);
  }

  Bytes directory() const {
    Bytes out;
    for (const auto& e : entries_) {
      const std::size_t at = out.size();
      out.resize(at + kDirEntrySize, 0);
      for (std::size_t i = 0; i < e.name.size(); ++i)
        patch_u16(out, at + 2 * i, static_cast<std::uint16_t>(e.name[i]));
      patch_u16(out, at + kNameLength, static_cast<std::uint16_t>((e.name.size() + 1) * 2));
      out[at + kType] = e.type;
      out[at + kColour] = kBlack;
      patch_u32(out, at + kLeft, e.left);
      patch_u32(out, at + kRight, e.right);
      patch_u32(out, at + kChild, e.child);
      if (e.clsid) std::copy(e.clsid->begin(), e.clsid->end(), out.begin() + at + kClsid);
      const bool has_data = e.type == kTypeStream || e.type == kTypeRoot;
      patch_u32(out, at + kStartSector, has_data ? e.start : 0);
      patch_u32(out, at + kSize, e.size);
    }
    // Unused entries fill the last sector: empty, linked to nothing.
    while (out.size() % kSectorSize != 0) {
      const std::size_t at = out.size();
      out.resize(at + kDirEntrySize, 0);
      for (std::size_t link : {kLeft, kRight, kChild}) patch_u32(out, at + link, kNoStream);
    }
    return out;
  }

  void put_difat(const ByteOut& out, const std::vector<std::uint32_t>& fat_sectors) const {
    const std::uint32_t first_difat = sector_count_ + fat_count_;
    std::size_t next = kHeaderDifatEntries;
    for (std::uint32_t d = 0; d < difat_count_; ++d) {
      Bytes sector;
      for (std::uint32_t i = 0; i + 1 < kPerSector; ++i)
        put_u32(sector, next < fat_sectors.size() ? fat_sectors[next++] : kFreeSector);
      put_u32(sector, d + 1 < difat_count_ ? first_difat + d + 1 : kEndOfChain);
      put_sectors(out, sector);
    }
  }

  void write_header(Bytes& out, const std::vector<std::uint32_t>& fat_sectors) const {
    std::copy(std::begin(kSignature), std::end(kSignature), out.begin());
    patch_u16(out, kMinorVersion, 0x003E);
    patch_u16(out, kMajorVersion, 3);
    patch_u16(out, kByteOrder, 0xFFFE);
    patch_u16(out, kSectorShift, 9);
    patch_u16(out, kMiniSectorShift, 6);
    patch_u32(out, kFatSectorCount, fat_count_);
    patch_u32(out, kFirstDirSector, dir_start_);
    patch_u32(out, kMiniCutoff, kMiniStreamCutoff);
    patch_u32(out, kFirstMiniFatSector, minifat_start_);
    patch_u32(out, kMiniFatSectorCount, minifat_count_);
    patch_u32(out, kFirstDifatSector, difat_count_ ? sector_count_ + fat_count_ : kEndOfChain);
    patch_u32(out, kDifatSectorCount, difat_count_);
    for (std::size_t i = 0; i < kHeaderDifatEntries; ++i)
      patch_u32(out, kHeaderDifat + 4 * i, i < fat_sectors.size() ? fat_sectors[i] : kFreeSector);
  }

  const CfbEntry* later_entry_;
  const LaterStream* later_;
  Bytes small_later_;
  std::vector<DirEntry> entries_;
  std::vector<std::uint32_t> fat_;      // data sectors only; FAT/DIFAT marks added on write
  std::vector<std::uint32_t> minifat_;  // one entry per mini sector
  Bytes mini_stream_;
  std::uint32_t minifat_start_ = kEndOfChain, minifat_count_ = 0, dir_start_ = kEndOfChain;
  std::uint32_t sector_count_ = 0, fat_count_ = 0, difat_count_ = 0;
};

}  // namespace

Bytes write_compound_file(const CfbEntry& root) {
  Bytes file;
  write_compound_file(root, [&](ByteView piece) { put_bytes(file, piece); });
  return file;
}

void write_compound_file(const CfbEntry& root, const ByteOut& out, const CfbEntry* later_entry,
                         const LaterStream* later) {
  Layout(root, later_entry, later).write(out);
}

}  // namespace fapiao::xls
