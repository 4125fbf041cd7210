// Game program (US): enemies, first block.
#pragma once
#include "board/m68k_prelude.h"

// Body pools. An entry is free while the high byte of its flags word is 0;
// claiming writes 0x8000 into the flags word and leaves the other 30 bytes as
// the previous owner left them. A run never spills into another pool.

// Takes count + 1 consecutive free entries from the body pool that byte +13 of
// the object slot chooses (bit 7 clear: pool A; bit 7 set: pool B, or pool C
// with bit 2 set as well), marks each in use (0x8000) and gives the first one's
// address. The carry reports that the pool has no room; nothing is written then.
Flags alloc_body(u16 count, u32 slot, u32& body);
// The same in body_pool_a, whatever the slot.
Flags alloc_body_pool100(u16 count, u32& body);
// The lowest run of count + 1 free entries among the pool's first `entries`.
Flags alloc_body_run(u32 pool, u16 entries, u16 count, u32& body);
// The ship (0 player 1, 1 player 2) that the object in the slot targets.
u8 assign_target_player(u32 slot);
// Places a new enemy from the stage's placement tables by the slot's placement word +14.
void place_enemy(u32 slot, u32 body);

// Object routines, reached only through the object runner by the 68000 address
// that the object type table names: an init routine once, at the object's first
// run, an update handler at every later run. Each takes the task slot's address
// and the address of the object's first body entry.
template <int V>
void blast_effect_init_0d128(u32 slot, u32 body);        // init 0x0D128
template <int V>
void blast_effect_update_0d1ce(u32 slot, u32 body);      // update 0x0D1CE
// Ends the object at once (end_object): as init and update of a type, the
// object takes its entries, frees them and ends in the frame it starts.
void end_object_now(u32 slot, u32 body);                 // init 0x0D246, update 0x0D246
template <int V>
void enemy_init_0d24e(u32 slot, u32 body);               // init 0x0D24E
template <int V>
void enemy_update_0d2b4(u32 slot, u32 body);             // update 0x0D2B4
template <int V>
void enemy_init_0d504(u32 slot, u32 body);               // init 0x0D504
template <int V>
void enemy_init_0d53c(u32 slot, u32 body);               // init 0x0D53C
template <int V>
void enemy_init_0d57c(u32 slot, u32 body);               // init 0x0D57C
template <int V>
void enemy_init_0d5bc(u32 slot, u32 body);               // init 0x0D5BC
template <int V>
void enemy_update_0d61c(u32 slot, u32 body);             // update 0x0D61C
template <int V>
void enemy_init_0d7fe(u32 slot, u32 body);               // init 0x0D7FE
template <int V>
void enemy_init_0d85c(u32 slot, u32 body);               // init 0x0D85C
template <int V>
void enemy_update_0d902(u32 slot, u32 body);             // update 0x0D902
template <int V>
void enemy_init_0db34(u32 slot, u32 body);               // init 0x0DB34
template <int V>
void enemy_update_0dbf6(u32 slot, u32 body);             // update 0x0DBF6
template <int V>
void enemy_init_0dcb4(u32 slot, u32 body);               // init 0x0DCB4
template <int V>
void enemy_update_0dd0c(u32 slot, u32 body);             // update 0x0DD0C
template <int V>
void enemy_init_0df0c(u32 slot, u32 body);               // init 0x0DF0C
template <int V>
void enemy_update_0dfce(u32 slot, u32 body);             // update 0x0DFCE
template <int V>
void large_enemy_init_0e27c(u32 slot, u32 body);         // init 0x0E27C
template <int V>
void large_enemy_update_0e322(u32 slot, u32 body);       // update 0x0E322
template <int V>
void large_enemy_init_0e5d6(u32 slot, u32 body);         // init 0x0E5D6
template <int V>
void large_enemy_update_0e6e0(u32 slot, u32 body);       // update 0x0E6E0
template <int V>
void item_carrier_init_0ec0a(u32 slot, u32 body);        // init 0x0EC0A
template <int V>
void item_carrier_update_0ecea(u32 slot, u32 body);      // update 0x0ECEA
template <int V>
void enemy_init_0efae(u32 slot, u32 body);               // init 0x0EFAE
template <int V>
void enemy_update_0f156(u32 slot, u32 body);             // update 0x0F156
template <int V>
void large_enemy_init_0f47a(u32 slot, u32 body);         // init 0x0F47A
template <int V>
void large_enemy_update_0f592(u32 slot, u32 body);       // update 0x0F592
template <int V>
void large_enemy_init_0fa72(u32 slot, u32 body);         // init 0x0FA72
template <int V>
void large_enemy_update_0fb78(u32 slot, u32 body);       // update 0x0FB78
template <int V>
void enemy_init_101c8(u32 slot, u32 body);               // init 0x101C8
template <int V>
void enemy_update_1025c(u32 slot, u32 body);             // update 0x1025C
template <int V>
void enemy_init_10526(u32 slot, u32 body);               // init 0x10526
template <int V>
void enemy_update_10580(u32 slot, u32 body);             // update 0x10580
template <int V>
void large_enemy_init_1068e(u32 slot, u32 body);         // init 0x1068E
template <int V>
void large_enemy_update_1092e(u32 slot, u32 body);       // update 0x1092E
template <int V>
void enemy_init_11682(u32 slot, u32 body);               // init 0x11682
template <int V>
void enemy_update_116b4(u32 slot, u32 body);             // update 0x116B4
template <int V>
void enemy_init_117b0(u32 slot, u32 body);               // init 0x117B0
template <int V>
void enemy_update_117ee(u32 slot, u32 body);             // update 0x117EE
template <int V>
void enemy_init_11920(u32 slot, u32 body);               // init 0x11920
template <int V>
void enemy_update_11974(u32 slot, u32 body);             // update 0x11974
template <int V>
void boss_turret_update_11b82(u32 slot, u32 body);       // update 0x11B82
template <int V>
void enemy_init_11d54(u32 slot, u32 body);               // init 0x11D54
template <int V>
void enemy_update_11d8c(u32 slot, u32 body);             // update 0x11D8C
template <int V>
void late_boss_object_init_11e74(u32 slot, u32 body);    // init 0x11E74
template <int V>
void late_boss_object_update_11ecc(u32 slot, u32 body);  // update 0x11ECC
template <int V>
void enemy_init_12000(u32 slot, u32 body);               // init 0x12000
template <int V>
void enemy_update_12056(u32 slot, u32 body);             // update 0x12056
template <int V>
void enemy_init_1219c(u32 slot, u32 body);               // init 0x1219C
template <int V>
void enemy_update_121dc(u32 slot, u32 body);             // update 0x121DC
template <int V>
void object_init_12308(u32 slot, u32 body);              // init 0x12308
void object_update_12338(u32 slot, u32 body);            // update 0x12338
template <int V>
void enemy_init_1237e(u32 slot, u32 body);               // init 0x1237E
template <int V>
void enemy_update_123be(u32 slot, u32 body);             // update 0x123BE
