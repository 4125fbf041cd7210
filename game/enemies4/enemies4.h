// Game program (US): enemies, fourth block.
#pragma once
#include "board/m68k_prelude.h"
#include "game/objects/objects.h"

// Slot words that the set-up of some of these types clears as their own
// (clear_type_words' own word).
inline constexpr Field<u16> set_up_word_48{48};
inline constexpr Field<u16> set_up_word_50{50};

// Object routines, reached only through the object runner by the 68000 address
// that the object type table names: an init routine once, at the object's first
// run, an update handler at every later run. Each takes the task slot's address
// and the address of the object's first body entry.
template <int V>
void enemy_init_1cf3e(u32 slot, u32 body);                 // init 0x1CF3E
template <int V>
void enemy_update_1cf9e(u32 slot, u32 body);               // update 0x1CF9E
template <int V>
void large_item_carrier_init_1d1f0(u32 slot, u32 body);    // init 0x1D1F0
template <int V>
void large_item_carrier_update_1d2e2(u32 slot, u32 body);  // update 0x1D2E2
template <int V>
void enemy_init_1d774(u32 slot, u32 body);                 // init 0x1D774
template <int V>
void enemy_update_1d810(u32 slot, u32 body);               // update 0x1D810
template <int V>
void enemy_init_1da94(u32 slot, u32 body);                 // init 0x1DA94
template <int V>
void enemy_update_1db16(u32 slot, u32 body);               // update 0x1DB16
template <int V>
void enemy_init_1dcac(u32 slot, u32 body);                 // init 0x1DCAC
template <int V>
void enemy_update_1dd00(u32 slot, u32 body);               // update 0x1DD00
template <int V>
void enemy_init_1dd94(u32 slot, u32 body);                 // init 0x1DD94
template <int V>
void enemy_update_1dde8(u32 slot, u32 body);               // update 0x1DDE8
template <int V>
void enemy_init_1de82(u32 slot, u32 body);                 // init 0x1DE82
template <int V>
void enemy_update_1def6(u32 slot, u32 body);               // update 0x1DEF6
template <int V>
void enemy_init_1e038(u32 slot, u32 body);                 // init 0x1E038
template <int V>
void enemy_update_1e090(u32 slot, u32 body);               // update 0x1E090
template <int V>
void enemy_init_1e1be(u32 slot, u32 body);                 // init 0x1E1BE
template <int V>
void enemy_update_1e258(u32 slot, u32 body);               // update 0x1E258
template <int V>
void large_enemy_init_1e584(u32 slot, u32 body);           // init 0x1E584
template <int V>
void large_enemy_update_1e6a2(u32 slot, u32 body);         // update 0x1E6A2
template <int V>
void large_enemy_init_1ed50(u32 slot, u32 body);           // init 0x1ED50
template <int V>
void large_enemy_update_1ee20(u32 slot, u32 body);         // update 0x1EE20
template <int V>
void large_enemy_init_1f4b8(u32 slot, u32 body);           // init 0x1F4B8
template <int V>
void large_enemy_update_1f620(u32 slot, u32 body);         // update 0x1F620
template <int V>
void enemy_init_1fdbe(u32 slot, u32 body);                 // init 0x1FDBE
template <int V>
void enemy_init_1fdce(u32 slot, u32 body);                 // init 0x1FDCE
template <int V>
void boss_offset_tool_init(u32 slot, u32 body);            // init 0x1FE6E
template <int V>
void boss_offset_tool_update(u32 slot, u32 body);          // update 0x1FEAC
template <int V>
void enemy_init_1ff60(u32 slot, u32 body);                 // init 0x1FF60
template <int V>
void enemy_update_1ffce(u32 slot, u32 body);               // update 0x1FFCE
template <int V>
void enemy_init_201ca(u32 slot, u32 body);                 // init 0x201CA
template <int V>
void enemy_update_20276(u32 slot, u32 body);               // update 0x20276
template <int V>
void enemy_init_2030a(u32 slot, u32 body);                 // init 0x2030A
template <int V>
void enemy_update_203a8(u32 slot, u32 body);               // update 0x203A8
template <int V>
void enemy_init_20514(u32 slot, u32 body);                 // init 0x20514
template <int V>
void enemy_update_205b0(u32 slot, u32 body);               // update 0x205B0

// ---- Part routines of the large enemies 0x1EE20 and 0x1F620 -------------------------------
//
// 0x1EE20's phase routines (0: wait and line up with the target ship, 1: part
// B closes in, 3: part B leaves along x), each ending in the common firing and
// drawing step; 0x1F620's body script step of one entry, the step of one
// detachable part and the map point of a sprite size at the core's place.
template <int V>
void large_enemy_1ee20_wait_and_align(u32 slot, u32 body);  // 0x1F0D6 (JP 0x1F0D0: large_enemy_1ee20_wait_phase_jp)
template <int V>
void large_enemy_1ee20_approach(u32 slot, u32 body);        // 0x1F108 (JP 0x1F102: large_enemy_1ee20_dock_phase_jp)
template <int V>
void large_enemy_1ee20_depart(u32 slot, u32 body);          // 0x1F13E (JP 0x1F138: large_enemy_1ee20_leave_phase_jp)
template <int V>
void large_enemy_1ee20_fire_and_draw(u32 slot, u32 body);
template <int V>
void large_enemy_1f620_run_part_script(u32 slot, u32 entry);  // JP: large_enemy_1f620_step_entry_script_jp
// The part's step by its state word (at the address state, its speed two bytes
// on) and its release effect's word; the part's hits in d0's low word, or d0
// as it came when the part is gone.
u32 step_parts_1f620(u32 slot, u32 part, u32 state, u32 effect, u32 d0);
// probe_stage_map's map point for the size at (x, y), without the map test.
MapPoint compute_part_offsets_1f620(u16 size, u16 x, u16 y);
