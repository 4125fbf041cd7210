// Pacing of host frames and the number of board frames a host frame runs: the
// deadline arithmetic as pure functions of the performance counter, and the
// wait for a deadline (pacing.cpp).
#pragma once
#include "board/types.h"

constexpr u32 shell_fast_boot_frames = 400;

// The host frame of 17.376 ms in counter ticks.
inline u64 pacing_period(u64 frequency) { return frequency * 17376 / 1000000; }

// The wait for a deadline: a sleep on the monotonic clock to the deadline less
// a spin window, then polling of the counter for the rest. The window is the
// sleep's recent overshoot, so that the sleep ends about at the deadline, and
// at most 0.4 ms; where vertical sync paces the loop it is 0 and nothing spins.
inline u64 pacing_spin_most(u64 frequency) { return frequency * 400 / 1000000; }

inline u64 pacing_spin_window(u64 overshoot, u64 frequency, bool vsync) {
  if (vsync) return 0;
  const u64 most = pacing_spin_most(frequency);
  return overshoot < most ? overshoot : most;
}

// Ticks to sleep from `now` before spinning to `deadline`; 0 once the spin
// window (or the deadline) has been reached.
inline u64 pacing_sleep_ticks(u64 now, u64 deadline, u64 spin) {
  if (deadline <= now || deadline - now <= spin) return 0;
  return deadline - now - spin;
}

// The sleep's overshoot as the wait keeps it: the latest one, or the kept one
// less an eighth when that is larger, so that one long wake-up is forgotten
// within 20 frames. A wake-up past the spin's most counts as that most.
inline u64 pacing_next_overshoot(u64 kept, u64 observed, u64 frequency) {
  const u64 most = pacing_spin_most(frequency);
  if (observed > most) observed = most;
  const u64 decayed = kept - kept / 8;
  return observed > decayed ? observed : decayed;
}

// Counter ticks as nanoseconds (ticks of at most a few seconds).
inline u64 pacing_ticks_to_ns(u64 ticks, u64 frequency) {
  return ticks / frequency * 1000000000u + ticks % frequency * 1000000000u / frequency;
}

// A host frame starts late when its wait ends more than a tenth of a period
// after its deadline: up to that the schedule makes the lateness up whole.
inline bool pacing_started_late(u64 start, u64 deadline, u64 period) {
  return start > deadline && start - deadline > period / 10;
}

// The next deadline once the wait for `deadline` has ended at `now`: a late frame is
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

// What the wait keeps from one host frame to the next.
struct PacingWait {
  u64 frequency;         // counter ticks a second
  u64 overshoot;         // the sleep's overshoot (pacing_next_overshoot), in ticks
  bool prompt_wakeups;   // asked for on the waiting thread
};

// Waits until SDL's performance counter has reached `deadline` (sleeping,
// then spinning for the spin window); returns the counter when the wait ended.
// The first wait asks for prompt wake-ups of its thread, so that other
// programs' work delays the sleep's end as little as the system allows.
u64 pacing_wait(PacingWait& wait, u64 deadline, bool vsync);
