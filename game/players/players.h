// Game program (US): the players' ships, shots and stock.
#pragma once
#include "board/m68k_prelude.h"

inline constexpr RamByte p1_lives{0x101A2F};  // 0: that player is not in the game
inline constexpr RamByte p2_lives{0x101A31};
inline constexpr u32 p1_ship = 0x102158;      // ShipRecord, 64 bytes
inline constexpr u32 p2_ship = 0x102198;
// Bit 15: the ship is in play; bit 13: its stage is cleared; bit 8: the ship is out of play.
inline constexpr Field<u16> ship_flags{0};
inline constexpr u16 ship_in_play = 0x8000;
inline constexpr u16 ship_down = 0x0100;  // out of play: not to be targeted
inline constexpr Field<u16> ship_x{6};    // 1/64 pixel
inline constexpr Field<u16> ship_y{8};

// The distance from a point to a record's position (+6, +8): the larger of |dx|
// and |dy| plus half the smaller, 16-bit.
u16 approx_distance(u16 x, u16 y, u32 record);

template <int V>
void p1_ship_task(u32 slot);
template <int V>
void p2_ship_task(u32 slot);
template <int V>
void items_and_bullets_task(u32 slot);
template <int V>
void ship_hit_test(u32 ship);
