#include "platform/clock.h"

#include <cerrno>
#include <ctime>

#if defined(__linux__)
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

std::uint64_t platform_monotonic_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec);
}

void platform_sleep_until_ns(std::uint64_t when) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(when / 1000000000u);
  t.tv_nsec = static_cast<long>(when % 1000000000u);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

#if defined(__linux__) && defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
namespace {
// The kernel's struct sched_attr (its second size, 56 bytes), which glibc does
// not declare and whose own header clashes with <sched.h>.
struct SchedAttr {
  std::uint32_t size;
  std::uint32_t policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime;  // for the normal policy: the time slice, in ns
  std::uint64_t deadline;
  std::uint64_t period;
  std::uint32_t util_min;
  std::uint32_t util_max;
};
static_assert(sizeof(SchedAttr) == 56);
}  // namespace
#endif

bool platform_request_prompt_wakeups() {
#if defined(__linux__) && defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
  SchedAttr attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0) return false;
  if (attr.policy != SCHED_OTHER) return false;
  attr.size = sizeof attr;
  attr.runtime = 100000;
  // Threads and processes started later get the usual slice (and would lose a
  // negative nice value, which is then kept for them by leaving this off).
  if (attr.nice >= 0) attr.flags |= 1;  // SCHED_FLAG_RESET_ON_FORK
  return syscall(SYS_sched_setattr, 0, &attr, 0) == 0;
#else
  return false;
#endif
}
