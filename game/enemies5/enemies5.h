// Game program (US): enemies, fifth block.
#pragma once
#include "board/m68k_prelude.h"

// Queues draw requests for the five body entries from body.
void static_object_update_3f8d6(u32 body);

// Object routines, reached only through the object runner by the 68000 address
// that the object type table names: an init routine once, at the object's first
// run, an update handler at every later run. Each takes the task slot's address
// and the address of the object's first body entry.
template <int V>
void enemy_init_3a2f4(u32 slot, u32 body);             // init 0x3A2F4
template <int V>
void enemy_update_3a39e(u32 slot, u32 body);           // update 0x3A39E
template <int V>
void enemy_init_3a744(u32 slot, u32 body);             // init 0x3A744
template <int V>
void enemy_update_3a7c0(u32 slot, u32 body);           // update 0x3A7C0
template <int V>
void large_enemy_init_3bedc(u32 slot, u32 body);       // init 0x3BEDC
template <int V>
void large_enemy_update_3bf68(u32 slot, u32 body);     // update 0x3BF68
template <int V>
void large_enemy_init_3c268(u32 slot, u32 body);       // init 0x3C268
template <int V>
void large_enemy_update_3c2f0(u32 slot, u32 body);     // update 0x3C2F0
template <int V>
void large_enemy_init_3c63e(u32 slot, u32 body);       // init 0x3C63E
template <int V>
void large_enemy_update_3c68e(u32 slot, u32 body);     // update 0x3C68E
template <int V>
void large_enemy_init_3c7b0(u32 slot, u32 body);       // init 0x3C7B0
template <int V>
void large_enemy_update_3c804(u32 slot, u32 body);     // update 0x3C804
template <int V>
void enemy_init_3ca02(u32 slot, u32 body);             // init 0x3CA02
template <int V>
void enemy_update_3ca5a(u32 slot, u32 body);           // update 0x3CA5A
template <int V>
void enemy_init_3cc0a(u32 slot, u32 body);             // init 0x3CC0A
template <int V>
void enemy_update_3cc62(u32 slot, u32 body);           // update 0x3CC62
template <int V>
void boss_turret_init_3ce40(u32 slot, u32 body);       // init 0x3CE40
template <int V>
void boss_turret_update_3ceb0(u32 slot, u32 body);     // update 0x3CEB0
template <int V>
void static_object_init_3f812(u32 slot, u32 body);     // init 0x3F812
template <int V>
void enemy_init_3f906(u32 slot, u32 body);             // init 0x3F906
template <int V>
void enemy_update_3f9b6(u32 slot, u32 body);           // update 0x3F9B6
template <int V>
void enemy_init_3fc26(u32 slot, u32 body);             // init 0x3FC26
template <int V>
void enemy_update_3fc74(u32 slot, u32 body);           // update 0x3FC74
template <int V>
void enemy_init_3fd72(u32 slot, u32 body);             // init 0x3FD72
template <int V>
void enemy_update_3fdc8(u32 slot, u32 body);           // update 0x3FDC8
template <int V>
void boss_turret_init_3ff44(u32 slot, u32 body);       // init 0x3FF44
template <int V>
void boss_turret_update_4000c(u32 slot, u32 body);     // update 0x4000C
template <int V>
void homing_missile_update_40452(u32 slot, u32 body);  // update 0x40452
template <int V>
void enemy_init_404f8(u32 slot, u32 body);             // init 0x404F8
template <int V>
void enemy_update_40568(u32 slot, u32 body);           // update 0x40568
template <int V>
void enemy_init_407d6(u32 slot, u32 body);             // init 0x407D6
template <int V>
void enemy_update_4084c(u32 slot, u32 body);           // update 0x4084C
template <int V>
void enemy_init_4254a(u32 slot, u32 body);             // init 0x4254A
template <int V>
void enemy_update_425a6(u32 slot, u32 body);           // update 0x425A6
template <int V>
void large_enemy_init_426aa(u32 slot, u32 body);       // init 0x426AA
template <int V>
void large_enemy_update_42734(u32 slot, u32 body);     // update 0x42734
template <int V>
void large_enemy_init_42b24(u32 slot, u32 body);       // init 0x42B24
template <int V>
void large_enemy_init_42baa(u32 slot, u32 body);       // init 0x42BAA
template <int V>
void large_enemy_update_42cc0(u32 slot, u32 body);     // update 0x42CC0
template <int V>
void enemy_init_43170(u32 slot, u32 body);             // init 0x43170
template <int V>
void enemy_init_431c8(u32 slot, u32 body);             // init 0x431C8
template <int V>
void enemy_update_43240(u32 slot, u32 body);           // update 0x43240
template <int V>
void enemy_init_43446(u32 slot, u32 body);             // init 0x43446
template <int V>
void enemy_update_4347a(u32 slot, u32 body);           // update 0x4347A
template <int V>
void large_enemy_init_435be(u32 slot, u32 body);       // init 0x435BE
template <int V>
void large_enemy_update_43676(u32 slot, u32 body);     // update 0x43676

// ---- The turret 0x4000C's fire programmes -------------------------------------------
//
// Called by the turret's hatch cycle with the slot and the hatch (entry 2)
// while its firing flag is set: a volley each time the shot timer runs out,
// and after the last one the hatch waits 16 frames and closes.
// 12 single bullets of pattern 16, 4 frames apart, down or up toward the target ship.
template <int V>
void boss_turret_4000c_fire_side_stream(u32 slot, u32 hatch);  // Japanese: boss_turret_4000c_fire_burst_jp
// 4 fans of pattern 14, 64 frames apart, aimed, of 3 bullets (5 in the second loop).
template <int V>
void boss_turret_4000c_fire_aimed_spread(u32 slot, u32 hatch);  // Japanese: boss_turret_4000c_fire_spread_jp
// 2 rings of pattern 1 at bullet_rank 0, 16 frames apart, of 8 directions (12 in the second loop).
template <int V>
void boss_turret_4000c_fire_ring(u32 slot, u32 hatch);

// ---- Part routines of the later types' update handlers -------------------------------

// Half the horizontal distance from the ship record to the entry,
// |ship x - entry x| >> 1 (16-bit, logical), in d0; the ship's x in d2.
struct ShipXDistance {
  u16 d0;
  u16 d2;
};
ShipXDistance enemy_3f9b6_ship_x_distance(u32 ship, u32 body);
// The nearer ship by half the x distance over the ships in play (flags bit
// 15): d0 the best (0x7FFF with none; player 2's on a tie), d1 the distance
// kept aside (player 1's when both play, else 0x7FFF), d2 the last ship's x
// (as given when none plays), a0 the player 2 record when player 2 plays
// (as given otherwise). It does not name the nearer ship.
struct NearestShipX {
  u16 d0;
  u16 d1;
  u16 d2;
  u32 a0;
};
NearestShipX enemy_3f9b6_nearest_ship(u32 body, u16 d2, u32 a0);
// The entry's sprite code from nine words of the table by the direction's
// sixteenth k = ((d + 2) >> 2) & 15: word k for k 0-8, else word 16 - k with
// the mirror bit (byte +3 bit 2) set; the bit is cleared first. Gives the
// byte offset of the word used.
u16 enemy_3fdc8_pattern_from_direction(u8 direction, u32 table, u32 body);

// ---- Enemy 0x40568: the ship orbiter's phases ----------------------------------------
//
// Slot word +22 the phase (0, 4, 8), long +24 the target ship's record, word
// +28 the fan's fuse. Entry 1 is the point that circles the ship in phase 4.

// Phase 0 (Japanese name enemy_40568_appear_phase_jp): drifts in while its
// sprite steps down; at the last picture it becomes hittable and starts phase
// 4. Always drawn with emit_sprite.
template <int V>
void enemy_40568_phase_enter(u32 slot, u32 body);  // also enemy_40568_approach_phase, enemy_40568_arrive_phase
// Phase 4 (Japanese name enemy_40568_close_in_phase_jp): homes on the point
// circling the target ship; within 2048 it takes the point's place, speed and
// heading (phase 8).
template <int V>
void enemy_40568_phase_chase(u32 slot, u32 body);  // also enemy_40568_close_in_phase, enemy_40568_chase_phase
// Phase 8 (Japanese name enemy_40568_orbit_phase_jp): rides the circle round
// the target ship, firing pairs every fourth frame, or one fan of nine once
// late_boss_phase is set and its fuse runs out.
template <int V>
void enemy_40568_phase_orbit(u32 slot, u32 body);  // also enemy_40568_orbit_phase
// The entry's flip bits (byte +3 = attribute & 0xF3 plus the sector's bits)
// and its sprite code from the table at the sector's offset word; gives d1 =
// that offset word and d2 = sector x 2.
struct OrbiterSprite {
  u16 d1;
  u16 d2;
};
template <int V>
OrbiterSprite enemy_40568_sprite_for_direction(u8 attribute, u32 table, u32 body, u8 direction);
// also set_sprite_for_direction16, enemy_40568_face_direction; Japanese:
// enemy_40568_sprite_from_direction_jp

// ---- Ground enemies on the second scroll: their phases and parts ---------------------
//
// Each phase routine takes the task slot and body entry 0; slot word +22 is
// the phase (0, 4, 8, 12), entry 0's bytes +30 and +31 the wait and its reload.

// 0x42734: slot word +24 the slide of entry 1 (0 to 512), +26 the fire
// countdown (15 down to 0), +28 the aim of both fans.
void large_enemy_42734_wait_phase(u32 slot, u32 body);
// Every fourth frame the slide 64 further and entry 2's code 6 up (961 to 1003).
void large_enemy_42734_open_phase(u32 slot, u32 body);
// The aimed fan of six at the 13th call, the fan of five on the same aim at the 15th.
template <int V>
void large_enemy_42734_fire_phase(u32 slot, u32 body);
// The opening backwards; at its end the other player is preferred.
void large_enemy_42734_close_phase(u32 slot, u32 body);

// 0x42CC0: slot long +26 the part offsets' table, words +30 to +40 the six
// part words (high byte the state 0, 4, 8, 12, or from 0x80 done; low byte
// its counter).
void large_enemy_42cc0_wait_phase(u32 slot, u32 body);
// Every part not yet done runs its state; back to the wait once all six are done.
template <int V>
void large_enemy_42cc0_parts_phase(u32 slot, u32 body);
// A part's state routine by its state byte: the part's delay word's ROM
// address, its body entry and the address of its part word.
template <int V>
void large_enemy_42cc0_run_part(u32 slot, u32 delay, u32 part, u32 part_word);
// Japanese twin: large_enemy_42cc0_run_part_jp (large_enemy_42cc0_step_part_jp)
// State 0: the counter up (8-bit) until it equals the part's delay word.
void large_enemy_42cc0_step_a(u32 slot, u32 delay, u32 part, u32 part_word);
// State 4: every fourth frame the code 1 up; above 218 firing with 8 shots.
void large_enemy_42cc0_step_b(u32 slot, u32 delay, u32 part, u32 part_word);
// State 8: every eighth frame one shot at the target ship, which then changes.
template <int V>
void large_enemy_42cc0_part_fire(u32 slot, u32 delay, u32 part, u32 part_word);
// State 12: every fourth frame the code 1 down to 214, then done (0xFF).
void large_enemy_42cc0_step_c(u32 slot, u32 delay, u32 part, u32 part_word);

// 0x43240: slot word +26 the fire counter (9 down), +28 the slide of entry 1
// (0 to 1024).
void enemy_43240_wait_phase(u32 slot, u32 body);
// The slide 64 further a call; fully open the health is quartered.
void enemy_43240_open_phase(u32 slot, u32 body);  // Japanese twin: enemy_43240_open_phase_jp (enemy_43240_speed_up_phase)
// On every fourth frame: shots at the counts 9, 8, 2 and 1, the target changed at 7.
template <int V>
void enemy_43240_fire_phase(u32 slot, u32 body);
// The slide back; closed, the health is multiplied by four again.
void enemy_43240_close_phase(u32 slot, u32 body);  // Japanese twin: enemy_43240_close_phase_jp (enemy_43240_slow_down_phase)

// ---- The later flyers' ground shadow (0x3F9B6, 0x3FC74, 0x3FDC8) ---------------------
//
// On odd frames (frame_count bit 0) a shadow picture of size 0x101 at the
// entry's place, on draw list A where the stage map allows it (probe_stage_map).
// True on a shadow frame.
bool shadow_frame();
// The shadow with the caller's attribute and code.
template <int V>
void drop_shadow(u32 body, u16 attribute, u16 code);
// The whole step by the heading: the attribute word through
// sprite_for_direction32 plus 0x3F30, the code from the table at 0x3FC12 at
// the word that it gives.
template <int V>
void heading_shadow(u32 body);
// Their kill: the points to the hitters, sound 0x6233 and destroy_object with
// 0x6233 (the attribute word cleared); the layer word +18 stays.
template <int V>
void flyer_kill(u32 slot, u32 body, u8 hits, u32 points);

// ---- Large enemies that fire from nine gun points (0x3C2F0, 0x3C68E) -----------------
//
// The gun's bytes and words lie in one record (the gun entry, or the slot);
// the fire band and the gun points go by the body entry.
struct NinePointGun {
  Field<u16> index;       // byte offset of the next gun point, 32 down to 0 and round
  Field<u16> burst_word;  // the two bytes below as one word
  Field<u8> countdown;    // frames to the next shot
  Field<u8> shots_left;   // shots left in the burst
  Field<u16> point_x;     // the gun point that fired last
  Field<u16> point_y;
  Field<u16> reload;      // the pause (high byte) and shots (low byte) after a burst
  u8 spacing;             // frames between the shots of a burst
};
// One frame of it: the countdown less one, and when it runs out a shot of
// pattern 7 at the target ship from the next gun point (the body's position
// plus the {x, y} word pair of the table at the index); outside the x band
// 0x1C00-0x4FFF the countdown stays at 1 and the shot is tried again in the
// next frame. After a burst's last shot the reload word becomes the burst word.
template <int V>
void nine_point_gun_step(u32 slot, u32 record, u32 body, u32 points, const NinePointGun& gun);
// The kill of a large enemy that goes up in the four blast objects of
// spawn_object_group: the points, the normal colour, the group (its first
// heading the high word of the points' long, as the register holds it), sound
// 0xA25C, word +18 = 0 and destroy_object in mode 0.
template <int V>
void group_kill(u32 slot, u32 body, u8 hits, u32 points, u8 colour);
