// Reading a compound file that may be damaged or hostile: every sector number,
// chain, size and tree link is checked against the file before it is used, a
// chain or tree that loops is refused, and nothing larger than the file is
// ever allocated.
#include <algorithm>
#include <vector>

#include "platform/xls/cfb.h"
#include "platform/xls/cfb_format.h"
#include "platform/xls/strings.h"

namespace fapiao::xls {

using namespace cfb;

namespace {

// Storages nested deeper than this are not something an .xls holds.
constexpr int kMaxDepth = 16;

class Reader {
 public:
  explicit Reader(ByteView file) : file_(file) {
    if (file.size() < kHeaderSize ||
        !std::equal(std::begin(kSignature), std::end(kSignature), file.begin()))
      damaged("不是 OLE2 复合文档");
    if (get_u16(file, kByteOrder) != 0xFFFE) damaged("复合文档的字节序标记无效");
    const auto major = get_u16(file, kMajorVersion);
    const auto shift = get_u16(file, kSectorShift);
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)))
      damaged("复合文档的版本或扇区大小无效");
    if (get_u16(file, kMiniSectorShift) != 6 || get_u32(file, kMiniCutoff) != kMiniStreamCutoff)
      damaged("复合文档的小扇区设置无效");
    sector_size_ = std::size_t{1} << shift;
    // Only whole sectors count: a file cut inside its last sector is damaged
    // wherever a chain reaches that sector.
    sector_count_ = (file.size() - std::min(file.size(), sector_size_)) / sector_size_;
    read_fat();
    read_directory();
    read_mini_stream();
  }

  CfbEntry root() {
    CfbEntry root;
    root.storage = true;
    std::copy_n(dir_entry(0).begin() + kClsid, 16, root.clsid.begin());
    read_children(0, root, 0);
    return root;
  }

 private:
  ByteView sector(std::uint32_t n) const {
    if (n >= sector_count_) damaged("复合文档中的扇区号超出文件范围");
    return file_.subspan((n + 1) * sector_size_, sector_size_);
  }

  // The sectors of the chain starting at `start`, following `table`; a chain
  // that loops, leaves the table or runs past `limit` sectors is damaged.
  static std::vector<std::uint32_t> chain(const std::vector<std::uint32_t>& table,
                                          std::uint32_t start, std::size_t limit) {
    std::vector<std::uint32_t> out;
    std::vector<bool> seen(table.size());
    for (std::uint32_t n = start; n != kEndOfChain; n = table[n]) {
      if (n >= table.size() || seen[n] || out.size() >= limit) damaged("复合文档中的扇区链无效");
      seen[n] = true;
      out.push_back(n);
    }
    return out;
  }

  void read_fat() {
    const std::uint32_t fat_count = get_u32(file_, kFatSectorCount);
    const std::size_t per_sector = sector_size_ / 4;
    if (fat_count > sector_count_) damaged("复合文档的 FAT 扇区数超出文件范围");
    std::vector<std::uint32_t> fat_sectors;
    for (std::size_t i = 0; i < kHeaderDifatEntries && fat_sectors.size() < fat_count; ++i)
      fat_sectors.push_back(get_u32(file_, kHeaderDifat + 4 * i));
    // Further FAT sector numbers sit in the DIFAT chain: each of its sectors
    // lists per_sector - 1 of them and, last, the next DIFAT sector.
    std::uint32_t next = get_u32(file_, kFirstDifatSector);
    std::vector<bool> seen(sector_count_);
    while (fat_sectors.size() < fat_count) {
      if (next >= sector_count_ || seen[next]) damaged("复合文档的 DIFAT 扇区链无效");
      seen[next] = true;
      const ByteView difat = sector(next);
      for (std::size_t i = 0; i + 1 < per_sector && fat_sectors.size() < fat_count; ++i)
        fat_sectors.push_back(get_u32(difat, 4 * i));
      next = get_u32(difat, sector_size_ - 4);
    }
    fat_.reserve(std::min<std::size_t>(fat_count * per_sector, sector_count_));
    for (std::uint32_t s : fat_sectors) {
      const ByteView bytes = sector(s);
      for (std::size_t i = 0; i < per_sector; ++i) fat_.push_back(get_u32(bytes, 4 * i));
    }
    // Entries past the file's end name nothing that could be read.
    if (fat_.size() > sector_count_) fat_.resize(sector_count_);
  }

  Bytes read_chain(const std::vector<std::uint32_t>& sectors) const {
    Bytes out;
    out.reserve(sectors.size() * sector_size_);
    for (std::uint32_t s : sectors) {
      const ByteView bytes = sector(s);
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
  }

  void read_directory() {
    directory_ = read_chain(chain(fat_, get_u32(file_, kFirstDirSector), sector_count_));
    if (directory_.size() < kDirEntrySize || dir_entry(0)[kType] != kTypeRoot)
      damaged("复合文档没有根目录");
  }

  ByteView dir_entry(std::uint32_t id) const {
    if (id >= directory_.size() / kDirEntrySize) damaged("复合文档中的目录编号超出范围");
    return ByteView(directory_).subspan(id * kDirEntrySize, kDirEntrySize);
  }

  static std::uint32_t entry_size(ByteView entry) {
    // Old writers left junk in the high half of the size: only the low 32 bits count.
    return get_u32(entry, kSize);
  }

  void read_mini_stream() {
    const ByteView root = dir_entry(0);
    const std::uint32_t size = entry_size(root);
    if (size == 0) return;
    const std::size_t needed = (std::size_t{size} + sector_size_ - 1) / sector_size_;
    mini_stream_ = read_chain(chain(fat_, get_u32(root, kStartSector), sector_count_));
    if (mini_stream_.size() / sector_size_ < needed) damaged("复合文档的小流比其长度短");
    const std::size_t mini_sectors = (std::size_t{size} + kMiniSectorSize - 1) / kMiniSectorSize;
    mini_stream_.resize(mini_sectors * kMiniSectorSize);
    const std::uint32_t minifat_count = get_u32(file_, kMiniFatSectorCount);
    const Bytes table = read_chain(chain(fat_, get_u32(file_, kFirstMiniFatSector), sector_count_));
    if (table.size() / sector_size_ != minifat_count) damaged("复合文档的 MiniFAT 长度无效");
    for (std::size_t i = 0; i < table.size() / 4 && i < mini_sectors; ++i)
      minifat_.push_back(get_u32(table, 4 * i));
  }

  Bytes read_stream(ByteView entry) const {
    const std::uint32_t size = entry_size(entry);
    const std::uint32_t start = get_u32(entry, kStartSector);
    if (size == 0) return {};
    if (size > file_.size()) damaged("复合文档中的数据流比文件本身还长");
    Bytes out;
    if (size < kMiniStreamCutoff) {
      const std::size_t needed = (size + kMiniSectorSize - 1) / kMiniSectorSize;
      for (std::uint32_t n : chain(minifat_, start, needed)) {
        const std::size_t at = std::size_t{n} * kMiniSectorSize;
        if (at + kMiniSectorSize > mini_stream_.size()) damaged("复合文档中的小扇区超出小流范围");
        out.insert(out.end(), mini_stream_.begin() + static_cast<std::ptrdiff_t>(at),
                   mini_stream_.begin() + static_cast<std::ptrdiff_t>(at + kMiniSectorSize));
      }
    } else {
      const std::size_t needed = (size + sector_size_ - 1) / sector_size_;
      out = read_chain(chain(fat_, start, needed));
    }
    if (out.size() < size) damaged("复合文档中的数据流比其长度短");
    out.resize(size);
    return out;
  }

  // The entries below storage `id`, in the order of their tree (sorted, in a
  // well-formed file); each entry may be reached once only.
  void read_children(std::uint32_t id, CfbEntry& storage, int depth) {
    if (depth > kMaxDepth) damaged("复合文档的目录嵌套过深");
    std::vector<std::uint32_t> pending;  // in-order walk without recursion
    std::uint32_t node = get_u32(dir_entry(id), kChild);
    while (node != kNoStream || !pending.empty()) {
      while (node != kNoStream) {
        visit(node);
        pending.push_back(node);
        node = get_u32(dir_entry(node), kLeft);
      }
      const std::uint32_t current = pending.back();
      pending.pop_back();
      storage.children.push_back(read_entry(current, depth));
      node = get_u32(dir_entry(current), kRight);
    }
  }

  void visit(std::uint32_t id) {
    dir_entry(id);  // range check
    if (seen_.empty()) seen_.resize(directory_.size() / kDirEntrySize);
    if (id == 0 || seen_[id]) damaged("复合文档的目录中同一条目出现了两次");
    seen_[id] = true;
  }

  CfbEntry read_entry(std::uint32_t id, int depth) {
    const ByteView raw = dir_entry(id);
    CfbEntry entry;
    const std::uint16_t name_bytes = get_u16(raw, kNameLength);
    if (name_bytes > kNameBytes || name_bytes % 2 != 0) damaged("复合文档中的条目名称长度无效");
    std::u16string name;
    for (std::size_t i = 0; i + 1 < name_bytes; i += 2) {
      const auto unit = static_cast<char16_t>(get_u16(raw, i));
      if (unit == 0) break;
      name.push_back(unit);
    }
    entry.name = from_utf16(name);
    switch (raw[kType]) {
      case kTypeStorage:
        entry.storage = true;
        std::copy_n(raw.begin() + kClsid, 16, entry.clsid.begin());
        read_children(id, entry, depth + 1);
        break;
      case kTypeStream:
        entry.data = read_stream(raw);
        break;
      default:
        damaged("复合文档中的条目“" + entry.name + "”类型无效");
    }
    return entry;
  }

  ByteView file_;
  std::size_t sector_size_ = 512;
  std::size_t sector_count_ = 0;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> minifat_;
  Bytes directory_;
  Bytes mini_stream_;
  std::vector<bool> seen_;
};

}  // namespace

CfbEntry read_compound_file(ByteView file) { return Reader(file).root(); }

}  // namespace fapiao::xls
