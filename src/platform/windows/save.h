// Saving a file on Windows so that its name shows either the old content or
// the whole new one: a temporary file beside it, flushed to disk, then moved
// over the name with MoveFileExW.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace fapiao::windows {

// Throws StopError(step, ...) naming `path` when the file cannot be saved;
// the temporary file is removed then.
void save_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                     const char* step);

}  // namespace fapiao::windows
