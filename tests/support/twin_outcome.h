// What a case left behind in one program, for tests that run one case in the
// US program and in the Japanese one and expect the same: work RAM, sprite RAM
// (with the draw lists), the register writes with their times and the clock.
#pragma once
#include <vector>

#include "support/register_log.h"

struct GameRom;

struct TwinOutcome {
  std::vector<u16> ram;
  std::vector<u16> sprites;
  std::vector<RegisterWrite> writes;
  u64 clock = 0;
};

// The board as it stands, with the writes that the log recorded.
TwinOutcome capture_twin_outcome(const RegisterLog& log);
// The same clock, the same writes at the same cycles, and the same work RAM and
// sprite RAM (the first few differing words are named).
void expect_same_outcome(const TwinOutcome& us, const TwinOutcome& jp);

// One case in program `version`: a ROM of that version filled by put_data,
// the action program started on it, the action run and n frames after it; in
// the US run the listed work-RAM longs that hold a ROM address (when not 0)
// are moved by the address relation before the board is captured.
TwinOutcome run_twin_case(int version, void (*put_data)(GameRom&), void (*action)(), u32 frames,
                          const std::vector<u32>& rom_pointers);
