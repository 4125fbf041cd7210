// Game program (US): enemies, second block.
#pragma once
#include "board/m68k_prelude.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"

// ---- Body templates -----------------------------------------------------------------

// The registers a template copy leaves, which the set-ups read on: the source
// just past the last record is the type's data behind its template (for many
// types the damage-effect list of slot long +54).
struct TemplateCopy {
  u32 count;        // the loop counter: its low word ends 0xFFFF
  u32 source;       // template + 28 x (n + 1)
  u32 destination;  // body + 32 x (n + 1), just past the object's last entry
};
// Copies n + 1 28-byte template records (n = slot byte +4) into the object's
// 32-byte body entries, every field but x +6 and y +8, which keep what the pool
// held. The count comes back 0x0000FFFF: n is read zero-extended.
TemplateCopy load_body_template(u32 slot, u32 body, u32 template_address);
// The same copy of count + 1 records with the count the caller gives (its low
// word); the count's high word comes back as the caller had it.
TemplateCopy load_body_template_count(u32 count, u32 body, u32 template_address);

// ---- Task-slot words of the block's types ----------------------------------------------

// Per-type state words of an object slot: object_word_24 to object_word_56 (objects.h).

// ---- Boss turrets -------------------------------------------------------------------------
//
// A base (entry 0) that takes the hits and a hatch (entry 1) drawn 8 pixels
// further along x, whose bytes +24 to +31 hold the fire state.

inline constexpr Field<u32> turret_parent{16};     // slot: the attached turret's parent entry
inline constexpr Field<u16> turret_attached{26};   // slot: 1 the attached turret, 0 the placed one
inline constexpr Field<u16> turret_move_in{28};    // base: frames left to move in (attached turret)
inline constexpr Field<u16> hatch_timer_word{24};  // the timer and the direction as one word
inline constexpr Field<u8> hatch_timer{24};        // frames to wait; while not 0 it paces the steps
inline constexpr Field<u8> hatch_closing{25};      // 0 opening or open
inline constexpr Field<u16> hatch_volleys{28};     // volleys left less one
inline constexpr Field<u8> hatch_volley_timer{30};
inline constexpr Field<u16> hatch_volley_word{30};  // the volley timer and the byte after it as one word

// A turret's frame after its movement: the boss beaten or the base shot down
// blows it up; else the hit flash or the blink below 1,000 health, the damage
// effects, the base drawn, the hatch on it, its cycle (not while the attached
// turret moves in) and the hatch drawn.
template <int V>
void boss_turret_step(u32 slot, u32 body);
// The blast: a wreck on the ground for the placed turret only, sound 0xA25C,
// boss_turret_count less one, the base on draw list B (byte +3 = 0x30) and the
// object one blast in mode 0xFFFE.
template <int V>
void boss_turret_blow_up(u32 slot, u32 body);

// ---- Large enemies of the second block ---------------------------------------------------

// A blast object of the large enemy 0x153AA's last kill: the spawn template as
// spawn_with_template fills it (the parent, the word at +6, the offset), but
// with the long +8 = 0xFFFE0030 (the blast's mode word 0xFFFE), then from
// slot 7 on.
StartedTask large_enemy_153aa_spawn_blast(u32 start_long, u16 word, u32 offset, u32 parent);

// Object routines, reached only through the object runner by the 68000 address
// that the object type table names: an init routine once, at the object's first
// run, an update handler at every later run. Each takes the task slot's address
// and the address of the object's first body entry.
template <int V>
void enemy_init_113d4(u32 slot, u32 body);          // init 0x113D4
template <int V>
void enemy_update_1148c(u32 slot, u32 body);        // update 0x1148C
template <int V>
void boss_turret_init_11a8a(u32 slot, u32 body);    // init 0x11A8A
template <int V>
void boss_turret_init_11ab8(u32 slot, u32 body);    // init 0x11AB8
template <int V>
void boss_turret_update_11b48(u32 slot, u32 body);  // update 0x11B48
template <int V>
void boss_turret_update_11b82(u32 slot, u32 body);  // update 0x11B82
template <int V>
void enemy_init_139a2(u32 slot, u32 body);          // init 0x139A2
template <int V>
void enemy_init_139de(u32 slot, u32 body);          // init 0x139DE
template <int V>
void enemy_update_13a66(u32 slot, u32 body);        // update 0x13A66
// Its type template, also the part table of the area-1 boss's parts (template_139a2).
inline constexpr u32 enemy_13a66_template = 0x013A2E;
template <int V>
void enemy_init_13dbe(u32 slot, u32 body);          // init 0x13DBE
template <int V>
void enemy_update_13e1e(u32 slot, u32 body);        // update 0x13E1E
template <int V>
void enemy_init_13fd2(u32 slot, u32 body);          // init 0x13FD2
template <int V>
void enemy_update_14024(u32 slot, u32 body);        // update 0x14024
template <int V>
void enemy_init_14246(u32 slot, u32 body);          // init 0x14246
template <int V>
void enemy_update_142b0(u32 slot, u32 body);        // update 0x142B0
template <int V>
void enemy_init_14524(u32 slot, u32 body);          // init 0x14524
template <int V>
void enemy_update_14574(u32 slot, u32 body);        // update 0x14574
template <int V>
void large_enemy_init_146fe(u32 slot, u32 body);    // init 0x146FE
template <int V>
void large_enemy_update_147b6(u32 slot, u32 body);  // update 0x147B6
template <int V>
void large_enemy_init_14a94(u32 slot, u32 body);    // init 0x14A94
template <int V>
void large_enemy_update_14bf4(u32 slot, u32 body);  // update 0x14BF4
template <int V>
void large_enemy_init_15272(u32 slot, u32 body);    // init 0x15272
template <int V>
void large_enemy_update_153aa(u32 slot, u32 body);  // update 0x153AA
template <int V>
void enemy_update_16756(u32 slot, u32 body);        // update 0x16756
template <int V>
void enemy_update_16920(u32 slot, u32 body);        // update 0x16920
template <int V>
void enemy_update_16a38(u32 slot, u32 body);        // update 0x16A38
template <int V>
void large_enemy_init_16aae(u32 slot, u32 body);    // init 0x16AAE
template <int V>
void large_enemy_update_16b90(u32 slot, u32 body);  // update 0x16B90
template <int V>
void large_enemy_init_1702c(u32 slot, u32 body);    // init 0x1702C
template <int V>
void large_enemy_update_170ba(u32 slot, u32 body);  // update 0x170BA
template <int V>
void enemy_update_17394(u32 slot, u32 body);        // update 0x17394
template <int V>
void enemy_init_1742c(u32 slot, u32 body);          // init 0x1742C
template <int V>
void enemy_init_1744c(u32 slot, u32 body);          // init 0x1744C
template <int V>
void enemy_update_17486(u32 slot, u32 body);        // update 0x17486
template <int V>
void enemy_update_176e4(u32 slot, u32 body);        // update 0x176E4
template <int V>
void enemy_update_17b3e(u32 slot, u32 body);        // update 0x17B3E
template <int V>
void enemy_init_17c50(u32 slot, u32 body);          // init 0x17C50
template <int V>
void enemy_update_17dd0(u32 slot, u32 body);        // update 0x17DD0
template <int V>
void gun_enemy_init_181b0(u32 slot, u32 body);      // init 0x181B0
template <int V>
void gun_enemy_update_18216(u32 slot, u32 body);    // update 0x18216
template <int V>
void gun_enemy_init_184a4(u32 slot, u32 body);      // init 0x184A4
template <int V>
void gun_enemy_update_18590(u32 slot, u32 body);    // update 0x18590
template <int V>
void enemy_init_18878(u32 slot, u32 body);          // init 0x18878
template <int V>
void enemy_update_18912(u32 slot, u32 body);        // update 0x18912
template <int V>
void gun_enemy_init_18b8c(u32 slot, u32 body);      // init 0x18B8C
template <int V>
void gun_enemy_update_18bd6(u32 slot, u32 body);    // update 0x18BD6
template <int V>
void enemy_init_190d8(u32 slot, u32 body);          // init 0x190D8
template <int V>
void enemy_update_19164(u32 slot, u32 body);        // update 0x19164

// ---- Gun enemies: the bodies that other types run too ----------------------------------

// The set-up of the two-sprite gun enemies: the template records, a token, the
// turn words +22 and +24 cleared, the reload +31 less half the bullet rank, the
// placement. A homing type (0x1B17A) also gets its homing frames in slot word
// +36 and its turn countdown word +38 cleared; 0 frames: neither word written.
void set_up_turning_gun(u32 slot, u32 body, u32 records, u16 homing_frames);
// The frame of the two-sprite gun enemy 0x18216 after its movement (also run by
// the update 0x1B17A): the turn picture, the view test with its token, hits and
// kill (330 points), the aimed shot, both sprites and the map sprite. The
// direction is the body's +27 before this frame's move.
template <int V>
void gun_enemy_step_18216(u32 slot, u32 body, u8 previous_direction);

// The gun enemy 0x18590's phases, run by its update from the ROM table at
// 0x185B0 by slot word +24: each moves the enemy and ends with its frame.
template <int V>
void gun_enemy_18590_enter(u32 slot, u32 body);     // phase 0 (also called _approach, _advance)
template <int V>
void gun_enemy_18590_brake(u32 slot, u32 body);     // phase 1
template <int V>
void gun_enemy_18590_back_off(u32 slot, u32 body);  // phase 2
template <int V>
void gun_enemy_18590_charge(u32 slot, u32 body);    // phase 3 (also called _close_in, _speed_up, _depart)
// The move along the heading (body byte +59) at the body's speed, then the
// frame. (Also called _cruise, _travel.)
template <int V>
void gun_enemy_18590_move(u32 slot, u32 body);
// The four phase routines by the addresses that the phase table's longs hold
// (the US program's; the phase step moves them to program V's): an address
// that none of them has runs nothing.
struct PhaseRoutine;
inline constexpr u32 gun_enemy_18590_phase_count = 4;
// Its type template, also the homing gunship's (template_184a4, records_1ccde).
inline constexpr u32 gun_enemy_18590_template = 0x018558;
// Slot word +22 plus the target ship's height distance from the entry,
// |ship y - entry y| >> 9 (an 8-pixel step each), with no test of a ship in play.
void add_ship_height_steps(u32 slot, u32 body);
// Slot word +50 of the gun enemy 0x18590, cleared by its set-up and the homing gunship's.
inline constexpr Field<u16> gun_enemy_word_50{50};
template <int V>
const PhaseRoutine* gun_enemy_18590_phases();
// The frame after the move (also run by the types 0x1B47A and 0x1B6EE): the
// view test with its token, hits and kill (130 points; none while slot word +54
// is set), the shot from the muzzle of the gun's sector and the drawing
// (enemy_part_animate_187f0).
template <int V>
void gun_enemy_step_18590(u32 slot, u32 body);

// The frame of the gun enemy 0x18BD6 after its movement (also run by the
// update 0x1BA3A, which sets slot word +40 so that the picture aims at the
// ship): the heading state, the view test once seen, hits and kill (140
// points), the picture, the map sprite, two bullets a shot and the drawing.
template <int V>
void gun_enemy_step_18bd6(u32 slot, u32 body);
// On odd frames the map sprite of the body's sector, or a new claim while the
// object holds no token. (Also called gun_enemy_18bd6_direction_sprite and
// gun_enemy_18bd6_probe_sprite.)
template <int V>
void gun_enemy_18bd6_map_sprite(u32 body);

// ---- Enemies 0x14024, 0x142B0, 0x14574, 0x13E1E and 0x13A66; the turrets of 0x176E4 ----------

// The phases of a gunship that comes in braking along direction 32, hovers,
// turns to direction 0 the short way and leaves accelerating (0x14024 and the
// gunship 0x1B4E6): each moves the body and ends with the type's draw step.
// Slot word +22 is the byte offset into the type's phase table (+4 when a
// phase ends), slot word +24 the shots left of the hover (byte +24 the turn's
// target direction after it, byte +25 the turn step).
using EnemyStep = void (*)(u32 slot, u32 body);
template <int V>
void gunship_decelerate(u32 slot, u32 body, EnemyStep draw);
template <int V>
void gunship_turn(u32 slot, u32 body, EnemyStep draw);
// The leaving shot: one aimed bullet when the speed reaches 0x33 inside the zone.
template <int V>
void gunship_leave(u32 slot, u32 body, EnemyStep draw);
// The hover's end: slot word +24 = 0, the next phase, and the turn step up
// (1) from a direction above 31, else down (0xFF).
void gunship_hover_ends(u32 slot, u32 body);

// 0x14024's phase routines (the ROM table at 0x140B8 names them) and its draw step.
template <int V>
void enemy_14024_decelerate(u32 slot, u32 body);  // 0x140C8
template <int V>
void enemy_14024_fire(u32 slot, u32 body);        // 0x14100
template <int V>
void enemy_14024_turn(u32 slot, u32 body);        // 0x14176
template <int V>
void enemy_14024_leave(u32 slot, u32 body);       // 0x141A8
template <int V>
void enemy_14024_draw(u32 slot, u32 body);

// 0x142B0's ground sprite: a copy of entry 0 in colour 0x3F on odd frames
// while it holds a token; with none, a new claim and nothing drawn.
template <int V>
void enemy_142b0_ground_sprite(u32 body);

// One turret entry of the enemy 0x176E4 for a frame (also called
// enemy_176e4_turret and enemy_176e4_gun_step): its blast, its blow-up once
// the main body's byte +29 has bit 7 set (no points), its hits (110 points),
// the aim and fire of every sixth call and its sprite code base + sector. The
// caller draws it.
template <int V>
void enemy_176e4_turret_step(u32 turret, u32 slot, u32 body, u16 code_base, const RomTable& muzzles);
