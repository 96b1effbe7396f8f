// Reading members of a zip archive (the OFD container) by exact name.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace fapiao::zip {

// A member is read whole into memory, so its uncompressed size is capped: a
// real invoice attachment or page is a few kilobytes, and a hostile archive
// must not be able to make us inflate gigabytes. Beyond the cap: StopError.
inline constexpr std::size_t kMaxMemberSize = std::size_t{64} << 20;  // 64 MiB

class Archive {
 public:
  // Opens the archive at `path` (raw bytes on POSIX). A missing or unreadable
  // file, or one that is no zip archive, throws StopError.
  static Archive open_file(const std::string& path);
  // Opens an archive held in memory (fuzzing, tests). Same errors.
  static Archive open_memory(std::string bytes);

  Archive(Archive&&) noexcept;
  Archive& operator=(Archive&&) noexcept;
  ~Archive();

  // The member's bytes. No value when no member has exactly this name (letter
  // case included) or the member cannot be opened (encrypted, unsupported
  // compression). Damaged data (checksum, inflate error) or a member larger
  // than `cap` once uncompressed throws StopError.
  // Whether a member has exactly this name; nothing is inflated.
  bool has_member(const std::string& name) const;

  std::optional<std::string> read_member(const std::string& name,
                                         std::size_t cap = kMaxMemberSize) const;

 private:
  struct Impl;
  explicit Archive(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace fapiao::zip
