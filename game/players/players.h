// Game program (US): the players' ships, shots and stock.
#pragma once
#include "board/m68k_prelude.h"

inline constexpr RamByte p1_lives{0x101A2F};  // 0: that player is not in the game
inline constexpr RamByte p2_lives{0x101A31};
inline constexpr u32 p1_ship = 0x102158;      // ShipRecord; flags word bit 15: ship in play
inline constexpr u32 p2_ship = 0x102198;

void p1_ship_task(u32 slot);
void p2_ship_task(u32 slot);
void items_and_bullets_task(u32 slot);
void ship_hit_test(u32 ship);
