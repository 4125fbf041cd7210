// Game program (US): bosses of areas 1, 2 and 4.
#pragma once
#include "board/m68k_prelude.h"
#include "game/startup/random.h"

// Bit 0: a boss is present; bit 1: the boss is beaten (no points are awarded then).
// The late bosses also clear it as a word with the byte after it
// (as<u16>(boss_flags), clear_boss_flags_word).
inline constexpr RamByte boss_flags{0x108848};
inline constexpr u8 boss_flag_present = 0x01;
inline constexpr u8 boss_flag_beaten = 0x02;  // points are no longer awarded

// ---- The area-1 boss ----------------------------------------------------------------
// The body record of the boss in play, which the boss parts and the host's
// boss tracker follow; a second body beside it.
inline constexpr RamLong tracked_boss{0x108838};
inline constexpr RamLong tracked_companion{0x10883C};
// The area-1 boss's core entry while it lives; the flash effect clears it, which
// lets the dying boss blast its hull (also area1_boss_link).
inline constexpr RamLong area1_boss_core{0x108840};
// The blast child (type 0x18, class 3) on the parent at the offset long, out at
// once keeping the parent's colours; the pod's child blasts in mode 0xFFFE.
void area1_boss_spawn_child(u32 parent, u32 offset);
void area1_boss_spawn_pod_child(u32 parent, u32 offset);

// The attachment of the area 1 boss, once its start count at slot +48 has run out.
template <int V>
void area1_boss_attachment_update(u32 slot, u32 body);
// The flash of that attachment (object type 0x5B; the moving flash, type 0x69,
// shares its init): the speed and direction of its entry 0 and the place of its
// four entries, which its starter writes into the new slot (the start count is
// object_count_down).
inline constexpr Field<u16> flash_heading{46};
inline constexpr Field<u16> flash_x{50};
inline constexpr Field<u16> flash_y{52};
// The init of the two part types at init addresses 0x20E52 and 0x20E5C.
template <int V>
void area1_boss_part_init_20e52(u32 slot, u32 body);

// Object routines, reached only through the object runner by the 68000 address
// that the object type table names: an init routine once, at the object's first
// run, an update handler at every later run. Each takes the task slot's address
// and the address of the object's first body entry.
template <int V>
void large_enemy_init_159ca(u32 slot, u32 body);      // init 0x159CA
template <int V>
void large_enemy_update_15ba2(u32 slot, u32 body);    // update 0x15BA2
template <int V>
void large_enemy_init_206d2(u32 slot, u32 body);      // init 0x206D2
template <int V>
void large_enemy_update_2075e(u32 slot, u32 body);    // update 0x2075E
template <int V>
void area1_boss_part_init_20eb8(u32 slot, u32 body);  // init 0x20EB8
template <int V>
void area1_boss_part_init_20f12(u32 slot, u32 body);  // init 0x20F12
template <int V>
void area1_boss_init(u32 slot, u32 body);             // init 0x211FA
template <int V>
void area1_boss_update(u32 slot, u32 body);           // update 0x213B8
void area1_boss_attachment_init(u32 slot, u32 body);  // init 0x230DE
template <int V>
void area4_boss_init(u32 slot, u32 body);             // init 0x2440E
template <int V>
void area4_boss_update(u32 slot, u32 body);           // update 0x24582
template <int V>
void large_enemy_init_25862(u32 slot, u32 body);      // init 0x25862
template <int V>
void large_enemy_update_258d4(u32 slot, u32 body);    // update 0x258D4
template <int V>
void area2_boss_init(u32 slot, u32 body);             // init 0x26E98
template <int V>
void area2_boss_update(u32 slot, u32 body);           // update 0x26FA2

// ---- The area-2 boss ----------------------------------------------------------------
// Its movement (motion script, facing 0-8 in slot byte +36, the standing count
// in entry 19's word +30) and the rest colours of entries 0-17; the Japanese
// copy of the update calls both.
void area2_boss_move(u32 slot, u32 body);
void area2_boss_restore_colours(u32 slot, u32 body);
// A damage mark (an effect of kind 0 or 1 on entry 1) at the index's offset
// long of rom_027448; the mirrored one with its y negated. (Also called
// area2_boss_part_effect and area2_boss_part_effect_mirrored.)
template <int V>
void area2_boss_26fa2_add_damage_mark(u32 slot, u32 body, u8 index);
template <int V>
void area2_boss_26fa2_add_mirrored_damage_mark(u32 slot, u32 body, u8 index);
// The side parts 18-21 posed hidden (3 steps) or shown (4 steps), then drawn;
// the side parts queued, then the whole boss; the boss on draw list A. (Also
// called area2_boss_hide_flicker_sprites, area2_boss_animate_flicker_sprites,
// area2_boss_draw_with_flicker and area2_boss_draw.)
template <int V>
void area2_boss_26fa2_hide_side_parts(u32 slot, u32 body);
template <int V>
void area2_boss_26fa2_show_side_parts(u32 slot, u32 body);
template <int V>
void area2_boss_26fa2_draw_side_parts(u32 slot, u32 body);
template <int V>
void area2_boss_26fa2_draw(u32 slot, u32 body);
// The facing routines that jump_table_027E2C names: each moves some side parts
// by its offsets and poses them.
template <int V>
void area2_boss_facing_27e50(u32 slot, u32 body);
template <int V>
void area2_boss_facing_27e72(u32 slot, u32 body);
template <int V>
void area2_boss_facing_27e94(u32 slot, u32 body);
template <int V>
void area2_boss_facing_27f16(u32 slot, u32 body);
template <int V>
void area2_boss_facing_27f38(u32 slot, u32 body);
template <int V>
void area2_boss_facing_27f5a(u32 slot, u32 body);
template <int V>
void area2_boss_facing_27fe0(u32 slot, u32 body);
template <int V>
void area2_boss_facing_28078(u32 slot, u32 body);

// ---- The area-4 boss ------------------------------------------------------------------
// The normal colour bytes of entries 0-26 (the body's entry 0 given); the
// Japanese copy of the update calls it too.
void area4_boss_restore_colours(u32 body);
// A gun (entry 20 or 21) with its two state bytes at the address (step timer,
// volley state), its target player already chosen: a step every sixth frame,
// a pause, then aiming until the rounded directions match, one 16-bullet fan.
// (Also called area4_boss_fan_turret.)
template <int V>
void area4_boss_24582_gun(u32 slot, u32 gun, u32 state);
// A cannon (entry 4 or 5) with its two state bytes at the address (step timer,
// shots left), the muzzle offset long (x in the high word) and the side word
// of the type-0x40 object that each shot starts. (Also called
// area4_boss_burst_gun.)
template <int V>
void area4_boss_24582_cannon(u32 slot, u32 cannon, u32 state, u32 muzzle, u16 side);

// ---- The large enemy 0x15BA2: pods and the offset aim ---------------------------------
// A pod: two consecutive body_pool_a entries (pod, launch flash) that the owner
// (a5 = its slot) takes, starts by side (A 0x16346, B 0x162E2) and runs every
// frame; finished when the pod entry's attribute word reads 0 after the run.
// (The update is also called large_enemy_15ba2_part_update and
// large_enemy_15ba2_run_pod.)
template <int V>
void large_enemy_15ba2_pod_init_16346(u32 slot, u32 pod);
template <int V>
void large_enemy_15ba2_pod_init_162e2(u32 slot, u32 pod);
template <int V>
void large_enemy_15ba2_pod_update(u32 slot, u32 pod);
// The launch holds its side's set-up by address and calls the routine there:
// one of the two set-ups above at their labels in program V; any other
// address is no code.
template <int V>
void large_enemy_15ba2_pod_init_at(u32 label, u32 slot, u32 pod);
// The direction from the entry to the target ship's position plus (dx, dy):
// the registers as direction_between_points leaves them (d1 the direction),
// and the target ship record (a0; the preferred one when none can be targeted).
struct OffsetAim {
  Aim registers;
  u32 ship;
};
template <int V>
OffsetAim large_enemy_15ba2_aim_from_offset(u16 dx, u16 dy, u32 slot, u32 body);
