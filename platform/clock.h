// The monotonic clock, sleeping to a time on it, and prompt wake-ups.
#pragma once
#include <cstdint>

// CLOCK_MONOTONIC in nanoseconds.
std::uint64_t platform_monotonic_ns();

// Sleeps until CLOCK_MONOTONIC reads at least `when` (nanoseconds). The time
// is absolute, so a signal or a late start of the sleep does not move the
// wake-up; a time already passed returns at once.
void platform_sleep_until_ns(std::uint64_t when);

// Asks the scheduler to run the calling thread soon after its sleeps end while
// other programs keep every core busy: a time slice of 0.1 ms, the shortest
// Linux takes (from 6.12; older kernels take the request and ignore it), so
// that the woken thread goes before a long-running one. The thread's policy
// and nice value stay; threads it starts later have the usual slice; one under
// another policy than the normal one is left alone. False when the request
// was not made.
bool platform_request_prompt_wakeups();
