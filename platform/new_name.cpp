#include "platform/new_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int (*platform_link)(const char* from, const char* to) = &link;

namespace {

// A file system that has no hard links says so with one of these.
bool links_refused(int why) { return why == EPERM || why == EOPNOTSUPP || why == ENOSYS; }

// Claims path with an empty file of its own and renames written over that
// file; a claim the rename did not fill is given up again.
bool rename_over_claimed_name(const char* written, const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat claimed {};
  const bool known = fstat(fd, &claimed) == 0;
  close(fd);
  if (std::rename(written, path) == 0) return true;
  const int why = errno;
  struct stat there {};
  if (known && lstat(path, &there) == 0 && there.st_dev == claimed.st_dev && there.st_ino == claimed.st_ino)
    unlink(path);
  errno = why;
  return false;
}

}  // namespace

bool platform_give_new_name(const char* written, const char* path) {
  if (platform_link(written, path) == 0) return true;
  if (!links_refused(errno)) return false;
  return rename_over_claimed_name(written, path);
}
