// Drawing services that the coin, credit and test-menu routines call, until
// the drawing subsystem gives them their full forms (their declarations then
// belong in draw.h).
#pragma once
#include "board/m68k_prelude.h"

// n + 1 cells 256 bytes apart from the address (within the 16 KB map), the tile
// code + 1 from cell to cell (on across runs), for m + 1 runs, each run 4 bytes lower.
void put_tile_block(u32 cell, u16 n, u16 m, u32 address);
// The same cell into n + 1 cells 256 bytes apart, for count + 1 runs 4 bytes lower.
void fill_tile_block(u32 cell, u16 n, u16 count, u32 address);
void draw_credits_p1();
void draw_credits_p2();
void draw_lives();
void print_message_tall(u32 id);
// The play RAM that clear_play_objects clears: the object pools and play words.
inline constexpr RamArea play_object_ram{0x10225A, 0x1088F0 - 0x10225A};
// Ends the play tasks and clears play_object_ram.
void clear_play_objects();
