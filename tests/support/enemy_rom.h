// A synthetic ROM and play state for the enemy tests: the task group that the
// spawns search from slot 7, a plain blast script for every blast class, the
// aim tables and the bullet tables; and the objects that an enemy started,
// read back from their task slots. Every value is made here.
#pragma once
#include <ostream>
#include <vector>

#include "support/game_rom.h"

namespace enemy_rom {
// Every blast class's script: one step of 4 frames, code 0x0777.
inline constexpr u32 blast_script = 0x030000;

void put_tables(TestRom& rom);
// The tables into the ROM, the program started on it with the sprite output
// and the draw lists fresh, and play cleared.
void start(TestRom& rom);
// Play as the enemy tests start it: every task slot, body pool A, the small
// pools, the spawn template, the point counters and the chain records zeroed;
// both ships out of play; no scroll, frame 0, the first stage, rank 0.
void clear_play();
// An object of n + 1 entries in use from body in the slot, of the type, set up.
void make_object(u32 slot, u32 body, u8 n, u8 type);

// An object started through the spawn template: its start long and the
// template fields as its slot holds them.
struct Spawned {
  u32 start_long;
  u32 parent;
  u16 heading;
  u16 mode;
  u32 offset;
  u16 pickup;
  u16 debris;
  u16 debris_kind;
  bool operator==(const Spawned&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Spawned& s);
// The slots in use from index 7 on, in order.
std::vector<Spawned> spawned();
// The kind words (+0) of a pool's entries in use, in order, and their positions.
std::vector<u16> kinds_in_use(u32 pool, u32 count, u32 size);
std::vector<u32> positions_in_use(u32 pool, u32 count, u32 size);
}  // namespace enemy_rom
