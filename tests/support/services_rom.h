// A synthetic program ROM for the object services of both programs: the
// bullet tables of bullet_rom, the blast tables with sixteen body scripts, the
// effect, event object and debris records, two damage lists, a table of part
// offsets, the stage map tests over a coloured layer-1 map, the direction
// sprites, the random tables and two sounds. Whatever the US program has at a
// place that moves, a Japanese GameRom has at its image (GameRom::at); the
// ROM addresses stored in the tables are the version's own. Every value is
// made here.
#pragma once
#include "support/game_rom.h"

namespace services_rom {
inline constexpr u32 scratch = 0x100800;  // where a case keeps what the routines gave
// US places (a Japanese ROM has them at their images).
inline constexpr u32 script_base = 0x030000;  // sixteen body scripts, 0x40 bytes apart
inline constexpr u32 word_damage_list = 0x030E00;
inline constexpr u32 long_damage_list = 0x030E40;
inline constexpr u32 part_offsets = 0x030F00;
inline constexpr u32 layer1_map = 0x200000;
// A pattern of kind 5 with the direction-dependent start.
inline constexpr u16 direction_kind = 30;
// The blast script of a class.
inline constexpr u32 script(u32 blast_class) { return script_base + 0x40 * blast_class; }

// Everything above at the ROM's version's places.
void put_data(GameRom& rom);
// Sprite output from bank 0 on, both draw lists empty.
void new_output();
// A sum of every sprite RAM word.
u16 output_sum();
// The layer-1 map, each cell of its own colour group.
void colour_map();
}  // namespace services_rom
