/*
 * Converts text between UTF-8 and UTF-16, and builds the paths and error messages that go with
 * wide Windows calls. Each conversion asks the system twice: first for the length, then to fill a
 * string of exactly that size.
 */
#ifdef _WIN32
#include "platform/windows/wide.h"

#include <windows.h>

#include <vector>

namespace fapiao::windows {

std::wstring to_wide(std::string_view utf8) {
  // The system call fails on a zero length, so empty text returns before it.
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string to_utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring long_path(std::wstring_view path) {
  std::wstring text(path);
  for (auto& ch : text)
    if (ch == L'/') ch = L'\\';
  // Tested after the slashes are turned, so //?/C:/a also counts as prefixed.
  if (text.starts_with(L"\\\\?\\")) return text;
  // GetFullPathNameW resolves "." and ".." (which the prefixed form does not).
  std::vector<wchar_t> full(text.size() + MAX_PATH);
  DWORD n = GetFullPathNameW(text.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // On success n leaves out the terminating null; when the buffer is too small, n is the size
  // needed, null included.
  if (n >= full.size()) {
    full.resize(n + 1);
    n = GetFullPathNameW(text.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  // If resolving fails, the caller gets the path with backslashes but no prefix.
  if (n == 0 || n >= full.size()) return text;
  std::wstring absolute(full.data(), n);
  if (absolute.starts_with(L"\\\\?\\") || absolute.starts_with(L"\\\\.\\")) return absolute;
  // Drops the two leading backslashes: \\server\share\a becomes \\?\UNC\server\share\a.
  if (absolute.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + absolute.substr(2);
  return L"\\\\?\\" + absolute;
}

std::string error_text(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer ? buffer : L"", n);
  if (buffer) LocalFree(buffer);
  // System messages usually end in a full stop and line break, which would split the sentence
  // before the appended code.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.' || text.back() == L'。'))
    text.pop_back();
  return (text.empty() ? std::string() : to_utf8(text) + "，") + "错误代码 " + std::to_string(code);
}

}  // namespace fapiao::windows
#endif
