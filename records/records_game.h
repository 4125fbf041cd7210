// What the records read of game memory, worked out the same way everywhere.
#pragma once
#include "board/types.h"

// The game mode as the records count it: 7 (in play) for game modes 6 and 7 and
// for mode 0 while a player has lives (a two-player game holds mode 0).
u16 records_effective_mode();
// loop x 5 + stage, 0 to 9, or -1 between the loops and after the last area.
i32 records_area_index();
// The running program: 0 US, 1 Japan.
u8 records_game_version();
// A body entry's flags words of the last frame and this one: a hittable entry
// in use has just been struck down (still in use, no longer hittable, bit 8 set).
bool records_body_destroyed(u16 was, u16 now);
