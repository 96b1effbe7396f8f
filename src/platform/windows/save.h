// Saving a new file on Windows so that its name shows either nothing or the
// whole content: a temporary file beside it, flushed to disk, then moved to
// the name with MoveFileExW, which never replaces a file that exists.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace fapiao::windows {

// Saves under the first of names(0), names(1), … (until an empty name) that
// no file has when the complete file is moved there, and returns it. Throws
// StopError(step, ...) naming the name when the file cannot be saved, also
// when every name is taken; the temporary file is
// removed then. Windows offers no unnamed files, so a run killed while
// saving leaves its temporary file: each save first removes those of the
// same name pattern in the folder that are older than a minute.
// `bytes` writes the file's content to the function it is given, piece by
// piece.
using Pieces = std::function<void(std::span<const std::uint8_t>)>;
std::string save_new_file(const std::function<std::string(unsigned)>& names,
                          const std::function<void(const Pieces&)>& bytes, const char* step);

}  // namespace fapiao::windows
