#ifdef _WIN32
#include "platform/windows/save.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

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

// A name beside `target` that no other file has: tried until CreateFileW
// makes a new one.
HANDLE create_temporary(const std::wstring& target, std::wstring& name) {
  static std::atomic<unsigned> counter{0};
  const auto slash = target.find_last_of(L'\\');
  const std::wstring dir = target.substr(0, slash + 1);
  const std::wstring base = target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = dir + L"." + base + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(counter++) + L".tmp";
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

void save_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                     const char* step) {
  const std::wstring target = long_path(to_wide(path));
  std::wstring tmp;
  Handle file;
  file.h = create_temporary(target, tmp);
  if (file.h == INVALID_HANDLE_VALUE)
    throw StopError(
        step, "无法在目标文件夹中建立临时文件（" + error_text(GetLastError()) + "）：" + path);
  auto fail = [&](const std::string& what, DWORD code) {
    file.close();
    DeleteFileW(tmp.c_str());
    throw StopError(step, what + "（" + error_text(code) + "）：" + path);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file.h, bytes.data() + done, chunk, &written, nullptr) || written == 0)
      fail("写入临时文件失败", GetLastError());
    done += written;
  }
  // On disk before it takes the report's name: a crash right after the move
  // must not leave an empty or partial workbook under that name.
  if (!FlushFileBuffers(file.h)) fail("写入临时文件失败", GetLastError());
  if (!file.close()) fail("写入临时文件失败", GetLastError());
  if (!MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    fail("无法以该文件名保存（文件被占用或同名文件夹已存在？）", GetLastError());
}

}  // namespace fapiao::windows
#endif
