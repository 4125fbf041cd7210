// The monotonic clock's sleep to a time, and the request for prompt wake-ups.
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace clock_test {

TEST(Clock, SleepUntilEndsNoEarlierThanTheTime) {
  for (std::uint64_t ahead : {0ull, 1000ull, 1000000ull, 3000000ull}) {
    const std::uint64_t when = platform_monotonic_ns() + ahead;
    platform_sleep_until_ns(when);
    EXPECT_GE(platform_monotonic_ns(), when) << ahead;
  }
  platform_sleep_until_ns(platform_monotonic_ns() - 1000000);  // passed: returns
}

// The calling thread's time slice as the kernel reports it (0 where it does not).
std::uint64_t slice_ns() {
  struct {
    std::uint32_t size, policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime, deadline, period;
    std::uint32_t util_min, util_max;
  } attr{};
  return syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) == 0 ? attr.runtime : 0;
}

// On a thread of its own with a nice value of 5, which the request keeps; the
// slice is 0.1 ms where the kernel has slices, and a thread started afterwards
// has the usual one.
TEST(Clock, PromptWakeupsKeepTheNiceValueAndAreNotInherited) {
  int nice_after = -100;
  bool made = false;
  std::uint64_t usual = 0, asked = 0, started_after = 0;
  std::thread([&] {
    const id_t tid = static_cast<id_t>(syscall(SYS_gettid));
    ASSERT_EQ(setpriority(PRIO_PROCESS, tid, 5), 0);
    usual = slice_ns();
    made = platform_request_prompt_wakeups();
    nice_after = getpriority(PRIO_PROCESS, tid);
    asked = slice_ns();
    std::thread([&] { started_after = slice_ns(); }).join();
  }).join();
  EXPECT_TRUE(made);  // Linux takes it from an unprivileged normal thread
  EXPECT_EQ(nice_after, 5);
  if (usual != 0) {  // a kernel with slices
    EXPECT_EQ(asked, 100000u);
    EXPECT_EQ(started_after, usual);
  }
}

}  // namespace clock_test
