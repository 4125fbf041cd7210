// Game program (US): stage flow and stage display objects.
#pragma once
#include "board/m68k_prelude.h"

inline constexpr RamWord stage{0x101A40};
inline constexpr RamWord stage_loop{0x101A42};  // the loop (second round) counter

// The ground scroll, written by the stage task: its position and this frame's
// change, both in 1/64 pixel.
inline constexpr RamWord scroll_base{0x10884A};
inline constexpr RamWord scroll_base_step{0x10884C};
// Added to positions on the stage map, 1/64 pixel.
inline constexpr RamWord stage_map_offset{0x108864};
// Non-zero from a game or stage start until the ships' entry ends; its low
// byte's bit 1 is set at a mark of the entry's moves.
inline constexpr RamWord ships_entry_pending{0x108846};

// Moves every event object in use with the scroll and runs its kind's routine.
template <int V>
void run_event_objects();

// Draws the stage curtain and moves it on, while it is active.
template <int V>
void run_stage_curtain();

template <int V>
void stage_task(u32 slot);
template <int V>
void stage_event_task(u32 slot);
template <int V>
void stage_change_task(u32 slot);

// Object routines, reached only through the object runner by the 68000 address
// that the object type table names: an init routine once, at the object's first
// run, an update handler at every later run. Each takes the task slot's address
// and the address of the object's first body entry.
template <int V>
void debug_display_init(u32 slot, u32 body);  // init 0x372C0
template <int V>
void debug_display_update(u32 slot, u32 body);  // update 0x37318
void stage_caption_init(u32 slot, u32 body);  // init 0x384DC
template <int V>
void stage_caption_update(u32 slot, u32 body);  // update 0x385B2
template <int V>
void ships_sequence_init(u32 slot, u32 body);  // init 0x38B3C
template <int V>
void ships_sequence_update(u32 slot, u32 body);  // update 0x38D36
void tile_text_init(u32 slot, u32 body);  // init 0x3DEE2
template <int V>
void tile_text_update(u32 slot, u32 body);  // update 0x3DEE8
