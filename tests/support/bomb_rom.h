// A synthetic ROM for the bombs: the bomb start's sound tables, the end sounds
// of a bomb fired with the laser off and ending with it on, the random table
// that the pieces draw from, and each ship type's parameter block, pictures,
// scripts and piece tables. Every word names where it lies, so a test sees
// which entry a routine read; the blocks and scripts can be rewritten per test.
#pragma once
#include <vector>

#include "support/game_rom.h"

namespace bomb_rom {

// The bomb start's sounds by table (0 laser off, 1 laser on), player and ship
// type: the first on channel 2, the second on channel 3; a few are 0 (none).
constexpr u16 first_start_sound(u32 table, u32 player, u32 type) {
  return table == 0 && player == 1 && type == 2 ? u16{0} : static_cast<u16>(0x2020 + 0x10 * table + 3 * player + type);
}
constexpr u16 second_start_sound(u32 table, u32 player, u32 type) {
  return table == 1 && player == 0 && type == 1 ? u16{0} : static_cast<u16>(0x3040 + 0x10 * table + 3 * player + type);
}
// The end sound while the bomber's laser is on, by byte offset (ship type x 4,
// + 2 for player 2), on channel 2.
constexpr u16 end_laser_sound(u32 offset) { return static_cast<u16>(0x2060 + offset); }
// The random table's byte i (read after the state's low byte has stepped to i,
// with the state's high byte 0): some 0, some with bit 7 set.
constexpr u8 random_byte(u32 i) { return i % 5 == 0 ? u8{0} : static_cast<u8>(i * 37 + (i % 3 == 0 ? 0x80 : 0)); }

// Ship type 0's parameter block.
struct Type0Block {
  u32 picture = 0x0B300000;  // attribute and code
  u16 x = 0x2400;
  u16 size = 0x0404;
  u32 offsets = 0xFC00FC00;
  u16 flash_index = 14;
  u16 frames = 60;
  u16 threshold = 20;
  u8 countdown = 1;
  u8 period = 3;
  u16 spawn_index = 28;
  u16 damage_delay = 10;
  u16 damage_switch = 0;
};
// Flash code by byte offset (0-14), spawn-point record j (0-7) and its offsets
// and directions (a: 0, b: 1).
constexpr u16 flash_code(u32 offset) { return static_cast<u16>(0x1100 + offset); }
constexpr u32 spawn_point(u32 j) { return 0x48000 + 12 * j; }
u32 spawn_offset(u32 j, u32 ab);
constexpr u16 spawn_direction(u32 j, u32 ab) { return static_cast<u16>(0x0100 * j + 8 * j + 4 * ab); }

// Ship type 1: the block, the first-phase script steps, the pieces' table rows
// and their animation scripts.
struct Type1Block {
  u32 picture = 0x0C302000;
  u32 position = 0x18001E00;
  u16 size = 0x0505;
  u32 offsets = 0xFB00FB00;
  u32 words22 = 0x12345678;
  u16 first_delay = 1;
  u16 word28 = 0x0003;
  u16 phase = 0;
};
inline constexpr u32 type1_script = 0x48200;
// A script step: its delay word, or with end set the end mark; n + 1 pictures.
struct ScriptStep {
  u16 delay;
  u16 n;
  bool end = false;
};
// The picture of a step's record r: code, x, y, size, offsets (6 words).
u16 step_word(u32 step, u32 record, u32 w);
inline constexpr u32 type1_pieces_word = 0x8000;  // the pieces' set-up flags
inline constexpr u16 type1_pieces_attribute = 0x0D31;
inline constexpr u16 type1_pieces_code = 0x2300;
struct PieceRow {
  u16 x, y;
  u32 script;
  u16 delay, plays;
};
// Piece k's (1-14) row by default: its own script, a delay of 3 + k, 2 plays.
PieceRow piece_row(u32 k);
constexpr u32 piece_script(u32 k) { return 0x48800 + 0x40 * k; }
// A piece animation entry: duration (bit 15 the end), code, size, offsets.
struct PieceEntry {
  u16 duration, code, size, dx, dy;
};
// Piece k's default script: two entries (the second of code 0), then the end.
std::vector<PieceEntry> piece_entries(u32 k);

// Ship type 2: the block, the spark template, the start points and directions
// and record 0's four frames.
struct Type2Block {
  u32 picture = 0x0A304000;
  u32 position = 0x20001800;
  u16 size = 0x0606;
  u32 offsets = 0xFA00FA00;
  u16 frame_index = 24;
  u16 frames = 80;
  u16 word22 = 0x0102;
  u8 countdown = 3;
  u8 period = 5;
  u16 word26 = 0;
  u16 damage_delay = 6;
  u16 damage_switch = 0;
};
// The template's words in the order the ROM holds them (+0, +2, +4, +10,
// +12, +14, +16, +18, +20, +22, +24, +26, +28, +30).
inline constexpr u16 spark_template[14] = {0x8000, 0x0E32, 0x4700, 0x0101, 0xFF00, 0xFE00, 0x5555,
                                           2,      0x7777, 5,      0x6666, 0x1400, 0x4810, 0x3333};
constexpr u16 spark_x(u32 row) { return static_cast<u16>(0x1000 + 0x180 * row); }
constexpr u16 spark_y(u32 row) { return static_cast<u16>(0x0800 + 0x100 * row); }
constexpr u8 spark_direction(u32 row) { return static_cast<u8>(4 * row); }
// Record 0's frame at byte offset 0, 8, 16, 24: code, size, offsets (frame 8's
// offsets 0).
constexpr u16 frame_code(u32 offset) { return static_cast<u16>(0x4900 + offset); }
constexpr u16 frame_size(u32 offset) { return static_cast<u16>(0x0300 + offset); }
constexpr u32 frame_offsets(u32 offset) { return offset == 8 ? 0 : 0xF000F100u + offset; }

struct Rom : GameRom {
  // The tables at the version's addresses (the US ROM by default); the
  // blocks below 0xCD66 lie at the same addresses in both.
  explicit Rom(int version = 0);
  void put_type0(const Type0Block& b);
  void put_type1(const Type1Block& b);
  void put_type1_script(const std::vector<ScriptStep>& steps);
  void put_piece(u32 k, const PieceRow& row, const std::vector<PieceEntry>& entries);
  void put_type2(const Type2Block& b);
};

// Starts the routines with the ROM: no bomb, no countdown, the pool clear,
// frame_count and random_state 0, objects moving.
void start(const Rom& rom);
// Rewrites bomb_pool record 0 as the ship routine leaves it at a plain bomb's
// start: flags, ship type x 4, the ship's place.
void start_plain_bomb(u16 flags, u16 ship_type4, u32 place);
}  // namespace bomb_rom
