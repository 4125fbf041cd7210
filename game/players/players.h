// Game program (US): the players' ships, shots and stock.
#pragma once
#include "board/m68k_prelude.h"

inline constexpr RamByte p1_lives{0x101A2F};  // 0: that player is not in the game
inline constexpr RamByte p2_lives{0x101A31};
inline constexpr u32 p1_ship = 0x102158;      // ShipRecord, 64 bytes
inline constexpr u32 p2_ship = 0x102198;
// Bit 15: the ship is in play; bit 13: its stage is cleared; bit 8: the ship is out of play.
inline constexpr Field<u16> ship_flags{0};
inline constexpr Field<u16> ship_y{8};       // board y, 1/64 pixel; the side scroll moves it
inline constexpr Field<u16> ship_power{0x20};  // the shot power in its low byte
inline constexpr Field<u16> ship_bombs{0x22};  // bombs in stock (p1_bombs, p2_bombs)
// Frames in which enemies do not fire, counted down by the stage task.
inline constexpr RamWord fire_off_timer{0x101906};

template <int V>
void p1_ship_task(u32 slot);
template <int V>
void p2_ship_task(u32 slot);
template <int V>
void items_and_bullets_task(u32 slot);
template <int V>
void ship_hit_test(u32 ship);
