// Saving a new file on Windows so that its name shows either nothing or the
// whole content: a temporary file beside it, flushed to disk, then moved to
// the name with MoveFileExW, which never replaces a file that exists.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace fapiao::windows {

// Throws StopError(step, ...) naming `path` when the file cannot be saved,
// also when a file of that name exists already; the temporary file is
// removed then. Windows offers no unnamed files, so a run killed while
// saving leaves its temporary file: each save first removes those of the
// same name pattern in the folder that are older than a minute.
void save_new_file(const std::string& path, std::span<const std::uint8_t> bytes, const char* step);

}  // namespace fapiao::windows
