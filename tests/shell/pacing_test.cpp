// The host frame's pacing: the period, the wait's sleep and spin, the lateness
// of a frame's start and the next deadline; then the wait itself.
#include "shell/pacing.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace pacing_test {

constexpr u64 freq = 1000000000;  // a nanosecond counter
constexpr u64 us = 1000;
constexpr u64 ms = 1000000;
constexpr u64 period = 17376000;  // 17.376 ms
constexpr u64 tenth = 1737600;    // what the schedule makes up of a late frame

TEST(Pacing, Period) {
  EXPECT_EQ(pacing_period(freq), period);
  EXPECT_EQ(pacing_period(10000000), 173760u);
}

TEST(Pacing, SpinWindow) {
  struct Case {
    u64 overshoot;
    bool vsync;
    u64 window;
  } cases[] = {
      {0, false, 0},                    // a sleep that ends on time: no spin
      {60 * us, false, 60 * us},        // wake early by what the sleep overshoots
      {400 * us, false, 400 * us},
      {5 * ms, false, 400 * us},        // a short spin at most, 0.4 ms
      {60 * us, true, 0},               // vertical sync paces the loop: no spin at all
      {5 * ms, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pacing_spin_window(c.overshoot, freq, c.vsync), c.window) << c.overshoot << " " << c.vsync;
}

TEST(Pacing, SleepTarget) {
  const u64 deadline = 100 * period;
  struct Case {
    u64 before_deadline;  // now, so long before the deadline
    u64 spin;
    u64 sleep;
  } cases[] = {
      {15 * ms, 0, 15 * ms},  // to the deadline itself, to the nanosecond
      {15 * ms, 80 * us, 15 * ms - 80 * us},
      {period, 0, period},
      {80 * us + 1, 80 * us, 1},
      {80 * us, 80 * us, 0},  // in the spin window: no sleep
      {10 * us, 80 * us, 0},
      {0, 0, 0},              // the deadline has come
  };
  for (const Case& c : cases)
    EXPECT_EQ(pacing_sleep_ticks(deadline - c.before_deadline, deadline, c.spin), c.sleep) << c.before_deadline;
  EXPECT_EQ(pacing_sleep_ticks(deadline + 5 * ms, deadline, 0), 0u);  // past it
}

TEST(Pacing, OvershootKept) {
  struct Case {
    u64 kept, observed, next;
  } cases[] = {
      {0, 55 * us, 55 * us},         // the first sleep's overshoot
      {80 * us, 75 * us, 75 * us},   // the latest when the kept one, less an eighth, is smaller
      {80 * us, 40 * us, 70 * us},   // else the kept one less an eighth
      {80 * us, 0, 70 * us},
      {0, 100 * ms, 400 * us},       // a long wake-up counts as the spin's most
      {400 * us, 0, 350 * us},       // and is forgotten within 20 frames
  };
  for (const Case& c : cases)
    EXPECT_EQ(pacing_next_overshoot(c.kept, c.observed, freq), c.next) << c.kept << " " << c.observed;
  u64 kept = 400 * us;
  int frames = 0;
  for (; kept > 50 * us; frames++) kept = pacing_next_overshoot(kept, 50 * us, freq);
  EXPECT_EQ(kept, 50 * us);
  EXPECT_LE(frames, 20);
}

TEST(Pacing, TicksToNanoseconds) {
  struct Case {
    u64 ticks, frequency, ns;
  } cases[] = {
      {period, freq, period},
      {173760, 10000000, period},           // a 10 MHz counter
      {1, 10000000, 100},
      {3579545, 3579545, 1000000000},       // one second of an odd frequency
      {35795450, 3579545, 10000000000},     // ten, without overflow
      {1, 3579545, 279},                    // rounded down
  };
  for (const Case& c : cases) EXPECT_EQ(pacing_ticks_to_ns(c.ticks, c.frequency), c.ns) << c.ticks;
}

TEST(Pacing, FrameStartedLate) {
  const u64 deadline = 100 * period;
  struct Case {
    u64 start;
    bool late;
  } cases[] = {
      {deadline, false},              // a frame whose deadline equals its start is not late
      {deadline - ms, false},
      {deadline + 60 * us, false},    // a sleep's overshoot
      {deadline + tenth, false},      // made up whole by the schedule
      {deadline + tenth + 1, true},
      {deadline + 5 * ms, true},      // an oversleep
      {deadline + 100 * ms, true},    // past four periods: the schedule restarts, still late
  };
  for (const Case& c : cases)
    EXPECT_EQ(pacing_started_late(c.start, deadline, period), c.late) << static_cast<i64>(c.start - deadline);
}

TEST(Pacing, NextDeadline) {
  const u64 deadline = 100 * period;
  struct Case {
    u64 late;  // the start after the deadline
    u64 next;  // the next deadline after the deadline's one period
  } cases[] = {
      {0, deadline + period},                                // on time: one period on
      {1 * ms, deadline + period},                           // 1 ms late: made up whole
      {tenth, deadline + period},
      {5 * ms, deadline + 5 * ms - tenth + period},          // made up by at most a tenth of a period
      {4 * period, deadline + 4 * period - tenth + period},  // exactly four periods late still catches up
      {4 * period + 1, deadline + 4 * period + 1 + period},  // past four periods: a new schedule from now
      {100 * ms, deadline + 100 * ms + period},
  };
  for (const Case& c : cases) EXPECT_EQ(pacing_next_deadline(deadline + c.late, deadline, period), c.next) << c.late;
}

// The wait on SDL's counter: it never ends before the deadline, and a deadline
// already passed ends it at once.
TEST(Pacing, WaitEndsAtOrAfterTheDeadline) {
  for (bool vsync : {false, true}) {
    PacingWait wait{SDL_GetPerformanceFrequency(), 0, false};
    const u64 two_ms = wait.frequency / 500;
    for (int k = 0; k < 3; k++) {
      const u64 deadline = SDL_GetPerformanceCounter() + two_ms;
      const u64 end = pacing_wait(wait, deadline, vsync);
      EXPECT_GE(end, deadline);
      EXPECT_GE(SDL_GetPerformanceCounter(), end);
      EXPECT_LE(wait.overshoot, pacing_spin_most(wait.frequency));
    }
    const u64 passed = SDL_GetPerformanceCounter() - 1;
    const u64 kept = wait.overshoot;
    EXPECT_GE(pacing_wait(wait, passed, vsync), passed);
    EXPECT_EQ(wait.overshoot, kept);  // no sleep, nothing learnt
  }
}

}  // namespace pacing_test
