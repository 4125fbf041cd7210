// Game program (US): drawing and the score display.
#pragma once
#include "board/m68k_prelude.h"

// Bits 0-1: the large HIT counter shows (set by the host's big-HIT setting).
inline constexpr RamByte big_hit_flags{0x101738};
inline constexpr RamByte sprite_bank_flag{0x101200};   // bit 0: the bank at 0x500000 is built
inline constexpr RamLong sprite_bank_limit{0x10120A};  // end of the bank's used entries

// The ROM message table: 8 bytes an entry (attribute word, signed offset word
// from the text layer's start, text address long); texts end at a backslash.
inline constexpr u32 message_table = 0x0028BC;
inline constexpr u32 text_layer = 0x404000;

template <int V>
void score_task(u32 slot);
template <int V>
void draw_task(u32 slot);
template <int V>
void stage_start_task(u32 slot);
void draw_chain_and_scores();
void put_tile(u32 cell, u32 address);
void print_message(u32 id);
void clear_layer0_map16();
void clear_layer1_map16();
void clear_text_layer();
void flip_sprite_bank();
// Appends a draw request for the body entry to draw list A.
void queue_draw_entry_a(u32 body);
