// Windows speaks UTF-16; the program keeps UTF-8 inside. These helpers are
// the one place where the two meet.
#pragma once

#include <string>
#include <string_view>

namespace fapiao::windows {

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

// The form of a path that Windows' wide file functions accept beyond 260
// characters: absolute, backslashes, with the \\?\ (or \\?\UNC\) prefix.
std::wstring long_path(std::wstring_view path);

// The system's text for an error code (GetLastError), in UTF-8, with its code.
std::string error_text(unsigned long code);

}  // namespace fapiao::windows
