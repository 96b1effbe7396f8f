// Giving a complete file the first free name of a list, never replacing a
// file (POSIX; Windows saves go through platform/windows/save.h). Both
// report writers use it, so a report of either format is saved the same way
// on every file system.
#pragma once

#ifndef _WIN32

#include <cerrno>
#include <functional>
#include <string>

namespace fapiao::fs {

// The names to try, in order; an empty text ends the list.
using NameList = std::function<std::string(unsigned)>;

// What taking a name gave: the last name tried, and 0 or an errno value
// (EEXIST when every name was taken).
struct Taken {
  std::string name;
  int err = 0;
};

// `take(name)` tries one name and returns 0 or an errno value. A name another
// program took meanwhile (EEXIST) passes the turn to the next name of the
// list; any other failure is returned.
template <class Take>
Taken take_first_free(const NameList& names, Take take) {
  Taken out;
  for (unsigned n = 0;; ++n) {
    std::string name = names(n);
    if (name.empty()) return out;  // every name taken: err stays EEXIST
    out.name = std::move(name);
    out.err = take(out.name);
    if (out.err != EEXIST) return out;
  }
}

// The file system offers no such operation (FAT and exFAT have no hard
// links; FUSE file systems often lack a rename that refuses to replace).
bool not_offered(int err);

// Moves the complete temporary `tmp` to a name of the list, never replacing
// a file: a hard link, else a rename that refuses to replace, else (FAT,
// exFAT through FUSE) an exclusive create of the name, which the rename then
// replaces: only that empty file of our own, within microseconds.
Taken move_to_free_name(const std::string& tmp, const NameList& names);

}  // namespace fapiao::fs

#endif
