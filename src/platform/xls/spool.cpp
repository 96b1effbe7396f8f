/*
 * Appends UTF-16 strings to one temporary file and reads them back by byte offset. The file is
 * opened on the first put, and a put writes at size_, the end of what was written in full, so
 * offsets already handed out stay valid. A failure to open or write sets failed_, which turns
 * later puts away but leaves earlier strings readable.
 */
#include "platform/xls/spool.h"

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <system_error>

#include "util/error.h"

namespace fapiao::xls {

namespace {

#ifdef _WIN32
// Deleted by the system when closed, whatever ends the run.
std::FILE* open_temporary() {
  // Shared by all spools of the process, so two of them try different names; the process id
  // separates runs.
  static std::atomic<unsigned> counter{0};
  std::error_code ec;
  const auto dir = std::filesystem::temp_directory_path(ec);
  if (ec) return nullptr;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto name = dir / (L".fapiao-strings." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(counter++) + L".tmp");
    // The x mode refuses an existing name, and the loop then tries the next number.
    if (std::FILE* f = _wfopen(name.c_str(), L"w+bxTD")) return f;
  }
  return nullptr;
}
#else
// Unnamed where the file system allows; else named for a moment only.
std::FILE* open_temporary() {
  std::error_code ec;
  const auto dir = std::filesystem::temp_directory_path(ec);
  if (ec) return nullptr;
  int fd = -1;
#ifdef O_TMPFILE
  fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (fd < 0) {
    // mkstemp fills in the X's in place, so unlink below gets the real name.
    std::string name = (dir / ".fapiao-strings.XXXXXX").string();
    fd = ::mkstemp(name.data());
    if (fd < 0) return nullptr;
    ::unlink(name.c_str());
  }
  std::FILE* f = ::fdopen(fd, "w+b");
  // fdopen owns the descriptor only when it succeeds.
  if (f == nullptr) ::close(fd);
  return f;
}
#endif

// A stream open for update needs a seek between writing and reading, so put and get both start
// here.
bool seek(std::FILE* f, std::uint64_t at) {
#ifdef _WIN32
  return _fseeki64(f, static_cast<__int64>(at), SEEK_SET) == 0;
#else
  return ::fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0;
#endif
}

}  // namespace

StringSpool::StringSpool() = default;

StringSpool::~StringSpool() {
  if (file_ != nullptr) std::fclose(file_);
}

std::optional<std::uint64_t> StringSpool::put(std::u16string_view text) {
  if (failed_) return std::nullopt;
  if (file_ == nullptr) {
    file_ = open_temporary();
    if (file_ == nullptr) {
      failed_ = true;
      return std::nullopt;
    }
  }
  const std::size_t bytes = text.size() * sizeof(char16_t);
  // Written at the end; a failed write leaves the rest unused.
  if (!seek(file_, size_) || std::fwrite(text.data(), 1, bytes, file_) != bytes) {
    failed_ = true;
    return std::nullopt;
  }
  // A first text of 300 units returns 0 and moves size_ to 600, where the next one goes.
  const std::uint64_t at = size_;
  size_ += bytes;
  return at;
}

std::u16string StringSpool::get(std::uint64_t at, std::size_t units) {
  std::u16string text(units, u'\0');
  const std::size_t bytes = units * sizeof(char16_t);
  if (file_ == nullptr || at + bytes > size_ || !seek(file_, at) ||
      std::fread(text.data(), 1, bytes, file_) != bytes)
    throw StopError(ErrorKind::system, "写入Excel文件", "无法读回临时文件中的单元格文本");
  return text;
}

}  // namespace fapiao::xls
