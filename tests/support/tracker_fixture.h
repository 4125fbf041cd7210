// Work RAM fixtures for the trackers, the panels and the overlay, written by
// 68000 address: scores, lives, ships, task records and bullets.
#pragma once
#include "board/types.h"

namespace trackfix {

// Clears work RAM, the lag flag and every tracker (the run's area scores too).
void clear();
// Eight BCD digits of a value at an address.
void put_bcd(u32 address, u32 value);
void set_score(i32 player, u32 value);
void set_ranking(const u32 scores[5]);
void set_mode(u16 mode);
void set_area(u16 stage, u16 loop);
// Lives word and byte, and the ship in play (flags bit 15) or not.
void set_player(i32 player, u16 lives, bool ship_in_play);
// A task record of the tracker's scan (0..63, from slot 4) in use, with its
// object type and body long.
u32 put_record(i32 index, u8 type, u32 body);
void put_word(u32 address, u16 value);
void put_long(u32 address, u32 value);
// A live enemy bullet (word +0 = 0x8100) at a position in 1/64 pixel.
void put_bullet(i32 index, u16 x, u16 y);
// One normal (not lagged) board frame of the trackers, eligible for area scores.
void frame(bool eligible = true);
// Mode 11 for a frame (following begins), then mode 7 for a frame: player 1
// alone in play in area 1.
void start_game();

}  // namespace trackfix
