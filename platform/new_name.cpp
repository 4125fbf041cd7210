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

// What one way of naming came to: the file has its name, the file system has
// no such way (the next one is tried), or it failed (errno says why).
enum class Tried { named, refused, failed };

// A hard link at to; where from is not kept, from is removed after it, or
// else, while from still holds the file, the link is removed again.
Tried link_to(const char* from, const char* to, bool keep_from) {
  if (platform_link(from, to) != 0) return links_refused(errno) ? Tried::refused : Tried::failed;
  // Gone already (another program removed it): the file has its new name alone.
  if (keep_from || platform_unlink(from) == 0 || errno == ENOENT) return Tried::named;
  const int why = errno;
  struct stat a {}, b {};
  if (platform_lstat(from, &a) == 0 && platform_lstat(to, &b) == 0 && same_file(a, b)) platform_unlink(to);
  errno = why;
  return Tried::failed;
}

Tried rename_to(const char* from, const char* to) {
  if (platform_rename_noreplace(from, to) == 0) return Tried::named;
  return no_replace_refused(errno) ? Tried::refused : Tried::failed;
}

// The one way a file takes a name that must be free: a hard link, a rename
// that refuses to replace, a claimed name renamed over, each tried where the
// file system has not the ways before it. A new file is linked first and keeps
// its name for the caller to remove; a file moved is renamed first (one step)
// and loses its old name.
bool name_without_replacing(const char* from, const char* to, bool keep_from) {
  Tried tried = keep_from ? link_to(from, to, true) : rename_to(from, to);
  if (tried == Tried::refused) tried = keep_from ? rename_to(from, to) : link_to(from, to, false);
  if (tried == Tried::refused) tried = rename_over_claimed_name(from, to) ? Tried::named : Tried::failed;
  if (tried != Tried::named) return false;
  // Named, a file made anew is no longer one that an end at once leaves
  // unwritten; a file that was never noted has nothing to give back.
  platform_made_file_done(from);
  return true;
}

}  // namespace

int (*platform_link)(const char* from, const char* to) = &link_names;
int (*platform_rename_noreplace)(const char* from, const char* to) = &rename_noreplace;
int (*platform_claim_name)(const char* path) = &claim_name;

bool platform_give_new_name(const char* written, const char* path) {
  return name_without_replacing(written, path, true);
}

bool platform_move_to_new_name(const char* from, const char* to) { return name_without_replacing(from, to, false); }

bool platform_fill_claim(const char* written, const char* path) { return fill_claim(written, path, nullptr); }
