// The cycles a routine charges, for the tests that pin them: the routine is
// run on the program fiber at the start of a board frame, without slowdown,
// so that no interrupt enters inside it and the clock's advance is its own
// charges alone.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "board/m68k_prelude.h"
#include "support/game_rom.h"

namespace cycle_count {

// The cycles that fn charged (on_fiber::cycles).
u64 of(const std::function<void()>& fn);

// The same inside the program that action_program started (of either
// version), as one of its actions.
u64 in_action(const std::function<void()>& fn);

// A table row's test name: its index and its case in letters and digits.
std::string row_name(size_t index, const char* name);

// A case of a routine that both programs run, for the rows that pin what the
// Japanese program's own steps add: in each version the ROM put, the program
// started, the case's state made as one action (start), then the routine
// measured (run).
struct VersionCase {
  const char* routine;
  const char* name;
  void (*put)(GameRom& rom);
  void (*start)(int v);
  u64 (*run)(int v);
  i64 jp_minus_us;
};
// The case's cycles, indexed by the version.
std::array<u64, 2> in_each_version(const VersionCase& c);

}  // namespace cycle_count
