// A synthetic program ROM for the enemy bullet tests: every kind's pattern, the
// direction start table, the plain start's rows, the frame tables with the
// 32-sector direction sprites, the kind 10 and kind 18 codes and the tables
// that velocities and aims read. Every value is made here.
#pragma once
#include "support/game_rom.h"

namespace bullet_rom {
inline constexpr u32 patterns = 0x060000;  // 16 bytes a kind
inline constexpr u16 base_speed = 0x10;
// The pattern of kind k as the ROM holds it unless a test writes its own.
inline constexpr u16 control(u32 k) { return static_cast<u16>(0x8000 | k); }
inline constexpr u16 attribute(u32 k) { return static_cast<u16>(0x2100 + k); }
inline constexpr u16 code(u32 k) { return static_cast<u16>(0x0100 + k); }
// Start record i (directions 2i and 2i + 1 of the half turn).
inline constexpr u16 start_code(u32 i) { return static_cast<u16>(0x0700 + 0x10 * i); }
inline constexpr u16 start_dx(u32 i) { return static_cast<u16>(0x0100 + i); }
inline constexpr u16 start_dy(u32 i) { return static_cast<u16>(0x0200 + i); }
inline constexpr u16 start_bits = 0x0030;
// The plain start's rows for kind k.
inline constexpr u8 plain_palette(u32 k) { return static_cast<u8>(0x40 + k); }
inline constexpr u16 plain_size(u32 k) { return static_cast<u16>(0x0100 + k); }
// The code rows end where the size rows begin: kinds 25 and 26 read sizes 0 and 1.
inline constexpr u16 plain_code(u32 k) { return k < 25 ? static_cast<u16>(0x1000 + 0x10 * k) : plain_size(k - 25); }
inline constexpr u16 plain_x_offset(u32 k) { return static_cast<u16>(0xF000 + k); }
inline constexpr u16 plain_y_offset(u32 k) { return static_cast<u16>(0xF800 + k); }
// The frame tables' words: one code a word address, 0x40 apart.
inline constexpr u32 frame_tables = 0x00C60A;
inline constexpr u16 frame_word(u32 address) { return static_cast<u16>(0x2000 + (address - frame_tables) / 2 * 0x40); }
// The sector of a direction among 32, its offset into a frame table and its flips.
inline constexpr u32 sector32(u8 direction) { return (static_cast<u8>(direction + 1) & 0x3E) >> 1; }
inline constexpr u16 sector_offset(u32 sector) { return static_cast<u16>(2 * (sector % 13)); }
inline constexpr u8 sector_flips(u32 sector) { return sector >= 16 ? 0x08 : 0x00; }
// The first code that the animated start takes from table for the direction.
inline constexpr u16 animated_code(u32 table, u8 direction) {
  return frame_word(table + sector_offset(sector32(direction)));
}
inline constexpr u16 kind10_code(u32 i) { return static_cast<u16>(0x0C70 + i); }
inline constexpr u16 kind18_code(u32 i) { return static_cast<u16>(0x0C90 + i); }

// Kind k's pattern at its place.
void put_pattern(TestRom& rom, u32 k, u16 control, u16 attribute, u16 code, u16 speed_word = base_speed);
// All the tables above.
void put_tables(TestRom& rom);
// Play as the bullet tests start it: every slot zeroed, fire on, no boss beaten,
// no bomb, no scroll, the first loop, frame_count and random_state 0, no ship.
void clear_play();
}  // namespace bullet_rom
