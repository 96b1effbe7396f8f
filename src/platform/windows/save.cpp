#ifdef _WIN32
#include "platform/windows/save.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "platform/windows/wide.h"
#include "util/error.h"

namespace fapiao::windows {

namespace {

struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Handle() { close(); }
  bool close() {
    if (h == INVALID_HANDLE_VALUE) return true;
    const bool ok = CloseHandle(h) != 0;
    h = INVALID_HANDLE_VALUE;
    return ok;
  }
};

// Temporary files of a save are named so; a killed run leaves one behind.
constexpr std::wstring_view kTempPrefix = L".fapiao-save.";
constexpr std::wstring_view kTempSuffix = L".tmp";
// A save in progress writes its file within seconds.
constexpr unsigned long long kStaleAfter = 60ull * 10'000'000ull;  // in 100 ns units

// Removes the temporaries of the name pattern in `dir` (ending with a
// backslash) last written over a minute ago: left by runs that were killed.
void remove_stale_temporaries(const std::wstring& dir) {
  WIN32_FIND_DATAW data;
  const std::wstring pattern = dir + std::wstring(kTempPrefix) + L"*" + std::wstring(kTempSuffix);
  HANDLE find =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return;
  FILETIME now_ft;
  GetSystemTimeAsFileTime(&now_ft);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  const unsigned long long now = ticks(now_ft);
  do {
    if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
      continue;
    const unsigned long long written = ticks(data.ftLastWriteTime);
    if (written < now && now - written > kStaleAfter) DeleteFileW((dir + data.cFileName).c_str());
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

// A name beside `target` that no other file has: tried until CreateFileW
// makes a new one.
HANDLE create_temporary(const std::wstring& target, std::wstring& name) {
  static std::atomic<unsigned> counter{0};
  const auto slash = target.find_last_of(L'\\');
  const std::wstring dir = target.substr(0, slash + 1);
  remove_stale_temporaries(dir);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = dir + std::wstring(kTempPrefix) + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(counter++) + std::wstring(kTempSuffix);
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

std::string save_new_file(const std::function<std::string(unsigned)>& names,
                          const std::function<void(const Pieces&)>& bytes, const char* step) {
  const std::string first = names(0);
  std::wstring tmp;
  Handle file;
  file.h = create_temporary(long_path(to_wide(first)), tmp);
  if (file.h == INVALID_HANDLE_VALUE)
    throw StopError(
        ErrorKind::system, step,
        "无法在目标文件夹中建立临时文件（" + error_text(GetLastError()) + "）：" + first);
  auto fail = [&](const std::string& what, DWORD code, const std::string& path) {
    file.close();
    DeleteFileW(tmp.c_str());
    throw StopError(ErrorKind::system, step, what + "（" + error_text(code) + "）：" + path);
  };
  try {
    bytes([&](std::span<const std::uint8_t> piece) {
      std::size_t done = 0;
      while (done < piece.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(piece.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file.h, piece.data() + done, chunk, &written, nullptr) || written == 0)
          fail("写入临时文件失败", GetLastError(), first);
        done += written;
      }
    });
  } catch (...) {
    // Failed while laid out or written: no temporary file stays.
    file.close();
    DeleteFileW(tmp.c_str());
    throw;
  }
  // On disk before it takes the report's name: a crash right after the move
  // must not leave an empty or partial workbook under that name.
  if (!FlushFileBuffers(file.h)) fail("写入临时文件失败", GetLastError(), first);
  if (!file.close()) fail("写入临时文件失败", GetLastError(), first);
  // Without MOVEFILE_REPLACE_EXISTING an existing name fails: a report is
  // never replaced. A name another run took since it was chosen passes the
  // turn to the next one.
  std::string name = first;
  for (unsigned n = 1;; ++n) {
    if (MoveFileExW(tmp.c_str(), long_path(to_wide(name)).c_str(), MOVEFILE_WRITE_THROUGH))
      return name;
    const DWORD code = GetLastError();
    if (code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS)
      fail("无法以该文件名保存", code, name);
    std::string next = names(n);
    if (next.empty()) {
      DeleteFileW(tmp.c_str());
      throw StopError(ErrorKind::system, step, "同名文件已存在，不会覆盖它：" + name);
    }
    name = std::move(next);
  }
}

}  // namespace fapiao::windows
#endif
