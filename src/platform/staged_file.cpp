/*
 * Writes a file under a temporary name beside its target and gives it the target's name only once
 * the content is complete. The constructor opens the temporary, write appends to it, and commit
 * closes, syncs (except on Windows) and renames it. Until commit succeeds the destructor deletes
 * the temporary, so a failed or abandoned write leaves the target as it was.
 */
#include "platform/staged_file.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "platform/fs.h"
#include "util/error.h"

namespace fapiao::fs {

namespace {

// Unique within the process; the time keeps two runs apart.
std::string temporary_suffix() {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return ".fapiao-part-" + std::to_string(static_cast<unsigned long long>(now) % 1000000007ull) +
         "-" + std::to_string(counter++);
}

#ifndef _WIN32
// The bytes are on disk before the name points at them, so a crash right
// after the rename cannot leave an empty file under it.
bool sync_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // EINVAL and ENOTSUP mean the file system cannot sync this file, which is accepted; an error
  // such as EIO is not.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  ::close(fd);
  return synced;
}
#endif

}  // namespace

StagedFile::StagedFile(std::string path, std::string step)
    : path_(std::move(path)), step_(std::move(step)) {
  // The suffix follows the full target path, so both names share a folder: a rename cannot cross
  // file systems.
  temporary_ = to_path(path_ + temporary_suffix());
  out_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!out_) fail("无法在目标文件夹中建立临时文件");
}

StagedFile::~StagedFile() {
  if (committed_) return;
  out_.close();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void StagedFile::fail(const std::string& what) {
  const std::string reason = errno ? std::string("（") + std::strerror(errno) + "）" : "";
  throw StopError(ErrorKind::system, step_, what + reason + "：" + path_);
}

void StagedFile::write(std::string_view bytes) {
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) fail("写入临时文件失败");
}

void StagedFile::commit() {
  // Closing flushes what the stream still buffers, so a full disk may show only here.
  out_.close();
  if (!out_) fail("写入临时文件失败");
#ifndef _WIN32
  if (!sync_file(temporary_)) fail("写入临时文件失败");
#endif
  std::error_code ec;
  std::filesystem::rename(temporary_, to_path(path_), ec);
  if (ec)
    throw StopError(ErrorKind::system, step_,
                    "无法以该文件名保存（" + ec.message() + "）：" + path_);
  committed_ = true;
}

}  // namespace fapiao::fs
