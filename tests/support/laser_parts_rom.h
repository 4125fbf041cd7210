// A synthetic ROM for the laser parts: the flare lists by power, the scripted
// kinds' colour bytes and record lists, kind 1's timed frames, the beam-start
// sounds, the emitter's attributes, the glow's looks, the sparks' colours and
// particle templates. Each word names where it lies, so a test sees which
// entry a routine read; the record lists are filled by the tests. A Japanese
// ROM holds the tables at their Japanese places; the lists they point to lie
// at the same addresses in both.
#pragma once
#include <vector>

#include "game/players/players.h"
#include "support/game_rom.h"

namespace laser_parts_rom {

inline constexpr u32 task57_slot = 0x100E42;
// The two players' parts: entry k of a player's 25, and its counter n.
inline constexpr u32 p1_part(u32 k) { return laser_part_pool.at(k); }
inline constexpr u32 p2_part(u32 k) { return laser_part_pool.at(laser_parts_per_player + k); }
inline constexpr u16 p1_counter(u32 k) { return static_cast<u16>(49 - k); }
inline constexpr u16 p2_counter(u32 k) { return static_cast<u16>(24 - k); }

// The flare's frame f (0-6) of power p: code, size, offsets.
inline constexpr u32 flare_list(u32 p) { return 0x051000 + 0x40 * p; }
inline constexpr u16 flare_code(u32 p, u32 f) { return static_cast<u16>(0x6000 + 0x10 * p + f); }
inline constexpr u16 flare_size(u32 f) { return static_cast<u16>(0x0100 + f); }
inline constexpr u16 flare_dx(u32 f) { return static_cast<u16>(0x0040 * f); }
inline constexpr u16 flare_dy(u32 f) { return static_cast<u16>(0x0080 * f); }
// Kind k's (0-2) colour list and record list behind table offset t (0 or 4).
inline constexpr u32 colour_list(u32 kind, u32 t) { return 0x052000 + 0x400 * kind + 0x100 * (t / 4); }
inline constexpr u32 record_list(u32 kind, u32 t) { return 0x053000 + 0x400 * kind + 0x200 * (t / 4); }
inline constexpr u8 record_colour(u32 kind, u32 t, u32 r) { return static_cast<u8>(0x10 * kind + 8 * (t / 4) + r); }
// The beam start's sound of kind k for a player, and the emitter's attribute.
inline constexpr u16 beam_sound(u32 kind, bool player1) {
  return static_cast<u16>((player1 ? 0x0041 : 0x1051) + 2 * kind);
}
inline constexpr u16 emitter_attribute(u32 type) { return static_cast<u16>(0x0A30 + type); }
// The glow's look of power p: code, size, offsets, cycle end, restart, step.
inline constexpr u16 glow_code(u32 p) { return static_cast<u16>(0x2000 + 0x100 * p); }
inline constexpr u16 glow_step(u32 p) { return static_cast<u16>(1 + p); }
inline constexpr u16 glow_word(u32 p, u32 k) {
  const u16 w[7] = {glow_code(p),
                    static_cast<u16>(0x0200 + p),
                    static_cast<u16>(0xFA00 + p),
                    static_cast<u16>(0xFB00 + p),
                    static_cast<u16>(glow_code(p) + 3 * glow_step(p)),
                    static_cast<u16>(glow_code(p) + 0x10),
                    glow_step(p)};
  return w[k];
}
inline constexpr u8 spark_colour_of(u32 type) { return static_cast<u8>(0x51 + type); }

struct Record {
  u8 first;
  u16 code, step, size, dx, dy;
};

struct Rom : GameRom {
  // The tables at the version's addresses (the US ROM by default).
  explicit Rom(int version = 0);
  // Record r of kind k's list behind table offset t.
  void record(u32 kind, u32 t, u32 r, const Record& rec);
  // Kind 1's timed frame i: its duration byte and code.
  void timed_frame(u32 i, u8 duration, u16 code);
};

// Starts the routines: pools, beam states and impacts clear, no bomb, both
// players in the game; ships in play at (0x1000, 0x2000) and (0x1000, 0x2800),
// of type 1 and 2, power 0; their laser points 0x100 ahead; ship steps 0.
void start(const Rom& rom);
// That state alone (for a program of either version already running).
void put_state();
// A part's words from +0.
void put_part(u32 part, const std::vector<u16>& words);

}  // namespace laser_parts_rom
