#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool write_all(int fd, const unsigned char* p, std::uint64_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n > (1u << 30) ? (1u << 30) : static_cast<std::size_t>(n));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      return false;
    }
    p += w;
    n -= static_cast<std::uint64_t>(w);
  }
  return true;
}

// The folder that holds path: what comes before its last '/', or ".".
std::string folder_of(const char* path) {
  const std::string p(path);
  const std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

}  // namespace

bool platform_replace_file(const char* path, const char* temporary, const void* bytes, std::uint64_t size,
                           ReplaceStep* failed_at) {
  ReplaceStep ignored;
  ReplaceStep& step = failed_at != nullptr ? *failed_at : ignored;
  step = ReplaceStep::create;
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    // A link or a file left at the temporary's name goes (a folder stays).
    const int why = errno;
    unlink(temporary);
    errno = why;
    return false;
  }
  step = ReplaceStep::write;
  bool ok = write_all(fd, static_cast<const unsigned char*>(bytes), size) && fsync(fd) == 0;
  int why = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    why = errno;
  }
  if (ok) {
    step = ReplaceStep::rename;
    if (rename(temporary, path) != 0) {
      ok = false;
      why = errno;
    }
  }
  if (!ok) {
    unlink(temporary);
    errno = why;
    return false;
  }
  step = ReplaceStep::none;
  // The rename is on the disk only once the folder is. A folder that cannot be
  // opened or synced (some file systems refuse) leaves the new file in place.
  const int folder = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

bool platform_copy_new_file(const char* from, const char* to, std::uint64_t size_limit) {
  struct stat st;
  if (lstat(to, &st) == 0) {
    errno = EEXIST;
    return false;
  }
  const int fd = open(from, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  int why = 0;
  if (fstat(fd, &st) != 0) why = errno;
  else if (!S_ISREG(st.st_mode)) why = EINVAL;
  else if (static_cast<std::uint64_t>(st.st_size) > size_limit) why = EFBIG;
  if (why != 0) {
    close(fd);
    errno = why;
    return false;
  }
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  unsigned char* bytes = static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
  std::uint64_t got = 0;
  while (bytes != nullptr && got < size) {
    const ssize_t r = read(fd, bytes + got, size - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::uint64_t>(r);
  }
  close(fd);
  bool ok = bytes != nullptr && got == size;
  if (ok) ok = platform_replace_file(to, (std::string(to) + ".tmp").c_str(), bytes, size);
  else errno = EIO;
  std::free(bytes);
  return ok;
}
