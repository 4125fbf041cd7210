#include "platform/new_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files.h"

namespace {

// Each by its name in the held folder where it lies there (platform_at).
int link_names(const char* from, const char* to) {
  const PathAt a = platform_at(from), b = platform_at(to);
  return linkat(a.dir, a.name, b.dir, b.name, 0);
}

int rename_noreplace(const char* from, const char* to) {
  const PathAt a = platform_at(from), b = platform_at(to);
  return renameat2(a.dir, a.name, b.dir, b.name, RENAME_NOREPLACE);
}

int claim_name(const char* path) {
  return platform_open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// A file system that has no hard links, or no rename that refuses to replace,
// says so with one of these.
bool links_refused(int why) { return why == EPERM || why == EOPNOTSUPP || why == ENOSYS; }
bool no_replace_refused(int why) { return why == EINVAL || why == EOPNOTSUPP || why == ENOSYS; }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Renames written over path while path holds the empty regular file that
// claimed (when given) names, or else any empty regular file of this user.
bool fill_claim(const char* written, const char* path, const struct stat* claimed) {
  struct stat there {};
  if (platform_lstat(path, &there) != 0) return false;
  const bool claim = S_ISREG(there.st_mode) && there.st_size == 0 && there.st_uid == geteuid() &&
                     (claimed == nullptr || same_file(there, *claimed));
  if (!claim) {
    errno = EEXIST;
    return false;
  }
  return platform_rename(written, path) == 0;
}

// Claims path with an empty file of its own and renames written over that
// file; a claim the rename did not fill is given up again. What another
// program put at the name meanwhile (its own file, or bytes in the claim) is
// left alone and said.
bool rename_over_claimed_name(const char* written, const char* path) {
  const int fd = platform_claim_name(path);
  if (fd < 0) return false;
  struct stat claimed {};
  const bool known = fstat(fd, &claimed) == 0;
  close(fd);
  if (known && fill_claim(written, path, &claimed)) return true;
  const int why = known ? errno : EIO;
  struct stat there {};
  const bool still_claimed = known && platform_lstat(path, &there) == 0 && same_file(there, claimed);
  if (still_claimed && there.st_size == 0) platform_unlink(path);
  else if (why == EEXIST) platform_tell_not_taken(path, "filled by another program once this one had claimed it");
  errno = why;
  return false;
}

}  // namespace

int (*platform_link)(const char* from, const char* to) = &link_names;
int (*platform_rename_noreplace)(const char* from, const char* to) = &rename_noreplace;
int (*platform_claim_name)(const char* path) = &claim_name;

bool platform_give_new_name(const char* written, const char* path) {
  // Named, the file is no longer one that an end at once leaves unwritten.
  const auto named = [written] {
    platform_made_file_done(written);
    return true;
  };
  if (platform_link(written, path) == 0) return named();
  if (!links_refused(errno)) return false;
  if (platform_rename_noreplace(written, path) == 0) return named();
  if (!no_replace_refused(errno)) return false;
  return rename_over_claimed_name(written, path);
}

bool platform_fill_claim(const char* written, const char* path) { return fill_claim(written, path, nullptr); }
