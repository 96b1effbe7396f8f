// The file system facilities of fs.h that differ on Windows: wide-character
// calls (UTF-8 inside the program), paths beyond 260 characters, and links
// recognised by their reparse points.
#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <memory>

#include "platform/folder_walk.h"
#include "platform/fs.h"
#include "platform/windows/wide.h"
#include "util/error.h"
#include "util/large_input.h"

namespace fapiao::fs {

namespace stdfs = std::filesystem;

stdfs::path program_folder() {
  std::wstring name(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) {
      std::error_code ec;
      return stdfs::current_path(ec);
    }
    if (n < name.size()) {
      name.resize(n);
      break;
    }
    name.resize(name.size() * 2);
  }
  return stdfs::path(name).parent_path();
}

std::string open_name(const stdfs::path& path) {
  // Libraries open files by a UTF-8 name (MuPDF and libzip turn it into a
  // wide one); past MAX_PATH only the prefixed form opens.
  const std::wstring& wide = path.native();
  if (wide.size() < MAX_PATH - 12) return path_text(path);
  return windows::to_utf8(windows::long_path(wide));
}

bool exists(const std::string& path) {
  return GetFileAttributesW(windows::long_path(windows::to_wide(path)).c_str()) !=
         INVALID_FILE_ATTRIBUTES;
}

namespace {

constexpr const char* kReadStep = "读取文件";

std::string reason_of(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "不存在（可能已被移走或删除）";
    case ERROR_ACCESS_DENIED:
      return "没有读取权限";
    case ERROR_FILENAME_EXCED_RANGE:
      return "名称过长，超出系统允许的长度";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "正被其他程序占用";
    default:
      return "无法打开（" + windows::error_text(code) + "）";
  }
}

// Why a file cannot be written, for a message.
std::string write_reason_of(DWORD code) {
  switch (code) {
    case ERROR_ACCESS_DENIED:
      return "没有权限";
    case ERROR_WRITE_PROTECT:
      return "磁盘有写保护";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "磁盘空间不足";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "不存在";
    case ERROR_FILENAME_EXCED_RANGE:
      return "名称过长";
    default:
      return windows::error_text(code);
  }
}

struct FindCloser {
  void operator()(HANDLE h) const { FindClose(h); }
};

// A link (symbolic link, junction) is a reparse point whose tag names another
// place; other reparse points, such as cloud-synchronised folders, are real.
bool is_link(const WIN32_FIND_DATAW& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         IsReparseTagNameSurrogate(data.dwReserved0);
}

detail::FolderListing list_folder(const std::wstring& folder) {
  detail::FolderListing out;
  WIN32_FIND_DATAW data;
  const std::wstring pattern = folder + L"\\*";
  std::unique_ptr<void, FindCloser> find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                                          FindExSearchNameMatch, nullptr,
                                                          FIND_FIRST_EX_LARGE_FETCH));
  if (find.get() == INVALID_HANDLE_VALUE) {
    find.release();
    out.problem = reason_of(GetLastError());
    return out;
  }
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const bool dir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (dir && is_link(data)) continue;  // a link to a folder is neither a file nor walked
    (dir ? out.folders : out.files).push_back(windows::to_utf8(name));
  } while (FindNextFileW(find.get(), &data));
  if (const DWORD code = GetLastError(); code != ERROR_NO_MORE_FILES) out.problem = reason_of(code);
  std::sort(out.files.begin(), out.files.end());
  std::sort(out.folders.begin(), out.folders.end());
  return out;
}

// Long paths need no handles here: the prefixed form has no length limit.
std::wstring full_path(const stdfs::path& root, const Parts& parts) {
  std::wstring out = windows::long_path(root.native());
  // A folder given with a separator at its end ("inv/", "C:\"): the prefixed
  // form takes no doubled separator.
  while (out.ends_with(L'\\')) out.pop_back();
  for (const auto& part : parts) out += L"\\" + windows::to_wide(part);
  return out;
}

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};

// At most `max_bytes` of a regular file: a device or a pipe is refused.
std::string read_file(const std::wstring& path, std::size_t max_bytes) {
  std::unique_ptr<void, HandleCloser> file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    throw StopError(kReadStep, "文件" + reason_of(GetLastError()));
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK)
    throw StopError(kReadStep, "不是普通文件（是管道、设备或其他特殊文件），不读取");
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.get(), &info))
    throw StopError(kReadStep, "文件" + reason_of(GetLastError()));
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    throw StopError(kReadStep, "是一个文件夹，不是文件");
  const unsigned long long size =
      (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  large_input::hold(static_cast<std::size_t>(std::min<unsigned long long>(size, max_bytes)));
  std::string out(static_cast<std::size_t>(std::min<unsigned long long>(size, max_bytes)), '\0');
  std::size_t done = 0;
  for (;;) {
    if (done == out.size()) {
      if (out.size() >= max_bytes) break;
      out.resize(std::min(max_bytes, out.size() + 65536));  // the file may have grown
    }
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
    if (!ReadFile(file.get(), out.data() + done, chunk, &n, nullptr))
      throw StopError(kReadStep, "读取失败（" + windows::error_text(GetLastError()) + "）");
    if (n == 0) break;
    done += n;
  }
  out.resize(done);
  return out;
}

}  // namespace

std::optional<std::string> cannot_create_in(const stdfs::path& folder) {
  std::wstring dir = windows::long_path(folder.native());
  if (!dir.empty() && dir.back() != L'\\') dir += L'\\';
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::wstring probe = dir + L".fapiao-check." + std::to_wstring(GetCurrentProcessId()) +
                               L"-" + std::to_wstring(attempt) + L".tmp";
    HANDLE h = CreateFileW(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return std::nullopt;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_EXISTS) return write_reason_of(code);
  }
  return std::nullopt;  // a hundred names taken by other runs: the save will say
}

std::string read_regular(const stdfs::path& root, const Parts& parts, std::size_t max_bytes) {
  return read_file(full_path(root, parts), max_bytes);
}

std::string read_regular(const stdfs::path& path, std::size_t max_bytes) {
  return read_file(windows::long_path(path.native()), max_bytes);
}

Walk walk_files(const stdfs::path& root) {
  Walk result;
  detail::walk_tree(result, [&](const Parts& rel) { return list_folder(full_path(root, rel)); });
  return result;
}

}  // namespace fapiao::fs
#endif
