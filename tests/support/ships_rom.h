// A synthetic ROM for the ships' routines: the start and common templates, the
// per-type set-up tables, a direction table with distinct entries, the bank
// picture tables, a shot descriptor for every type and power with its code
// list and template, a run of count words, the item descriptors and the
// dying and blast scripts. Each word names where it lies,
// so a test sees which entry a routine read.
#pragma once
#include "support/game_rom.h"

namespace ships_rom {
// Player p's start template word at byte offset o (0-14).
constexpr u16 start_word(u32 player, u32 o) { return static_cast<u16>(0x5100 + 0x100 * player + o); }
// The common template's word at ShipRecord offset o (0x10-0x3E); but a ship
// starts level (bank 0) with its laser off and a shield of 0x3C.
constexpr u16 common_word(u32 o) {
  return o == 0x18 ? u16{0} : o == 0x3E ? u16{0x3C00} : static_cast<u16>(0x6000 + o);
}
constexpr u8 colour(u32 player, u32 type) { return static_cast<u8>(0x71 + 0x10 * player + type); }
constexpr u8 speed(u32 type) { return static_cast<u8>(0x10 + 8 * type); }
constexpr u16 code(u32 type) { return static_cast<u16>(0x0900 + type); }
constexpr u32 x_extents(u32 type) { return (0x1100u + type) << 16 | (0x1200u + type); }
constexpr u32 shot_levels(u32 type) { return 0x30000 + 0x100 * type; }
constexpr u32 laser_levels(u32 type) { return 0x31000 + 0x100 * type; }
// The direction of stick bits i: none for no bits or opposite bits, else 4 i.
constexpr u8 direction(u32 i) {
  return i == 0 || (i & 3) == 3 || (i & 12) == 12 ? static_cast<u8>(0x80 + i) : static_cast<u8>(4 * i);
}
// The bank tables, by the word offset u (-4..4) from their middle.
constexpr u16 bank_code(i32 u) { return static_cast<u16>(0x0A00 + u); }
constexpr u16 bank_extent(i32 byte_offset) { return static_cast<u16>(0x0B00 + byte_offset); }
// Type t, power p: the descriptor, its attribute, its code list's codes
// (c = 0, 2, 4) and its template words (k = 0-10).
constexpr u32 descriptor(u32 t, u32 p) { return 0x32000 + 0x200 * t + 0x40 * p; }
constexpr u32 code_list(u32 t, u32 p) { return 0x33000 + 0x100 * t + 0x10 * p; }
constexpr u16 shot_attribute(u32 t, u32 p) { return static_cast<u16>(0x4000 + 0x10 * t + p); }
constexpr u16 shot_code(u32 t, u32 p, u32 c) { return static_cast<u16>(0x7000 + 0x100 * t + 0x10 * p + c); }
constexpr u16 template_word(u32 t, u32 p, u32 k) { return static_cast<u16>(0x0100 * (1 + t) + 0x20 * p + k); }
// The address of a count word of value n (0-63).
constexpr u32 count_word(u32 n) { return 0x34000 + 2 * n; }

// Item kind k's descriptor and its word w (0-8).
constexpr u32 item_descriptor(u32 kind) { return 0x2A800 + 0x20 * kind; }
constexpr u16 item_word(u32 kind, u32 w) { return static_cast<u16>(0xD000 + 0x100 * kind + w); }
// The dying script's frames and the blast script's steps (the last one ends it).
struct DyingFrame {
  u16 duration, code, size;
  u32 offsets;
};
inline constexpr DyingFrame dying_frames[] = {
    {4, 0x0100, 0x0202, 0x01000200}, {100, 0, 0x0101, 0x03000400}, {100, 0x0102, 0x0303, 0}};
struct BlastStep {
  u16 code, size;
  u32 offsets;
};
inline constexpr BlastStep blast_steps[] = {{0x0720, 0x0303, 0xFF00FE00}, {0x0721, 0x0304, 0xFD00FC00}, {0x8000, 0, 0}};

// The version's ROM (version_jp: every named table at its Japanese place; the
// lists that the tables point at stay where they are).
struct Rom : GameRom {
  explicit Rom(int version = 0);
};

// The ship tasks' slots (tasks 2 and 3).
constexpr u32 p1_slot = 0x100082;
constexpr u32 p2_slot = 0x1000C2;
// Starts the routines on the fiber with the ROM, both slots' player bytes set
// and a game mode of play.
void start(const Rom& rom);
}  // namespace ships_rom
