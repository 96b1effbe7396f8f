/*
 * Tries up to three ways of giving a finished file its name, and falls to the next only when the
 * error says that the operation is not offered. Each way starts the list again from its first
 * name.
 */
#include "platform/free_name.h"

#ifndef _WIN32

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace fapiao::fs {

bool not_offered(int err) {
  return err == EPERM || err == EOPNOTSUPP || err == ENOTSUP || err == ENOSYS || err == EINVAL ||
         err == EMLINK;
}

Taken move_to_free_name(const std::string& tmp, const NameList& names) {
  Taken taken = take_first_free(names, [&](const std::string& name) {
    return ::link(tmp.c_str(), name.c_str()) == 0 ? 0 : errno;
  });
  if (!not_offered(taken.err)) {
    // The link gave the file a second name; dropping the temporary one completes the move.
    if (taken.err == 0) ::unlink(tmp.c_str());
    return taken;
  }
#ifdef RENAME_NOREPLACE
  taken = take_first_free(names, [&](const std::string& name) {
    return ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0
               ? 0
               : errno;
  });
  if (!not_offered(taken.err)) return taken;
#endif
  return take_first_free(names, [&](const std::string& name) {
    const int claim = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (claim < 0) return errno;
    ::close(claim);
    if (::rename(tmp.c_str(), name.c_str()) == 0) return 0;
    // Saved first, since the unlink may overwrite errno.
    const int err = errno;
    ::unlink(name.c_str());
    return err == EEXIST ? EIO : err;  // not another run's name: do not try the next one
  });
}

}  // namespace fapiao::fs

#endif
