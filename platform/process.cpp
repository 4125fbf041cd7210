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

bool platform_restart_program(char** argv) {
  std::string path = platform_program_path();
  if (path.empty() || argv == nullptr) return false;
  execv(path.c_str(), argv);
  return false;
}
