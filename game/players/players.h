// Game program (US): the players' ships, shots and stock.
#pragma once
#include "board/m68k_prelude.h"

inline constexpr RamByte p1_lives{0x101A2F};  // 0: that player is not in the game
inline constexpr RamByte p2_lives{0x101A31};
// 1 once the player's ship has been lost in this game (p1_missed, p2_missed,
// p1_miss_flag, p2_miss_flag).
inline constexpr RamWord p1_ship_lost{0x101A0A};
inline constexpr RamWord p2_ship_lost{0x101A0C};
// Cleared at the player's last ship.
inline constexpr RamWord p1_lost_since_start{0x101A0E};
inline constexpr RamWord p2_lost_since_start{0x101A10};
inline constexpr RamWord p1_loss_drop_count{0x101A16};
inline constexpr RamWord p2_loss_drop_count{0x101A18};
// The bomb stock maxima, 3 to 7, raised by the bomb item; the starts write the
// word 0x0300 (3 slots, the byte after cleared).
inline constexpr RamByte p1_bomb_slots{0x101A8A};
inline constexpr RamByte p2_bomb_slots{0x101A8C};
inline constexpr u32 p1_ship = 0x102158;      // ShipRecord, 64 bytes
inline constexpr u32 p2_ship = 0x102198;
// Bit 15: the ship is in play; bit 13: its stage is cleared; bit 8: the ship is
// out of play; bit 7: a laser bomb of this ship pushes it back.
inline constexpr Field<u16> ship_flags{0};
inline constexpr u16 ship_in_play = 0x8000;
inline constexpr u16 ship_down = 0x0100;  // out of play: not to be targeted
inline constexpr Field<u8> ship_flags_low{1};
inline constexpr Field<u16> ship_code{4};  // sprite code
inline constexpr Field<u16> ship_x{6};     // 1/64 pixel
inline constexpr Field<u16> ship_y{8};     // the side scroll moves it
inline constexpr Field<u16> ship_bank{0x18};      // -8 full left .. +8 full right
inline constexpr Field<u8> ship_direction{0x1B};  // 0-63; 0x80 or more: none held
inline constexpr Field<u16> ship_type{0x1C};      // 0, 1 or 2
inline constexpr Field<u16> ship_power{0x20};     // the shot power in its low byte
inline constexpr Field<u16> ship_bombs{0x22};     // bombs in stock (p1_bombs, p2_bombs)
inline constexpr Field<u16> ship_bomb_limit{0x24};  // the stock's slots shown, 0-7
inline constexpr Field<u16> ship_half_power{0x3C};  // non-zero on an odd power level
inline constexpr Field<u8> ship_shield{0x3E};     // respawn shield
inline constexpr Field<u8> ship_laser_on{0x3F};   // 1 while the laser fires

// Where the bomb stops: the x up to which its entries are drawn (bomb_reach)
// and the enemy body that stops it, 0 for none (bomb_blocker).
inline constexpr RamWord bomb_stop_x{0x1018FA};
inline constexpr RamLong bomb_stop_body{0x1018FC};
// Frames in which enemies do not fire, counted down by the stage task.
inline constexpr RamWord fire_off_timer{0x101906};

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
// Runs and draws an item's or a taken bee's popup.
template <int V>
void draw_item(u32 record);
