// Game program (US): enemies, third block.
#pragma once
#include "board/m68k_prelude.h"

// The common init of the types at init addresses 0x1C860, 0x1C876 and 0x1C88C:
// the craft at its launcher with its launch direction and its slot words. It
// hands back d0 = 0 and d1 = slot word +52 sign-extended.
struct LaunchInit {
  u32 d0;
  u32 d1;
};
LaunchInit enemy_init_1c91e_common(u32 slot, u32 body);

// ---- The turning two-sprite body ----------------------------------------------------
//
// Entry 0 turns through nine pictures over the half turn, the other half
// mirrored; entry 1 is a four-picture overlay shown on odd frames, its counter
// (word +18: 0, 2, 4, 6) stepped on even frames; on odd frames a direction
// sprite of sixteen goes through the stage map while the object holds a token
// (entry 0's word +28, claimed here while negative).

// The drawing of such an object (the gun enemy 0x18590's frame and others).
template <int V>
void enemy_part_animate_187f0(u32 body);
// The entry's picture from a table of nine codes: d1's low byte the direction,
// rounded to sixteen sectors; above sector 32 mirrored (flip bit 2 of byte +3).
// Gives d1 with its high word kept and its low word the table offset used
// (0-16, even).
u32 enemy_part_flip_187f0(u32 d1, u32 table, u32 body);

// ---- Homing -------------------------------------------------------------------------------
//
// While slot word +36 (homing frames left) is not 0 it counts down, and so does
// a turn countdown byte; when that was 0 it is reloaded and the body turns one
// step toward the target ship (aim_body_at_target). True when it turned.
inline constexpr Field<u16> homing_time{36};
template <int V>
bool homing_turn(u32 slot, u32 body, u32 countdown_record, Field<u8> countdown, u8 reload);
// The countdowns alone, with the frames left in the slot word given: true when
// the turn is due (the countdown reloaded), for a type with a turn of its own.
bool homing_turn_due(u32 slot, Field<u16> time, u32 countdown_record, Field<u8> countdown, u8 reload);

// Object routines, reached only through the object runner by the 68000 address
// that the object type table names: an init routine once, at the object's first
// run, an update handler at every later run. Each takes the task slot's address
// and the address of the object's first body entry.
template <int V>
void enemy_init_19434(u32 slot, u32 body);    // init 0x19434
template <int V>
void enemy_update_194a8(u32 slot, u32 body);  // update 0x194A8
template <int V>
void enemy_init_19988(u32 slot, u32 body);    // init 0x19988
template <int V>
void enemy_update_19a64(u32 slot, u32 body);  // update 0x19A64
template <int V>
void enemy_init_1a1b8(u32 slot, u32 body);    // init 0x1A1B8
template <int V>
void enemy_update_1a668(u32 slot, u32 body);  // update 0x1A668
template <int V>
void enemy_init_1b10a(u32 slot, u32 body);    // init 0x1B10A
template <int V>
void enemy_update_1b17a(u32 slot, u32 body);  // update 0x1B17A
template <int V>
void enemy_update_1b1ec(u32 slot, u32 body);  // update 0x1B1EC
template <int V>
void enemy_update_1b2be(u32 slot, u32 body);  // update 0x1B2BE
template <int V>
void enemy_update_1b47a(u32 slot, u32 body);  // update 0x1B47A
template <int V>
void enemy_update_1b4e6(u32 slot, u32 body);  // update 0x1B4E6
template <int V>
void enemy_update_1b6ee(u32 slot, u32 body);  // update 0x1B6EE
template <int V>
void enemy_update_1ba3a(u32 slot, u32 body);  // update 0x1BA3A
template <int V>
void enemy_update_1babc(u32 slot, u32 body);  // update 0x1BABC
template <int V>
void enemy_init_1bbb6(u32 slot, u32 body);    // init 0x1BBB6
template <int V>
void enemy_update_1bc62(u32 slot, u32 body);  // update 0x1BC62
template <int V>
void enemy_init_1be96(u32 slot, u32 body);    // init 0x1BE96
template <int V>
void enemy_update_1bf3c(u32 slot, u32 body);  // update 0x1BF3C
template <int V>
void enemy_init_1c268(u32 slot, u32 body);    // init 0x1C268
template <int V>
void enemy_update_1c31c(u32 slot, u32 body);  // update 0x1C31C
template <int V>
void enemy_init_1c5ae(u32 slot, u32 body);    // init 0x1C5AE
template <int V>
void enemy_update_1c604(u32 slot, u32 body);  // update 0x1C604
template <int V>
void enemy_update_1c91e(u32 slot, u32 body);  // update 0x1C91E
template <int V>
void enemy_init_1cb14(u32 slot, u32 body);    // init 0x1CB14
template <int V>
void enemy_update_1cb68(u32 slot, u32 body);  // update 0x1CB68
template <int V>
void enemy_init_1ccde(u32 slot, u32 body);    // init 0x1CCDE
template <int V>
void enemy_init_1cd44(u32 slot, u32 body);    // init 0x1CD44
template <int V>
void enemy_update_1cdac(u32 slot, u32 body);  // update 0x1CDAC

// ---- Third-block ground armour: the tanks and the composite ground enemy ------------------

// One call of the large tank's turret (its body entry 1): every sixth call,
// outside a volley, the target player alternated and one turn step toward the
// ship; when the timer has run out and it points at the ship (by sixteen
// sectors) a double shot of pattern 7 from the row of two muzzles at byte
// offset 2 x sector of the table, ten to a volley with no turn between, then
// an 80-frame pause. The sprite code = the base + sector on those calls.
template <int V>
void turret_19a64_aim_fire(u32 slot, u32 turret, u16 code_base, u32 muzzles);

// The composite ground enemy's part routines, one call for one entry each,
// with the slot and the object's first entry.
// A turret (entries 0-15) with its descriptor (a ROM record address).
template <int V>
void enemy_1a668_turret(u32 slot, u32 body, u32 turret, u32 descriptor);
// An armoured part (entries 16, 17, 20, 21).
template <int V>
void enemy_1a668_armour(u32 slot, u32 body, u32 part);
// A launcher (entries 28, 29) with the address of its four state bytes in the slot.
template <int V>
void enemy_1a668_launcher(u32 slot, u32 body, u32 launcher, u32 state);

// ==== Launched craft, the homing gunship and the turning gun craft ========================
//
// A launched object (0x1C91E, 0x1C31C) finds its launcher's body entry at
// body_pool_a + the signed slot word +10 and starts from the launcher's x and y
// plus slot words +50 and +52; slot byte +15 is its launch direction. The
// launcher writes these fields when it starts the task.
inline constexpr Field<u16> launcher_offset{10};
inline constexpr Field<u8> launch_direction{15};
inline constexpr Field<u16> launch_dx{50};
inline constexpr Field<u16> launch_dy{52};
// The launcher's body entry.
u32 launcher_entry(u32 slot);
// The entry at the launcher's x and y plus the launch offset, two word sums.
void place_at_launcher(u32 slot, u32 entry);

// A launched craft's turn toward a target direction (d1's low byte): the
// entry's direction c unchanged when it is the target, else c + up when
// (target - c) & 63 is below 32 and c - down otherwise, taken & 63. d1 comes
// back with that direction in its low word and its high word kept.
u32 step_direction(u32 d1, u32 body, u8 up, u8 down);
// The direction from the body to a point dx right of the slot's target ship
// (get_target_ship, direction_between_points) in d1's low word, and whether a
// ship could be targeted.
struct ShipHeading {
  u32 d1;
  bool found;
};
template <int V>
ShipHeading heading_to_ship(u32 slot, u32 body, u16 dx);
// The direction byte +27 turned by the step toward that direction, when a
// ship can be targeted (the type's aim and turn parts).
template <int V>
void step_toward_ship(u32 slot, u32 body, u16 dx, u32 (*step)(u32 d1, u32 body));
// 0x1C91E's turn: 2 either way.
u32 step_direction_1c91e(u32 d1, u32 body);
// 0x1C31C's turn: 4 one way, 2 the other.
u32 step_direction_1c31c(u32 d1, u32 body);
// The steering of 0x1C91E toward the slot's target ship: one step of
// turn_toward_target (aim), or step_direction_1c91e at a point 16 pixels
// right of the ship (turn). Only the direction byte +27 changes, and only when
// a ship can be targeted. The Japanese updates call these same routines.
template <int V>
void aim_part_1c91e(u32 slot, u32 body);
template <int V>
void turn_part_1c91e(u32 slot, u32 body);
// 0x1C31C's aim: step_direction_1c31c toward the target ship, when one can be
// targeted (also for the Japanese update, which calls this same routine).
template <int V>
void aim_part_1c31c(u32 slot, u32 body);

// ---- Carriers, gunships and targets ----------------------------------------------------

// One turret of the carriers 0x1B2BE and 0x1BF3C for a frame: its fire delay
// counted down; on every sixth call one turn step toward the target ship, a
// bullet of pattern 0 along its sector from the sector's muzzle (ROM 0xE23A)
// when it may fire, and its picture 0x3427 + sector. The caller draws it.
template <int V>
void turret_1b2be_aim_fire(u32 slot, u32 turret);

// The gunship 0x1B4E6's phase routines (the ROM table at 0x1B5C4 names them)
// and its draw step (enemy_part_animate_187f0).
template <int V>
void enemy_1b4e6_phase_arrive(u32 slot, u32 body);  // 0x1B5D4
template <int V>
void enemy_1b4e6_phase_fire(u32 slot, u32 body);    // 0x1B60C
template <int V>
void enemy_1b4e6_phase_turn(u32 slot, u32 body);    // 0x1B6A4
template <int V>
void enemy_1b4e6_phase_leave(u32 slot, u32 body);   // 0x1B6D6
template <int V>
void enemy_1b4e6_draw(u32 slot, u32 body);
