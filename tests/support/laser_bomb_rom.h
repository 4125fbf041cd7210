// Synthetic lists for the laser bombs: pictures and looks whose every word
// names the entry it belongs to, written where a test puts them, and the
// start of a laser bomb at the bomber's laser point, run frame by frame
// through the bomb dispatch.
#pragma once
#include <vector>

#include "game/weapons/weapons.h"
#include "support/bomb_rom.h"

namespace laser_bomb_rom {

inline constexpr u32 slot = laser_and_bomb_slot;
inline constexpr u32 bomb = bomb_pool.address;
// The bomber's laser point in the tests.
inline constexpr u16 laser_x = 0x1000;
inline constexpr u16 laser_y = 0x2000;
inline constexpr u32 point = u32{laser_x} << 16 | laser_y;
inline constexpr Field<u16> stream_frames{62};  // task 56's slot: the stream's frames left
inline u32 piece(u32 k) { return bomb_pool.at(k); }
// The low byte of bomb_flags.
u16 stage();

// Word w (0-9) of picture k: attribute, code, size, offsets, four extents,
// frames (given).
constexpr u16 picture_word(u32 k, u32 w) { return static_cast<u16>(0x0300 + 0x1000 * w + k); }
// A 20-byte picture (from the attribute), or with `code_first` an 18-byte one
// (from the code); the end marker sets bit 15 of the first word.
void put_picture(TestRom& rom, u32 at, u32 k, u16 frames, bool end = false, bool code_first = false);
// Word w (0-7) of the 16-byte look k: code, size, offsets, four extents.
constexpr u16 look_word(u32 k, u32 w) { return static_cast<u16>(0x5000 + 0x100 * (k % 0x30) + 0x10 * w + k / 0x30); }
void put_look(TestRom& rom, u32 at, u32 k);
// The words of a record from +0, n of them.
std::vector<u16> record_words(u32 record, u32 n);
// The look words a piece or record 0 holds: +4, +10, +12, +14, +18 to +24.
std::vector<u16> held_look(u32 record);
std::vector<u16> look(u32 k);

// A laser bomb of the ship type (x 4) and player at the bomber's laser point
// (x high, y low): bomb_flags as the ship routine leaves it, the laser on.
void start_laser_bomb(u16 type4, bool player2, u32 point);
// The ROM installed and player 1's laser bomb of the ship type started at
// the point, no sound filed.
void restart(const bomb_rom::Rom& rom, u16 type4);
// The bomb put straight into a later stage, its set-up not yet done, as its
// first call leaves it: started, the piece step 8, the stream's 90 frames.
void at_stage(u8 low);
// One frame of the dispatch, sprites captured from a new frame.
void frame();
// The guard words after the pool (0x107314 up to the pickup pool's second record).
void fill_guard();
bool guard_intact();

}  // namespace laser_bomb_rom
