#include "platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <string>

#include "platform/files.h"

std::string platform_program_path() {
  // Read again into a larger buffer while the link's text may have been cut.
  for (std::size_t size = PATH_MAX;; size *= 2) {
    std::string buf(size, '\0');
    const ssize_t n = readlink("/proc/self/exe", buf.data(), size);
    if (n <= 0) return {};
    if (static_cast<std::size_t>(n) < size) {
      buf.resize(static_cast<std::size_t>(n));
      return buf;
    }
    if (size >= (std::size_t{1} << 20)) return {};
  }
}

bool platform_start_program(const char* path, char** argv) {
  if (path == nullptr || path[0] == 0 || argv == nullptr) return false;
  // Marked rather than closed, so that a failed start leaves them usable.
  close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
  // A program in the held folder is started through it: the one the folder
  // holds now, wherever the folder was moved, never what stands at the old path.
  const PathAt at = platform_at(path);
  if (at.dir == AT_FDCWD) execv(path, argv);
  else execveat(at.dir, at.name, argv, environ, 0);
  return false;
}
