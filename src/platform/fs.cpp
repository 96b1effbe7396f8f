#include "platform/fs.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <ctime>
#include <istream>
#include <system_error>

#include "util/error.h"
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

// Windows has its own program folder, open names and walk (windows/fs_windows.cpp).
#ifndef _WIN32
std::string open_name(const stdfs::path& path) { return path_text(path); }

stdfs::path program_folder() {
  std::error_code ec;
  stdfs::path exe = stdfs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    stdfs::path resolved = stdfs::canonical(exe, ec);
    if (!ec) return resolved.parent_path();
    return exe.parent_path();
  }
  return stdfs::current_path(ec);
}

namespace {

struct Listing {
  std::vector<std::string> files;
  std::vector<std::string> folders;
};

// Lists one folder; an unreadable folder (or one that fails midway) gives
// what could be read, possibly nothing.
Listing list_folder(const stdfs::path& folder) {
  Listing out;
  std::error_code ec;
  stdfs::directory_iterator it(folder, stdfs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != stdfs::directory_iterator(); it.increment(ec)) {
    const auto& entry = *it;
    std::string name = entry.path().filename().string();
    std::error_code ignored;
    const bool link = entry.is_symlink(ignored);
    const bool dir = entry.is_directory(ignored);
    if (dir && link) continue;  // a link to a folder is neither a file nor walked
    (dir ? out.folders : out.files).push_back(std::move(name));
  }
  std::sort(out.files.begin(), out.files.end());
  std::sort(out.folders.begin(), out.folders.end());
  return out;
}

}  // namespace

std::vector<std::vector<std::string>> walk_files(const stdfs::path& root) {
  std::vector<std::vector<std::string>> result;
  // Explicit stack of pending folders (relative components), so that a very
  // deep tree cannot exhaust the call stack. Pushed in reverse to pop in order.
  std::vector<std::vector<std::string>> pending{{}};
  while (!pending.empty()) {
    std::vector<std::string> rel = std::move(pending.back());
    pending.pop_back();
    stdfs::path folder = root;
    for (const auto& part : rel) folder /= part;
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
#endif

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
  if (!std::getline(in, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace fapiao::fs
