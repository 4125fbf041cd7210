// Game program (US): bosses of areas 3 and 5 and the true last boss.
#pragma once
#include "board/m68k_prelude.h"

// Object routines, reached only through the object runner by the 68000 address
// that the object type table names: an init routine once, at the object's first
// run, an update handler at every later run. Each takes the task slot's address
// and the address of the object's first body entry.
template <int V>
void boss_part_init_22c86(u32 slot, u32 body);       // init 0x22C86
void boss_part_update_22d4e(u32 slot, u32 body);     // update 0x22D4E
template <int V>
void boss_part_init_22ed2(u32 slot, u32 body);       // init 0x22ED2
template <int V>
void boss_part_update_23046(u32 slot, u32 body);     // update 0x23046
template <int V>
void boss_part_update_2333e(u32 slot, u32 body);     // update 0x2333E
void boss_part_init_23358(u32 slot, u32 body);       // init 0x23358
void boss_part_init_2341e(u32 slot, u32 body);       // init 0x2341E
template <int V>
void boss_part_update_23556(u32 slot, u32 body);     // update 0x23556
void boss_blast_init(u32 slot, u32 body);            // init 0x237E0, init 0x23D2A, init 0x28664
template <int V>
void boss_blast_sequence_23806(u32 slot, u32 body);  // update 0x23806
void boss_part_init_23ad0(u32 slot, u32 body);       // init 0x23AD0
template <int V>
void boss_part_update_23c32(u32 slot, u32 body);     // update 0x23C32
template <int V>
void boss_blast_sequence_23d50(u32 slot, u32 body);  // update 0x23D50
template <int V>
void effect_init_267ca(u32 slot, u32 body);          // init 0x267CA
template <int V>
void effect_update_26886(u32 slot, u32 body);        // update 0x26886
template <int V>
void effect_update_2697e(u32 slot, u32 body);        // update 0x2697E
template <int V>
void boss_part_init_269de(u32 slot, u32 body);       // init 0x269DE
template <int V>
void boss_part_init_26a52(u32 slot, u32 body);       // init 0x26A52
template <int V>
void boss_part_update_26ad8(u32 slot, u32 body);     // update 0x26AD8
template <int V>
void effect_init_28420(u32 slot, u32 body);          // init 0x28420
template <int V>
void effect_update_284e8(u32 slot, u32 body);        // update 0x284E8
template <int V>
void boss_blast_sequence_2868a(u32 slot, u32 body);  // update 0x2868A
template <int V>
void area3_boss_init(u32 slot, u32 body);            // init 0x39652
template <int V>
void area3_boss_update(u32 slot, u32 body);          // update 0x3985C
template <int V>
void area5_boss_init(u32 slot, u32 body);            // init 0x3AEA8
template <int V>
void area5_boss_update(u32 slot, u32 body);          // update 0x3B0F4
template <int V>
void true_boss_init(u32 slot, u32 body);             // init 0x3E358
template <int V>
void true_boss_update(u32 slot, u32 body);           // update 0x3E5C8

// ---- The true last boss (type 0x7C) ---------------------------------------------------
//
// The attack steps that true_boss_update runs by its slot word +32 (0, 4, 8,
// 12, 16, 20), each with the task slot and the body, each drawing the boss
// itself; the motion step that places entries 1 to 14 from the trail; the two
// drawing routes, which give the body address advanced to entry 14.
template <int V>
void true_boss_stream_attack(u32 slot, u32 body);  // step 0
template <int V>
void true_boss_cross_attack(u32 slot, u32 body);   // step 4
template <int V>
void true_boss_spawn_attack(u32 slot, u32 body);   // step 8
template <int V>
void true_boss_sweep_attack(u32 slot, u32 body);   // step 12
template <int V>
void true_boss_side_attack(u32 slot, u32 body);    // step 16
template <int V>
void true_boss_final_attack(u32 slot, u32 body);   // step 20
void true_boss_motion_step(u32 slot, u32 body);
// Sprites out at once, entry 14 through draw list B.
u32 true_boss_draw_body(u32 body);
// Everything through draw list A.
u32 true_boss_draw_parts(u32 body);

// ---- The area-5 boss's weapon routines, called by its update ---------------------------
//
// One frame of a hatch (entry 3, 4 or 8) with the address of its turn word in
// the boss's slot and the ROM address of its release parameter word; the
// carry when the step took the series end (the last release of an opening).
template <int V>
Flags area5_boss_hatch_step(u32 hatch, u32 turn, u32 parameter);
// One frame of a gun (entry 9, 10 or 11) with the address of its turn word and
// the boss's slot.
template <int V>
void area5_boss_gun_step(u32 gun, u32 turn, u32 slot);
