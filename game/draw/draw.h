// Game program (US): drawing and the score display.
#pragma once
#include "board/m68k_prelude.h"

// Bits 0-1: the large HIT counter shows (set by the host's big-HIT setting).
inline constexpr RamByte big_hit_flags{0x101738};

// The ships' trails: 19 entries {u16 board x, u16 board y} each.
inline constexpr u32 p1_trail_history = 0x101916;
inline constexpr u32 p2_trail_history = 0x101962;
inline constexpr u32 trail_entries = 19;
// Bees taken by each player (the rank adds their low bytes).
inline constexpr RamWord p1_bees{0x10379A};
inline constexpr RamWord p2_bees{0x10379E};

// ---- Sprite output and draw lists ---------------------------------------------

// Bit 0 set while the bank at 0x500000 is being built, clear while 0x504000 is.
inline constexpr RamByte sprite_bank_toggle{0x101200};
// Start of the bank being built, 0x500000 or 0x504000 (sprite_bank_start).
inline constexpr RamLong sprite_bank_start{0x101202};

// The video register whose bits 0-1 select the sprite bank shown.
inline constexpr u32 sprite_bank_select = 0x900008;
inline constexpr u32 sprite_entry_size = 16;
// The two draw lists in bank 3: 511 requests of 16 bytes and a closing word each.
inline constexpr u32 draw_list_a_base = 0x50C000;
inline constexpr u32 draw_list_b_base = 0x50E000;
// A word of a request (the record's own word +0) with this bit set continues the list.
inline constexpr u16 draw_request_mark = 0x8000;

// Whether the bank being built has room for an entry at this write pointer: a
// frame keeps to 1023 entries, so that the entry the frame end parks at the
// pointer still lies in the bank. Whatever is emitted beyond is dropped.
bool sprite_entry_free(u32 entry);
// The record's words +2 to +14 (attribute, code, x, y, size, x and y offsets)
// as the next entry of the bank being built, words 5-7 left as they are.
void emit_sprite(u32 record);
// A whole entry from the words (x and y in 1/64 pixel, no offsets), words 5-7 zero.
void emit_sprite_words(u16 attribute, u16 code, u16 x, u16 y, u16 size);
// The record's words +2 to +14 as a request on draw list A. Gives the list's
// new end (the pointer as it was when the list was full).
u32 queue_draw_entry_a(u32 record);
u32 queue_draw_words_a(u16 attribute, u16 code, u16 x, u16 y, u16 size);
u32 queue_draw_entry_b(u32 record);
u32 queue_draw_words_b(u16 attribute, u16 code, u16 x, u16 y, u16 size);
// The list's requests as sprites, in the order they were queued.
void emit_draw_list_a();
void emit_draw_list_b();
// Shows the bank just built and starts the other one (vblank only).
void flip_sprite_bank();

// ---- Tile printing ---------------------------------------------------------------

// The ROM message table: 8 bytes an entry (attribute word, signed offset word
// from the text layer's start, text address long); texts end at a backslash.
inline constexpr u32 message_table = 0x0028BC;
inline constexpr u32 text_layer = 0x404000;

// Cells are attribute << 16 | tile code; counts are less one (0 is one, 0xFFFF 65536).
void put_tile(u32 cell, u32 address);
// runs + 1 runs of cells + 1 consecutive tile codes, a run along a row of the
// text layer (256 bytes a cell, within the start's 16 KB window), each run
// one column back (4 bytes lower, column 63 after column 0).
void put_tile_block(u32 cell, u16 runs, u16 cells, u32 start);
// The same in a 16x16-tile map: 128 bytes a cell.
void put_tile_block_16x16(u32 cell, u16 runs, u16 cells, u32 start);
// The one cell into runs + 1 runs of cells + 1 cells 256 bytes apart, each
// run 4 bytes lower; plain address arithmetic, nothing wraps.
void fill_tile_block(u32 cell, u16 runs, u16 cells, u32 start);
void clear_tile_block(u16 runs, u16 cells, u32 start);
void clear_layer0_map16();
void clear_layer1_map16();
void clear_text_layer();
void print_message(u32 id);
// A message in the tall font: each character two cells, one line apart.
void print_message_tall(u32 id);

// ---- Play-object clearing ----------------------------------------------------------

// The play RAM that clear_play_objects clears: the object pools and play words.
inline constexpr RamArea play_object_ram{0x10225A, 0x1088F0 - 0x10225A};
// Ends the play tasks (1 and 2-59, or 1 and 4-60 while the stage clear runs),
// clears play_object_ram and then stage_clear_active.
void clear_play_objects();

// ---- Palette fade starts ---------------------------------------------------------

// A fade to black over a range table (four {groups, offset} longs); replaces a
// running fade.
void start_palette_fade_out(u32 range_table);
// The same over the whole-screen range table.
template <int V>
void start_palette_fade_1c_fixed();
// A fade to white over a range table; replaces a running fade.
void start_palette_fade_1c(u32 range_table);
// A fade in from black of a colour table, only when no fade runs.
void start_palette_fade_in(u32 colour_table);

// ---- Drawing tasks ----------------------------------------------------------------

template <int V>
void score_task(u32 slot);
template <int V>
void draw_task(u32 slot);
template <int V>
void stage_start_task(u32 slot);
void draw_chain_and_scores();
