// The order of a folder walk, the same on every platform: each platform's
// file system code supplies only how one folder is listed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/fs.h"

namespace fapiao::fs::detail {

struct FolderListing {
  std::vector<std::string> files;    // sorted by their bytes
  std::vector<std::string> folders;  // sorted by their bytes
  std::string problem;               // why the folder was not listed whole; empty when it was
};

// Adds every file below the walked folder to `result`, `list(parts)` listing
// the folder at `parts` below it: a folder's files before its sub-folders,
// each sub-folder with its whole subtree. An explicit stack of pending
// folders, so that a very deep tree cannot exhaust the call stack (pushed in
// reverse to pop in order).
template <class List>
void walk_tree(Walk& result, List list) {
  std::vector<Parts> pending{{}};
  while (!pending.empty()) {
    Parts rel = std::move(pending.back());
    pending.pop_back();
    FolderListing listing = list(rel);
    if (!listing.problem.empty()) result.unreadable.push_back({rel, std::move(listing.problem)});
    for (auto& file : listing.files) {
      auto parts = rel;
      parts.push_back(std::move(file));
      result.files.push_back(std::move(parts));
    }
    for (auto it = listing.folders.rbegin(); it != listing.folders.rend(); ++it) {
      auto parts = rel;
      parts.push_back(*it);
      pending.push_back(std::move(parts));
    }
  }
}

}  // namespace fapiao::fs::detail
