#include "platform/process.h"

#include <unistd.h>

#include <climits>

std::string platform_program_path() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return buf;
}

bool platform_start_program(const char* path, char** argv) {
  if (path == nullptr || path[0] == 0 || argv == nullptr) return false;
  // Marked rather than closed, so that a failed start leaves them usable.
  close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
  execv(path, argv);
  return false;
}
