// Game program (US): the phase dispatch of the enemies whose update runs one
// of several phase routines from a ROM table of 68000 routine addresses.
#pragma once
#include "board/m68k_prelude.h"
#include "game/startup/objects_runner.h"

// A phase routine of a type: its 68000 address in the running program and the
// routine that stands for it.
struct PhaseRoutine {
  u32 address;
  ObjectRoutine routine;
};

// The long at table + d0 (d0 = the phase number x 4) and the routine of the
// list at that address, run with the slot and the body; an address that the
// list does not hold runs nothing.
void run_phase_routine(u32 slot, u32 body, u32 table, u16 d0, const PhaseRoutine* list, u32 count);
