#include "shell/pacing.h"

#include <SDL.h>

#include "platform/clock.h"

u64 pacing_wait(PacingWait& wait, u64 deadline, bool vsync) {
  if (!wait.prompt_wakeups) {
    platform_request_prompt_wakeups();
    wait.prompt_wakeups = true;
  }
  const u64 spin = pacing_spin_window(wait.overshoot, wait.frequency, vsync);
  u64 now = SDL_GetPerformanceCounter();
  while (now < deadline) {
    const u64 ticks = pacing_sleep_ticks(now, deadline, spin);
    if (ticks == 0) {  // within the spin window
      now = SDL_GetPerformanceCounter();
      continue;
    }
    // The counter and the monotonic clock may differ in rate by a few parts in
    // 10,000 (the counter can be the raw clock): a wake-up short of its time
    // goes round again.
    platform_sleep_until_ns(platform_monotonic_ns() + pacing_ticks_to_ns(ticks, wait.frequency));
    const u64 woke = SDL_GetPerformanceCounter();
    const u64 target = now + ticks;
    wait.overshoot = pacing_next_overshoot(wait.overshoot, woke > target ? woke - target : 0, wait.frequency);
    now = woke;
  }
  return now;
}
