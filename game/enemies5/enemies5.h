// Game program (US): enemies, fifth block.
#pragma once
#include "board/m68k_prelude.h"

// Queues draw requests for the five body entries from body.
void static_object_update_3f8d6(u32 body);

// Object routines, reached only through the object runner by the 68000 address
// that the object type table names: an init routine once, at the object's first
// run, an update handler at every later run. Each takes the task slot's address
// and the address of the object's first body entry.
void enemy_init_3a2f4(u32 slot, u32 body);             // init 0x3A2F4
void enemy_update_3a39e(u32 slot, u32 body);           // update 0x3A39E
void enemy_init_3a744(u32 slot, u32 body);             // init 0x3A744
void enemy_update_3a7c0(u32 slot, u32 body);           // update 0x3A7C0
void large_enemy_init_3bedc(u32 slot, u32 body);       // init 0x3BEDC
void large_enemy_update_3bf68(u32 slot, u32 body);     // update 0x3BF68
void large_enemy_init_3c268(u32 slot, u32 body);       // init 0x3C268
void large_enemy_update_3c2f0(u32 slot, u32 body);     // update 0x3C2F0
void large_enemy_init_3c63e(u32 slot, u32 body);       // init 0x3C63E
void large_enemy_update_3c68e(u32 slot, u32 body);     // update 0x3C68E
void large_enemy_init_3c7b0(u32 slot, u32 body);       // init 0x3C7B0
void large_enemy_update_3c804(u32 slot, u32 body);     // update 0x3C804
void enemy_init_3ca02(u32 slot, u32 body);             // init 0x3CA02
void enemy_update_3ca5a(u32 slot, u32 body);           // update 0x3CA5A
void enemy_init_3cc0a(u32 slot, u32 body);             // init 0x3CC0A
void enemy_update_3cc62(u32 slot, u32 body);           // update 0x3CC62
void boss_turret_init_3ce40(u32 slot, u32 body);       // init 0x3CE40
void boss_turret_update_3ceb0(u32 slot, u32 body);     // update 0x3CEB0
void static_object_init_3f812(u32 slot, u32 body);     // init 0x3F812
void enemy_init_3f906(u32 slot, u32 body);             // init 0x3F906
void enemy_update_3f9b6(u32 slot, u32 body);           // update 0x3F9B6
void enemy_init_3fc26(u32 slot, u32 body);             // init 0x3FC26
void enemy_update_3fc74(u32 slot, u32 body);           // update 0x3FC74
void enemy_init_3fd72(u32 slot, u32 body);             // init 0x3FD72
void enemy_update_3fdc8(u32 slot, u32 body);           // update 0x3FDC8
void boss_turret_init_3ff44(u32 slot, u32 body);       // init 0x3FF44
void boss_turret_update_4000c(u32 slot, u32 body);     // update 0x4000C
void homing_missile_update_40452(u32 slot, u32 body);  // update 0x40452
void enemy_init_404f8(u32 slot, u32 body);             // init 0x404F8
void enemy_update_40568(u32 slot, u32 body);           // update 0x40568
void enemy_init_407d6(u32 slot, u32 body);             // init 0x407D6
void enemy_update_4084c(u32 slot, u32 body);           // update 0x4084C
void enemy_init_4254a(u32 slot, u32 body);             // init 0x4254A
void enemy_update_425a6(u32 slot, u32 body);           // update 0x425A6
void large_enemy_init_426aa(u32 slot, u32 body);       // init 0x426AA
void large_enemy_update_42734(u32 slot, u32 body);     // update 0x42734
void large_enemy_init_42b24(u32 slot, u32 body);       // init 0x42B24
void large_enemy_init_42baa(u32 slot, u32 body);       // init 0x42BAA
void large_enemy_update_42cc0(u32 slot, u32 body);     // update 0x42CC0
void enemy_init_43170(u32 slot, u32 body);             // init 0x43170
void enemy_init_431c8(u32 slot, u32 body);             // init 0x431C8
void enemy_update_43240(u32 slot, u32 body);           // update 0x43240
void enemy_init_43446(u32 slot, u32 body);             // init 0x43446
void enemy_update_4347a(u32 slot, u32 body);           // update 0x4347A
void large_enemy_init_435be(u32 slot, u32 body);       // init 0x435BE
void large_enemy_update_43676(u32 slot, u32 body);     // update 0x43676
