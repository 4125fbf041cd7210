// The pieces that the enemies' twin tests share: one scene put into a ROM of
// each version (a Japanese GameRom holds the US places at their images) and
// played by that version's own object runner, so that the two outcomes can be
// compared with expect_same_outcome.
#pragma once
#include <functional>

#include "support/game_rom.h"
#include "support/twin_outcome.h"

namespace enemy_twins {

// The type's entry of the type table at the version's places: its init routine
// (the header word just before it holds the entry count less one in its low
// byte) and its update routine, both by their US labels.
void put_type(GameRom& rom, u8 type, u32 init, u8 count, u32 update);

// One frame of the version's object runner over the task slots 5 to 54 in use.
template <int V>
void run_slots();

// The object of the type put into the slot as a stage start leaves it: in
// use, not run yet.
void begin_object(u32 slot, u8 type);

// The frames 1 to n - 1 after a scene's first, each on the program fiber:
// frame_count = the frame, act, the draw output fresh, run_slots.
template <int V>
void later_frames(u32 n, const std::function<void(u32 frame)>& act);

// The ROM addresses that work RAM keeps (the body entries' script pointers, the
// slots' ROM data), moved to the Japanese program's.
void relate_pointers();

// The scene in one program: a ROM of the version made by put, the program
// started on it, play run with the version, and what it left behind, the US
// program's ROM addresses in work RAM moved by the relation.
TwinOutcome run(int version, const std::function<void(GameRom&)>& put, const std::function<void(int)>& play);

}  // namespace enemy_twins
