/*
 * Lists folder trees, reads files up to a size limit and answers small questions about paths, the
 * console and the clock. On POSIX, walking and reading below a root both open the root and step
 * down from it name by name, so a path found by walk_files can be handed to read_regular with the
 * same root. Folder failures in a walk are gathered in its result, while a failed read throws.
 * System calls report through errno, which has to be turned into text before another call changes
 * it.
 */
#include "platform/fs.h"

#ifdef _WIN32
#include <io.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <istream>
#include <system_error>
#include <utility>

#include "platform/folder_walk.h"
#include "util/error.h"
#include "util/large_input.h"
#include "util/text.h"

namespace fapiao::fs {

namespace stdfs = std::filesystem;

std::string join(std::string_view left, std::string_view name) {
  std::string out(left);
  const bool ends_with_separator = !out.empty() && (out.back() == kSeparator || out.back() == '/' ||
                                                    (kSeparator == '\\' && out.back() == ':'));
  if (!ends_with_separator) out += kSeparator;
  out += name;
  return out;
}

// Linux paths are bytes, which need not be UTF-8: they pass through untouched.
stdfs::path to_path(std::string_view utf8) {
#ifdef _WIN32
  return stdfs::path(std::u8string(utf8.begin(), utf8.end()));
#else
  return stdfs::path(std::string(utf8));
#endif
}

std::string path_text(const stdfs::path& path) {
#ifdef _WIN32
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.string();
#endif
}

bool is_existing_folder(const std::string& text) {
  if (text.empty()) return false;
  std::error_code ec;
  return stdfs::is_directory(to_path(text), ec);
}

// Windows has its own program folder, open names, walk and reading
// (windows/fs_windows.cpp).
#ifndef _WIN32
std::string open_name(const stdfs::path& path) { return path_text(path); }

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

stdfs::path program_folder() {
  std::error_code ec;
  stdfs::path exe = stdfs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    stdfs::path resolved = stdfs::canonical(exe, ec);
    if (!ec) return resolved.parent_path();
    // The link was read but its target cannot be resolved, for example because the program file
    // was removed while running; the folder in the link's text still serves.
    return exe.parent_path();
  }
  // Without a readable /proc the current folder is the last resort.
  return stdfs::current_path(ec);
}

namespace {

constexpr const char* kReadStep = "读取文件";

// A file descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  // Swapping hands the old descriptor to `other`, which closes it when destroyed. In open_folder
  // this closes each parent folder right after the attempt to open its child.
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string reason_of(int err) {
  switch (err) {
    case ENOENT:
      return "不存在（可能已被移走或删除）";
    case EACCES:
    case EPERM:
      return "没有读取权限";
    case ENAMETOOLONG:
      return "名称过长，超出系统允许的长度";
    case ENOTDIR:
      return "路径中的某一级不是文件夹";
    case ELOOP:
      return "是指向文件夹的链接，或链接层数过多";
    case EMFILE:
    case ENFILE:
      return "同时打开的文件过多";
    default:
      return "无法打开（" + error_text(err) + "）";
  }
}

// Opens the folder `parts` below `root` one name at a time, without
// following links; -1 with errno on failure.
Fd open_folder(int root, const Parts& parts, std::size_t count) {
  // A fresh descriptor for the root, so that the result can be owned, listed from the start and
  // closed without touching `root`.
  Fd cur(::openat(root, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (std::size_t i = 0; i < count && cur.get() >= 0; ++i)
    cur =
        Fd(::openat(cur.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return cur;
}

detail::FolderListing list_folder(Fd folder) {
  detail::FolderListing out;
  DIR* dir = ::fdopendir(folder.get());
  if (dir == nullptr) {
    out.problem = reason_of(errno);
    return out;
  }
  // Released only once fdopendir has succeeded: until then `folder` must close the descriptor,
  // afterwards closedir does, and a second close could hit an unrelated file.
  const int fd = folder.release();  // the stream owns it now
  struct Close {
    DIR* d;
    ~Close() { ::closedir(d); }
  } close{dir};
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // must be zero before each call. Names read before an error are kept.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) out.problem = reason_of(errno);
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool is_dir = entry->d_type == DT_DIR;
    // A link to a file, or a dangling one, falls through and is listed under `files`.
    if (entry->d_type == DT_LNK) {
      struct stat st {};
      // A link to a folder is neither a file nor walked.
      if (::fstatat(fd, name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) continue;
    } else if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      // The file system gave no entry type, so the entry is examined without following it, and a
      // link then once more through to its target. If the first look fails, the name is listed
      // under `files`.
      if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
          if (::fstatat(fd, name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) continue;
        } else {
          is_dir = S_ISDIR(st.st_mode);
        }
      }
    }
    (is_dir ? out.folders : out.files).push_back(name);
  }
  std::sort(out.files.begin(), out.files.end());
  std::sort(out.folders.begin(), out.folders.end());
  return out;
}

std::string read_all(Fd file, std::size_t max_bytes) {
  struct stat st {};
  // Asked of the open descriptor, so the file checked is the one read, even if its name has since
  // been given to another.
  if (::fstat(file.get(), &st) != 0) throw StopError(kReadStep, reason_of(errno));
  if (S_ISDIR(st.st_mode)) throw StopError(kReadStep, "是一个文件夹，不是文件");
  if (!S_ISREG(st.st_mode))
    throw StopError(kReadStep, "不是普通文件（是管道、设备或其他特殊文件），不读取");
  // Opened without blocking (a pipe would block in open itself); a regular
  // file reads the same either way.
  large_input::hold(std::min(static_cast<std::size_t>(st.st_size), max_bytes));
  std::string out(std::min(static_cast<std::size_t>(st.st_size), max_bytes), '\0');
  std::size_t done = 0;
  for (;;) {
    // Short of the limit, only a read of 0 proves the end. A file of 100 bytes with a limit of
    // 1000000 fills the buffer, grows it to 65636, reads 0 and is cut back to 100; with a limit of
    // 100 the loop stops without that extra read.
    if (done == out.size()) {
      if (out.size() >= max_bytes) break;
      out.resize(std::min(max_bytes, out.size() + 65536));  // the file may have grown
    }
    const ssize_t n = ::read(file.get(), out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw StopError(kReadStep, std::string("读取失败（") + std::strerror(errno) + "）");
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return out;
}

constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

Walk walk_files(const stdfs::path& root) {
  Walk result;
  Fd root_fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root_fd.get() < 0) {
    result.unreadable.push_back({{}, reason_of(errno)});
    return result;
  }
  detail::walk_tree(result, [&](const Parts& rel) {
    // Each folder is reached afresh from the root, so pending folders cost only their names and
    // the number of open descriptors does not grow with the depth.
    Fd folder = open_folder(root_fd.get(), rel, rel.size());
    if (folder.get() < 0) return detail::FolderListing{{}, {}, reason_of(errno)};
    return list_folder(std::move(folder));
  });
  return result;
}

std::string read_regular(const stdfs::path& root, const Parts& parts, std::size_t max_bytes) {
  // On an empty list, size() - 1 below would wrap around and back() would be undefined.
  if (parts.empty()) throw StopError(kReadStep, "没有文件名");
  Fd root_fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root_fd.get() < 0) throw StopError(kReadStep, "所在文件夹" + reason_of(errno));
  Fd folder = open_folder(root_fd.get(), parts, parts.size() - 1);
  if (folder.get() < 0) throw StopError(kReadStep, "所在文件夹" + reason_of(errno));
  // Unlike the folders above it, the last name may be a link: list_folder reports links to files
  // as files, and they are read through.
  Fd file(::openat(folder.get(), parts.back().c_str(), kFileFlags));
  if (file.get() < 0) throw StopError(kReadStep, "文件" + reason_of(errno));
  return read_all(std::move(file), max_bytes);
}

std::string read_regular(const stdfs::path& path, std::size_t max_bytes) {
  Fd file(::open(path.c_str(), kFileFlags));
  if (file.get() < 0) throw StopError(kReadStep, "文件" + reason_of(errno));
  return read_all(std::move(file), max_bytes);
}

std::optional<std::string> cannot_create_in(const stdfs::path& folder) {
#ifdef O_TMPFILE
  const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    ::close(unnamed);
    return std::nullopt;
  }
  // These errors mean that unnamed files are not supported here, so the named probe decides; any
  // other error already is the answer.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return error_text(errno);
#endif
  // No unnamed files here (FAT, exFAT, network shares): a named one, removed
  // at once.
  std::string probe = (folder / ".fapiao-check.XXXXXX").string();
  // mkstemp writes the name it chose over the X's in `probe`, and the unlink needs that name.
  const int named = ::mkstemp(probe.data());
  if (named < 0) return error_text(errno);
  ::close(named);
  ::unlink(probe.c_str());
  return std::nullopt;
}

#endif

std::string error_text(int err) {
  switch (err) {
    case ENOENT:
      return "不存在";
    case EACCES:
    case EPERM:
      return "没有权限";
    case EROFS:
      return "文件系统只读";
    case ENOSPC:
      return "磁盘空间不足";
#ifdef EDQUOT
    case EDQUOT:
      return "超出磁盘配额";
#endif
    case EEXIST:
      return "同名文件已存在";
    case ENAMETOOLONG:
      return "名称过长";
    case ENOTDIR:
      return "路径中的某一级不是文件夹";
    case EISDIR:
      return "是文件夹";
    case ELOOP:
      return "链接层数过多";
    case EMFILE:
    case ENFILE:
      return "同时打开的文件过多";
    case ENOMEM:
      return "内存不足";
    case EIO:
      return "读写设备出错";
    case EBUSY:
    case ETXTBSY:
      return "正被占用";
    case EFBIG:
      return "文件过大";
    case EXDEV:
      return "不在同一个文件系统上";
    case EPIPE:
      return "接收的一方已关闭";
    case EBADF:
      return "未打开或已关闭";
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    // Left out where the two constants are equal, since a duplicate case label does not compile.
    case ENOTSUP:
#endif
      return "文件系统不支持该操作";
    case EMLINK:
      return "链接数过多";
    case EAGAIN:
      return "资源暂时不可用";
    case EINTR:
      return "被中断";
    default:
      return "系统错误 " + std::to_string(err);
  }
}

std::string local_timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M%S", &local);
  return buffer;
}

bool stderr_is_terminal() {
#ifdef _WIN32
  return ::_isatty(2) != 0;
#else
  return ::isatty(STDERR_FILENO) == 1;
#endif
}

std::optional<std::string> read_line(std::istream& in) {
  std::string line;
  // A last line without a line end still counts, because getline fails only when it extracts
  // nothing; an empty line gives an empty text, which is not the end of input.
  if (!std::getline(in, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace fapiao::fs
