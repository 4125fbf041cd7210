// Game program (US): enemies, fourth block.
#pragma once
#include "board/m68k_prelude.h"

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
