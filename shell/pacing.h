// Pacing of host frames and the number of board frames a host frame runs, as
// pure functions of the performance counter.
#pragma once
#include "board/types.h"

constexpr u32 shell_fast_boot_frames = 400;

// The host frame of 17.376 ms in counter ticks.
inline u64 pacing_period(u64 frequency) { return frequency * 17376 / 1000000; }

// Whole milliseconds to sleep before spinning: the time to the deadline less 2 ms.
inline u32 pacing_sleep_ms(u64 now, u64 deadline, u64 frequency) {
  u64 margin = frequency * 2 / 1000;
  if (deadline <= now || deadline - now <= margin) return 0;
  return static_cast<u32>((deadline - now - margin) * 1000 / frequency);
}

// The next deadline once the spin has passed `deadline` at `now`: a late frame is
// made up by at most a tenth of a period; past four periods late the schedule restarts.
inline u64 pacing_next_deadline(u64 now, u64 deadline, u64 period) {
  u64 lateness = now > deadline ? now - deadline : 0;
  if (lateness > 4 * period) return now + period;
  u64 made_up = lateness < period / 10 ? lateness : period / 10;
  return now - made_up + period;
}

// Board frames this host frame: up to 400 during the fast boot (the caller stops
// when it ends), the fast-forward speed while it is held, else 1.
inline u32 shell_board_frames_wanted(bool fast_boot, bool fast_forward, i32 speed) {
  if (fast_boot) return shell_fast_boot_frames;
  if (fast_forward) return static_cast<u32>(speed < 2 ? 2 : speed > 16 ? 16 : speed);
  return 1;
}
