// Runs single game routines on the program fiber, as the game runs them: their
// cycle charges meet the real frame deadline and an interrupt can enter at any
// charge. The program between calls only waits for the vblank (the run time's
// idle wait), so no game routine runs but the one under test and, when asked
// for, the game's vblank interrupt.
#pragma once
#include <functional>

#include "support/test_program.h"

namespace on_fiber {
// Starts the US tables on the installed game data with this body as the entry.
// With game_vblank the game's own vblank interrupt answers level 1, else a
// handler that only acknowledges it.
void start(bool game_vblank = false);
// Installs the ROM (tables and all) and starts.
void start(const TestRom& rom, bool game_vblank = false);
// Runs fn on the program fiber and returns once it has returned; board frames
// pass while it waits for the vblank. Gives the number of frame ends it took
// (0 when it ran within the frame it started in).
u32 run(const std::function<void()>& fn);
// Runs fn on the program fiber, as run does, and gives the cycles that it
// charged (the clock read just before and just after it, on the fiber).
u64 cycles(const std::function<void()>& fn);
// The cycles fn moves the clock by, run where the caller is (on the fiber,
// after what the caller set up there).
u64 clock_across(const std::function<void()>& fn);
// Queues fn and runs one board frame, without waiting for fn to return (for
// routines that never do); done() tells whether it has.
void begin(const std::function<void()>& fn);
bool done();
// Board frames with nothing queued.
void frames(u32 n);
}  // namespace on_fiber
