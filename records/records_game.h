// What the records read of game memory, worked out the same way everywhere.
#pragma once
#include "board/m68k_prelude.h"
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

// Each player's places in game memory, player 1 first.
struct RecordsPlayer {
  u32 ship;        // ShipRecord
  u32 chain;       // HitChainRecord
  RamWord lives;
  RamWord bees;
  RamLong score;   // BCD
  RamByte bomb_slots;
};
extern const RecordsPlayer records_players[2];
bool records_ship_in_play(i32 player);
u32 records_score(i32 player);  // the eight BCD digits as a number
