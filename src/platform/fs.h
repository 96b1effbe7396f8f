// File system and console facilities of the driver. The rest of the program
// stays portable; whatever is specific to one operating system lives here.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fapiao::fs {

// The separator the platform joins path components with.
inline constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// Appends `name` to `left` with the separator, unless `left` already ends
// with one (or, on Windows, with a drive colon).
std::string join(std::string_view left, std::string_view name);

// A UTF-8 path as a path object, and back. (On Windows a std::string given to
// std::filesystem is taken in the legacy code page, so every conversion goes
// through these.)
std::filesystem::path to_path(std::string_view utf8);
std::string path_text(const std::filesystem::path& path);

// The UTF-8 name under which a library (MuPDF, libzip) opens `path`; on
// Windows, the prefixed form for paths beyond the old 260-character limit.
std::string open_name(const std::filesystem::path& path);

// True when `text` names an existing folder (links to folders count).
bool is_existing_folder(const std::string& text);

// True when anything (a file, a folder, a dangling link) has that name.
// (A name that cannot be looked up at all counts as free: writing it fails.)
bool exists(const std::string& path);

// The folder holding the running program, with links resolved.
std::filesystem::path program_folder();

// A path below a walked folder: the sub-folder names, then the entry's name.
using Parts = std::vector<std::string>;

// A folder that could not be listed (or opened), and why.
struct Unreadable {
  Parts parts;         // empty for the walked folder itself
  std::string reason;  // in Chinese, for the console
};

struct Walk {
  std::vector<Parts> files;
  std::vector<Unreadable> unreadable;
};

// Every file below `root` (raw bytes). Within one folder, entries come in
// byte order of their names and the folder's files come before its
// sub-folders, each sub-folder with its whole subtree (depth first). Links to
// folders are not followed. Folders are opened one name at a time relative
// to their parent's handle, so no path length limit applies; a folder that
// cannot be opened or listed is named in `unreadable`, never skipped quietly.
Walk walk_files(const std::filesystem::path& root);

// The content of the regular file `parts` below `root`, opened one name at
// a time like the walk, up to `max_bytes` (a longer file gives its first
// `max_bytes`: ask for one byte more than you accept to tell it). Anything but
// a regular file (a pipe, a device, a folder) is refused without being read,
// so nothing can block or stream forever. StopError saying what went wrong:
// missing, no permission, a name too long, not a regular file, a read error.
// Its kind is format: a file that cannot be read is that file's fault, like a
// damaged one (with --keep-going it gets its row), not the run's.
std::string read_regular(const std::filesystem::path& root, const Parts& parts,
                         std::size_t max_bytes);
// The same for one path.
std::string read_regular(const std::filesystem::path& path, std::size_t max_bytes);

// What a C library error number (errno) means, in a few Chinese words for a
// message; the system's own text is English.
std::string error_text(int err);

// Why no new file can be written into `folder` (read-only, no permission,
// gone), or no value when one can: asked before a run reads its files, so
// that a report that could not be saved stops the run at once. Nothing is
// left behind in the folder.
std::optional<std::string> cannot_create_in(const std::filesystem::path& folder);

// The local time now as 14 digits: year, month, day, hour, minute, second.
std::string local_timestamp();

// True when standard error is a terminal (not a file or a pipe).
bool stderr_is_terminal();

// One line of input without its line end; no value at end of input.
std::optional<std::string> read_line(std::istream& in);

}  // namespace fapiao::fs
