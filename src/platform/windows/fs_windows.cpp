// The file system facilities of fs.h that differ on Windows: wide-character
// calls (UTF-8 inside the program), paths beyond 260 characters, and links
// recognised by their reparse points.
#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <memory>

#include "platform/fs.h"
#include "platform/windows/wide.h"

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

namespace {

struct FindCloser {
  void operator()(HANDLE h) const { FindClose(h); }
};

struct Listing {
  std::vector<std::string> files;
  std::vector<std::string> folders;
};

// A link (symbolic link, junction) is a reparse point whose tag names another
// place; other reparse points, such as cloud-synchronised folders, are real.
bool is_link(const WIN32_FIND_DATAW& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         IsReparseTagNameSurrogate(data.dwReserved0);
}

Listing list_folder(const std::wstring& folder) {
  Listing out;
  WIN32_FIND_DATAW data;
  const std::wstring pattern = folder + L"\\*";
  std::unique_ptr<void, FindCloser> find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                                          FindExSearchNameMatch, nullptr,
                                                          FIND_FIRST_EX_LARGE_FETCH));
  if (find.get() == INVALID_HANDLE_VALUE) {
    find.release();
    return out;
  }
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const bool dir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (dir && is_link(data)) continue;  // a link to a folder is neither a file nor walked
    (dir ? out.folders : out.files).push_back(windows::to_utf8(name));
  } while (FindNextFileW(find.get(), &data));
  std::sort(out.files.begin(), out.files.end());
  std::sort(out.folders.begin(), out.folders.end());
  return out;
}

}  // namespace

std::vector<std::vector<std::string>> walk_files(const stdfs::path& root) {
  std::vector<std::vector<std::string>> result;
  const std::wstring base = windows::long_path(root.native());
  std::vector<std::vector<std::string>> pending{{}};
  while (!pending.empty()) {
    std::vector<std::string> rel = std::move(pending.back());
    pending.pop_back();
    std::wstring folder = base;
    for (const auto& part : rel) folder += L"\\" + windows::to_wide(part);
    Listing listing = list_folder(folder);
    for (auto& file : listing.files) {
      auto parts = rel;
      parts.push_back(std::move(file));
      result.push_back(std::move(parts));
    }
    for (auto it = listing.folders.rbegin(); it != listing.folders.rend(); ++it) {
      auto parts = rel;
      parts.push_back(*it);
      pending.push_back(std::move(parts));
    }
  }
  return result;
}

}  // namespace fapiao::fs
#endif
