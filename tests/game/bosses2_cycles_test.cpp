// The cycles each routine of the bosses of areas 3 and 5, the true last boss
// and the objects of their fights charges, case by case: one update or set-up
// run on the program fiber from a state made for the case. A row's comment
// derives its number: from the row of the same routine that it names, or from
// nothing, the steps the case adds and drops, this folder's by the
// instructions they charge (a step's sum of cost:: entries) and each callee's
// by what it charges in that case.
#include <gtest/gtest.h>

#include "game/bosses1/bosses1.h"
#include "game/bosses2/area5_boss.h"
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/area5_boss_scene.h"
#include "support/cycle_count.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/late_boss_parts.h"
#include "support/object_scene.h"

namespace bosses2_cycles_test {

namespace scene = object_scene;

struct Row {
  const char* routine;
  const char* name;
  void (*start)();
  void (*set_up)();
  u64 (*run)();
  u64 cycles;
};

u32 slot() { return scene::slot(); }
u32 body() { return scene::body(); }
u32 entry(u32 k) { return scene::entry(k); }
void sb(u32 o, u8 v) { scene::set_slot_byte(o, v); }
void sw(u32 o, u16 v) { scene::set_slot_word(o, v); }
void sl(u32 o, u32 v) { ram_write32(slot() + o, v); }
void eb(u32 k, u32 o, u8 v) { scene::set_byte(k, o, v); }
void ew(u32 k, u32 o, u16 v) { scene::set_word(k, o, v); }
void el(u32 k, u32 o, u32 v) { ram_write32(entry(k) + o, v); }
void set_flags(u32 k, u16 bits) { wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | bits)); }
void hit(u32 k, u16 health) {
  set_flags(k, body_hit_by_p1);
  scene::set_hp(k, health);
}
void no_ship() { enemy_rom::place_ship(p1_ship, 0x3000, 0x3800, 0); }
template <void (*Update)(u32, u32)>
u64 run() {
  draw_fixture::new_frame();
  return cycle_count::of([] { Update(slot(), body()); });
}

// ---- The area-3 boss ------------------------------------------------------------------

namespace area3 {

constexpr u32 list_a = 0x031A00, list_b = 0x031A40;

// Nine entries: the hit parts at full health, the health long 0x10000 in entry
// 1, the arms resting long, the gun shut; the damage list's one effect at
// 0x8000 and its end; two volley lists.
void start_arriving() {
  TestRom rom;
  std::vector<enemy_rom::TemplateRecord> parts(9);
  for (u32 k = 0; k < 9; k++) {
    parts[k].attribute = (k == 3 || k == 5) ? 0x2900 : 0x2500;
    parts[k].code = static_cast<u16>(0x300 + k);
  }
  for (const u32 k : {0u, 4u, 6u}) parts[k].health = 0x7FFF;
  parts[1].timer = 0x0001;
  parts[1].script = 0x00030000;
  parts[3].speed = parts[5].speed = 0xFF;
  parts[3].direction = parts[5].direction = 0x80;
  parts[8].code = 0x574;
  parts[8].health = 0x7000;
  parts[8].bytes[1] = 4;
  parts[8].bytes[2] = 16;
  parts[8].bytes[3] = 4;
  const u32 list = scene::put_type(rom, 0x4B, 0x39652, 0x3985C, 0x396B8, parts);
  rom.put32(list, 0x00008000);
  rom.put16(list + 4, 2);
  rom.put32(list + 6, 0);
  rom.put16(list + 10, 0x8000);
  rom.put32(0x3A108, list_a);
  rom.put16(list_a, 0);
  rom.put32(0x3A0D8, list_b);
  rom.put16(list_b, 2);
  scene::start(rom, {.x = 0x3000, .y = 0x1000});
  scene::begin(0x4B);
}
// The arrival over, the arms phase (the arms resting).
void start() {
  start_arriving();
  sw(34, 0);
}
// The gun phase: escorts, the turret, the escape timer, the gun.
void start_gun_phase() {
  start();
  wr(late_boss_phase, u16{1});
}
// Beaten: the blast frames (the shower every frame).
void start_blasting() {
  start();
  sw(24, 100);
  sw(48, 1);
}
// Collapsing: entry 0 blasting, the collapse's first stage.
void start_collapsing() {
  start();
  set_flags(0, body_script_running);
  ew(0, 16, 10);
}
u64 update() { return run<area3_boss_update<version_us>>(); }
u64 init() { return run<area3_boss_init<version_us>>(); }

}  // namespace area3

// ---- The area-5 boss ------------------------------------------------------------------

namespace area5s {

void start_arriving() { area5_scene::start(); }
// The arrival over: the boss hittable.
void start() {
  area5_scene::start();
  area5_scene::arrive();
}
// Shot down: the destruction has started (entry 0 blasting after the shower).
void start_dying() {
  start();
  set_flags(0, body_script_running);
  ew(0, 16, 5);
  sw(30, 0);
}
void health(u32 v) { el(0, 28, v); }
// Player 1's ship where the centre volley fires (x 0x3000).
void volley_ship() { enemy_rom::place_ship(p1_ship, 0x3000, 0x3800); }
void last_phase() { wr(late_boss_last_phase, u16{1}); }
u64 update() { return run<area5_boss_update<version_us>>(); }
u64 init() { return run<area5_boss_init<version_us>>(); }
u64 weapons() {
  draw_fixture::new_frame();
  return cycle_count::of([] { area5::run_weapons<version_us>(slot(), body()); });
}
// Hatch 3 with its turn word (+48) and release parameter.
u64 hatch() {
  draw_fixture::new_frame();
  return cycle_count::of([] { area5_boss_hatch_step<version_us>(entry(3), slot() + 48, 0x3BDA2); });
}
// Gun 9 with its turn word (+48).
u64 gun() {
  draw_fixture::new_frame();
  return cycle_count::of([] { area5_boss_gun_step<version_us>(entry(9), slot() + 48, slot()); });
}
// Hatch 3's turn (its low byte 0) and its count byte +18, closing byte +19, frame word +16.
void hatch_at(u8 count, u8 closing, u16 frame) {
  sw(48, 0);
  eb(3, 18, count);
  eb(3, 19, closing);
  ew(3, 16, frame);
}
// Gun 9's turn (the high byte 0), its wait 0, and its step count, closing byte and code.
void gun_at(u8 step, u8 closing, u16 code) {
  sw(48, 0x0001);
  eb(9, 28, 0);
  eb(9, 25, step);
  eb(9, 24, closing);
  ew(9, 4, code);
}
// Gun 9 open with its volley due, the straight mode or not, the spread index.
void gun_volley(bool straight, u8 index) {
  gun_at(1, 0, 0x743B);
  eb(9, 31, 1);
  eb(9, 30, 1);
  eb(9, 19, 1);
  ew(9, 26, 1);
  eb(9, 18, index);
  if (straight) eb(9, 0, static_cast<u8>(rd(body_flags_high, entry(9)) | 0x01));
}
// The health copy at or below the phases' start (149092) and the next threshold.
void phase_health(u32 copy, u32 threshold) {
  sl(40, copy);
  sl(36, threshold);
}

}  // namespace area5s

// ---- The true last boss ---------------------------------------------------------------

namespace tb {

// The fifteen part records at a health of 0x30000, the damage list's one
// effect at 0x20000 and its end, the attack tables; area 10, player 1 in play.
void start_entering() {
  TestRom rom;
  const u32 list = scene::put_type(rom, 0x7C, 0x3E358, 0x3E5C8, 0x3E40E, true_boss_part_records(0x00030000));
  rom.put32(list, 0x00020000);
  rom.put16(list + 4, 2);
  rom.put32(list + 6, 0);
  rom.put16(list + 10, 0x8000);
  for (u32 j = 0; j <= 10; j += 2) {
    rom.put16(0x3F470 + j, static_cast<u16>(0x5C00 + j));
    rom.put16(0x3F47C + j, static_cast<u16>(0x5D00 + j));
  }
  rom.put16(0x3F4A8, 0x0203);
  rom.put16(0x3F4AA, 16);
  rom.put16(0x3F4AC, 0x0103);
  scene::start(rom, {.x = 0x3000, .y = 0x2000});
  wr(loop, u16{1});
  wr(stage, u16{4});
  scene::begin(0x7C);
}
// The entrance over, the hittable entries hittable, an attack due later.
void start() {
  start_entering();
  sw(22, 0);
  for (const u32 k : {0u, 1u, 2u, 5u, 9u}) eb(k, 0, 0xE0);
  sw(50, 5);
}
void start_dying() {
  start();
  eb(0, 0, 0x81);
  sw(28, 100);
  wr(frame_count, u16{1});
}
void mark(u32 k) { eb(k, 0, static_cast<u8>(rd(body_flags_high, entry(k)) | 0x01)); }
void toggled(u32 k) { eb(k, 1, static_cast<u8>(rd(body_flags_low, entry(k)) | 0x01)); }
void queued(u32 k) { eb(k, 1, static_cast<u8>(rd(body_flags_low, entry(k)) | 0x80)); }
void health(u32 v) { el(0, 28, v); }
u64 update() { return run<true_boss_update<version_us>>(); }
u64 init() { return run<true_boss_init<version_us>>(); }
u64 stream() { return run<true_boss_stream_attack<version_us>>(); }
u64 cross() { return run<true_boss_cross_attack<version_us>>(); }
u64 spawns() { return run<true_boss_spawn_attack<version_us>>(); }
u64 sweep() { return run<true_boss_sweep_attack<version_us>>(); }
u64 side() { return run<true_boss_side_attack<version_us>>(); }
u64 final_bursts() { return run<true_boss_final_attack<version_us>>(); }
u64 motion() { return run<true_boss_motion_step>(); }

}  // namespace tb

// ---- The objects of the fights: blast groups and sequences, attachments, effects -------

namespace parts {

// The tracked body: ten entries far up body pool A.
constexpr u32 boss = body_pool_a + 80 * body_entry_size;
void put_boss() {
  for (u32 k = 0; k < 10; k++) {
    const u32 e = boss + k * body_entry_size;
    wr(body_flags, e, u16{0x8000});
    wr(body_x, e, static_cast<u16>(0x2000 + 0x100 * k));
    wr(body_y, e, static_cast<u16>(0x1800 + 0x80 * k));
  }
  wr(tracked_boss, boss);
}
// The starter's words: the spawn point (0x2000, 0x1800) in slot words +32/+34.
std::vector<u8> spawn_point() {
  std::vector<u8> bytes(20, 0);
  bytes[16] = 0x20;
  bytes[18] = 0x18;
  return bytes;
}
// Every type of the fights' objects in the type table; every blast class's
// script lasts 8 frames.
void start(u8 type) {
  TestRom rom;
  put_fight_objects(rom);
  std::vector<scene::LongBlast> blasts;
  for (u8 c = 0; c < 16; c++) blasts.push_back({c, 8, true});
  scene::start(rom, {.long_blasts = blasts});
  put_boss();
  scene::begin_spawned(type, spawn_point(), 0x40);
}
void start_cluster() { start(0x50); }
void start_fan() { start(0x65); }
void start_group() { start(0x67); }
void start_sequence() { start(0x66); }
void start_following() { start(0x6A); }
void start_waiting() {
  start(0x68);
  wr(boss_flags, u8{0x03});
}
void start_line() { start(0x70); }
void start_shot() { start(0x71); }
void start_moving_flash() { start(0x69); }
void start_effect56() { start(0x74); }
void start_turning() { start(0x75); }
// Entry k's blast started (its flags bit 8 and an attribute word).
void blasting(u32 k) {
  set_flags(k, body_script_running);
  wr(body_attributes, entry(k), u16{0x2510});
}
void every_blast(u32 count) {
  for (u32 k = 0; k < count; k++) blasting(k);
}
void count(u16 n) { sw(22, n); }
u64 init_fan() {
  return cycle_count::of([] { boss_part_init_2341e(slot(), body()); });
}
u64 init_group() {
  return cycle_count::of([] { boss_part_init_23ad0(slot(), body()); });
}
u64 init_blast() {
  return cycle_count::of([] { boss_blast_init(slot(), body()); });
}

}  // namespace parts

const Row rows[] = {
    // ---- area3_boss_update
    // 3,416: the frame's tests 388; the motion script 320 (its move by move_by_heading, andi.b #$3F,Dn 8); the layout
    // 216; nine colours 144; the damage list's test 162 (with spawn_damage_effect_long 70); nine sprites 1,908 (28 each
    // here, 184 in emit_sprite); the arms' tests and rests counting 236; the gun's test 42.
    {"area3_boss_update", "the arms phase, resting", area3::start, [] {}, area3::update, 3416},
    // the arms phase + 178: the arrival's last count 128 (the pair entry found and stored, the three hit parts
    // hittable) with find_free_pair_entry 50.
    {"area3_boss_update", "the arrival's last frame", area3::start_arriving, [] { sw(34, 1); }, area3::update, 3594},
    // the arms phase + 242: the gun phase: the escorts' count 26, the turret's test and count 52, the escape timer at
    // its end 76 (its count, the ships' test, the timer 4) with live_ship_hit_bits 100; the arms stand (96 less: no
    // rests counted); the gun's step 84 with its count.
    {"area3_boss_update", "the escape timer runs out with no ship", area3::start_gun_phase,
     [] {
       sw(22, 1);
       no_ship();
     },
     area3::update, 3658},
    // the timer's end + 192: the timer not at its end (50 and live_ship_hit_bits' 100 less); the escorts' count out:
    // the pair sent 212 (the count reloaded, the escort's words, the index below 0: the half turns) with start_task
    // 130.
    {"area3_boss_update", "escorts: a pair sent, the half turns", area3::start_gun_phase,
     [] {
       sb(42, 1);
       sb(43, 0);
     },
     area3::update, 3850},
    // the timer's end + 232: the timer not at its end (150 less); the turret's count out: its reload and the template
    // 40 with spawn_template_object 342.
    {"area3_boss_update", "the turret respawned", area3::start_gun_phase, [] { eb(1, 20, 1); }, area3::update, 3890},
    // 30,156: the frame's tests 224, the motion script 320, the layout 216; the kill 1,572 (the hit's steps, award_hit
    // 608, two colours, live_ship_hit_bits 108, the kill's points 488); the end 404 with the fade 922, three groups of
    // blast objects 22,030 in spawn_object_group_fixed (2,960 each: 28, 8 x (the template 104, the debris words 40
    // with move.w #1,(a2)+ 12, moveq and bsr 22, spawn_from_template's 176, eor.l 8, addq 4, dbra 10) - 10 + 14, rts
    // 16; and start_task 8 x 130 a group with 34 for each slot the searches pass, 31, 100 and 164),
    // damage_all_bodies 4,044 (lea, moveq and move.w # 24; 100 entries, none hittable, 100 x (btst #5,(a0) 12, bcc 10,
    // lea 8, dbra 10) - 10 + 14; rts 16) and two sprites 424.
    {"area3_boss_update", "the kill", area3::start,
     [] {
       el(1, 16, 0x100);
       hit(0, 0x0000);
     },
     area3::update, 30156},
    // the arms phase + 876: a hit that kills with no ship: take_hit's steps 288 (the bits, the colours, the damage
    // long, the low word 30) with award_hit 608 and live_ship_hit_bits 100, for the two other hit tests and the no-hit
    // colours' 120.
    {"area3_boss_update", "the kill with no ship", area3::start,
     [] {
       el(1, 16, 0x100);
       hit(0, 0x0000);
       no_ship();
     },
     area3::update, 4292},
    // ---- the arms
    // the arms phase + 176: both rests end: their words and the swing started, 2 x 88.
    {"area3_boss_update", "the arms' rests end", area3::start,
     [] {
       eb(3, 26, 1);
       eb(5, 26, 1);
     },
     area3::update, 3592},
    // the arms phase + 212: both arms swinging out, 2 x 132 in arm_step (the table's offset, the two pieces moved, the
    // swing word lowered), for the rests' counts 52.
    {"area3_boss_update", "the arms swing out", area3::start,
     [] {
       eb(3, 26, 0);
       eb(5, 26, 0);
       sw(26, 0x20);
       sw(30, 0x20);
     },
     area3::update, 3628},
    // the arms phase + 2,118: both arms at the swing's end fire: 512 more in arm_step (the shot counts out, the shot
    // words, arm 3's last: returning) with two shots 276 and their objects 718 (spawn_template_object), and two sounds
    // 612.
    {"area3_boss_update", "the arms fire, the last shots", area3::start,
     [] {
       eb(3, 26, 0);
       eb(5, 26, 0);
       eb(3, 30, 1);
       eb(5, 30, 1);
       sw(28, 0);
       sw(32, 2);
     },
     area3::update, 5534},
    // swinging out + 196: both returning: 112 more in arm_step (the swing words raised; the mirrored arm home: its
    // rest, late_boss_phase 1, the homing speed + 2), and with the phase set the gun's step 58 and its count 26.
    {"area3_boss_update", "the arms return, the mirrored one home", area3::start,
     [] {
       eb(3, 26, 0);
       eb(5, 26, 0);
       eb(3, 1, 0x01);
       eb(5, 1, 0x01);
       sw(26, 0x20);
       sw(30, 0x42);
     },
     area3::update, 3824},
    // ---- the gun
    // the arms phase + 172: the gun phase (the escorts' count 26, the timer's 26, the turret's test and count 52; the
    // arms stand, 96 less); the gun's step count out 26, an opening step 138.
    {"area3_boss_update", "the gun opening", area3::start_gun_phase, [] { eb(8, 24, 1); }, area3::update, 3588},
    // the arms phase + 1,680: the gun phase 8 (as the gun opening: the escorts' count 26, the timer's 26, the turret's
    // test and count 52, the arms standing 96 less); the gun open, its wait out: the step 122 with the counts 52, the
    // volley of period 4 304 (the aim's call, the list, one bullet: add.w 8, andi.w 8, moveq 4, jsr 20 and the dbra's
    // fall-through 14, the target turned, the index) with the aim 432, one kind-9 bullet 456 (spawn_enemy_bullet's row
    // of kind 9's owner: 432 + 24, its six pattern words by move.w (a1)+,(a0) 12 and five move.w (a1)+,d16(a0) 16,
    // btst #2,(a0) 12, the pattern's and the set-up's longs by move.l d8(An,Xn) 18) and the sound 306.
    {"area3_boss_update", "the gun open: a volley of period 4", area3::start_gun_phase,
     [] {
       eb(8, 24, 1);
       ew(8, 4, 0x579);
       eb(8, 30, 1);
     },
     area3::update, 5096},
    // the arms phase + 264: the gun phase 8 (as the gun opening); the gun's count 26 and its last closing step 230 (the
    // code back to 0x574; the step word, the volley index, late_boss_phase cleared, the wait 16).
    {"area3_boss_update", "the gun shut: the phase ends", area3::start_gun_phase,
     [] {
       eb(8, 24, 1);
       eb(8, 25, 1);
       ew(8, 4, 0x575);
     },
     area3::update, 3680},
    // ---- beaten
    // 672: the update's tests 48, the shower's tests on an odd frame 64, the blast frames' count at its end 112 (the
    // collapse's count 10, the flags, stage 0) and two sprites 448 (their y 24, 212 each).
    {"area3_boss_update", "the blast frames' last: the collapse starts", area3::start_blasting,
     [] {
       sw(24, 1);
       wr(frame_count, u16{1});
     },
     area3::update, 672},
    // 5,466: the tests 26, the collapse's first stage at its count's end 456 (three flashes' places and counts, 3 x
    // (their start's steps, addq 4, dbra 10) - 10 + 14) with damage_all_bodies 4,044 (24, 100 x (btst #5,(a0) 12, bcc
    // 10, lea 8, dbra 10) - 10 + 14, rts 16) and start_task 130, 164 and 198 (34 for each slot its search passes), and
    // two sprites 448.
    {"area3_boss_update", "the collapse's last: three flashes", area3::start_collapsing, [] { ew(0, 16, 1); },
     area3::update, 5466},
    // 14,180: the update's and the collapse's tests 96 (btst 26, the stage's and the count's tst.w 2 x 22, subq.w 26)
    // and damage_all_bodies' jsr 20 with its 4,044 (100 entries, none hittable); the blast frame's shower 9,512 in
    // shower_blasts: frame 0's test 34, the heading and the group's offset 100 with random_byte_3ebe 76 and two
    // random_word 2 x 78 (addq.b abs 20, move.w abs 16, andi.w #$7F 8, add.w 4, the table word by move.w d8(An,Xn)
    // 14, rts 16); the group of four 4 x (its template 100, subi.w 8, dbra 10) - 10 + 14 with spawn_template_object
    // 342, 376, 410 and 444; the sound 28 with its 306; five debris pieces 5 x (128 in debris_near, its two random
    // words 156) with spawn_debris 918 and 954 (kinds 4, 5), 852, 888 and 924 (kinds 0 to 2); the odd frame's btst
    // 30; the blast 44 with its two random words 156, its template 100 and spawn_template_object 478; the blast frame's
    // test 22; the collapse's stage put back 38 (tst.w, beq and move.w #1,d16(An): the group offset's y, 0 here, lies
    // on it); two sprites 448.
    {"area3_boss_update", "the collapse's blasts", area3::start_collapsing,
     [] {
       sw(40, 1);
       sw(46, 5);
     },
     area3::update, 14180},
    // 1,234: the tests and the collapse's last count 116, the final cluster 126 with start_task 130 and its sound 306,
    // set_stage_clear 108, two sprites 448.
    {"area3_boss_update", "the end: the cluster and the stage clear", area3::start_collapsing,
     [] {
       sw(40, 1);
       sw(46, 1);
     },
     area3::update, 1234},
    // 2,028: the set-up's steps 368 (the records' call, the links, the rank's tag, the flags, eleven fight words) with
    // load_part_sprites 938 and place_enemy 722 (the placement word, andi.w #$3FF, the override's test 46; two stage
    // longs by move.l d8(An,Xn), 2 x 44; the record's offset by move.w d8(An,Xn) and lea d8(An,Xn) 30; x and y, 2 x
    // (move.w (a1)+, lsr #1, cmpi.w #, bcs) 68; the prefix byte and cmpi.b #$83 and #$82 44; the stores 112 (andi.w
    // #$7F and subi.w #$A00 8 each, lsl #9 24); the count 26; eight entries 8 x (lea 8, move.l 16, dbra 10) - 10 + 14; move.b
    // #1,d16(An) and rts 32).
    {"area3_boss_init", "the set-up", area3::start_arriving, [] {}, area3::init, 2028},
    // ---- area5_boss_update
    // 3,428: the frame's tests 284, the motion script 320 (its head 116: tst.w abs.l, btst #n,d16(An), move.l
    // d16(An),Dn, two script bytes with their tests; the step 62; the velocity made 142: move_by_heading 40 with
    // andi.b #$3F,Dn 8, move_in_direction 44 at speed 0, bsr, two move.w to d16(An) and rts 58), the view test 100,
    // the ground's step 160, the arrival's placement 232 and eleven sprites 2,332 (308 here, 184 each in emit_sprite).
    {"area5_boss_update", "arriving", area5s::start_arriving, [] {}, area5s::update, 3428},
    // fighting + 228: the arrival's last count 108 (the pair entry found, entries 0 and 7 hittable) with
    // find_free_pair_entry 50; the motion script's first step 70 more (the velocity made 142 for the kept one's 72).
    {"area5_boss_update", "the arrival's last frame", area5s::start_arriving, [] { sw(26, 1); }, area5s::update, 5206},
    // 4,978: the frame's tests 320, the motion script 250 (its head 116, the step 62, the kept velocity 72: two
    // move.w d16(An),Dn 24, add_velocity 32 with two add.w Dn,d16(An) 16, rts 16), the view test 100, the ground's
    // step 160, the centre volley's tests 220, the hit test and colours 312, the damage list's test 162, the weapons'
    // steps 1,264 (their calls 350, three hatches waiting 180, the launcher 122, the phases' test 40, guns 9 and 10
    // waiting 324 with their counts 78, the arm's gun's test 110, three queue calls 60), eight entries drawn 1,656
    // (their calls and 184 each in emit_sprite) and three guns queued 534 (178 each in queue_draw_entry_a).
    {"area5_boss_update", "fighting", area5s::start, [] {}, area5s::update, 4978},
    // 914: the frame's tests 140, the motion script 250 (as fighting's), the view test 100 and end_object 424.
    {"area5_boss_update", "out of view once seen: the end", area5s::start,
     [] {
       ew(1, 30, 1);
       wr(body_y, body(), u16{0x7000});
     },
     area5s::update, 914},
    // 28,312: the frame's tests 186, the motion script 250, the view test 100; the destruction 410 with its sound 306,
    // the fade 922, three groups of blast objects 22,030 and damage_all_bodies 4,108. A group 2,960 of its own: move.l
    // #imm,Dn, lea and moveq 28, eight objects of 354 (the template 104; the fixed words 40: move.b 12, ori.w #$100 8,
    // move.w Dn,(a2)+ 8, move.w #1,(a2)+ 12; moveq and bsr 22; spawn_from_template's own 176; eor.l 8, addq 4) with
    // their dbras 84, rts 16; and its eight start_task calls: the 24 in slots 7 to 11 and 13 to 31 13,150 (130 each
    // and 34 for each slot passed, 295 in all). damage_all_bodies: lea, moveq and move.w #imm 24, 100 entries of
    // btst #5,(a0) 12, bcc 10, lea 8 and dbra 10 (the last 4 more), rts 16, and the two hittable entries' ori.b
    // #$18,(a0) 16 and sub.w Dn,d16(An) 16.
    {"area5_boss_update", "the fight timer runs out", area5s::start, [] { sw(22, 1); }, area5s::update, 28312},
    // fighting + 376: the timer below 10080: its tests and the health held at 149,091 88; phases 1 and 2 raised 118;
    // the health at the phases' start: the health phases 28 more and the arm's swing 174, hatch 8 no longer held (32
    // less).
    {"area5_boss_update", "below 10080: the health held at 149091", area5s::start, [] { sw(22, 10000); },
     area5s::update, 5354},
    // below 10080 - 24: the health already at 149,091: the cap's test without its store (move.l 24).
    {"area5_boss_update", "below 10080 with the health at 149091", area5s::start,
     [] {
       sw(22, 10000);
       area5s::health(149091);
     },
     area5s::update, 5330},
    // below 10080 - 210: below 5040 with the health low: the last phase (30 less in the frame's tests), a third phase
    // test 22; the phases' threshold passed 74; in the last phase guns 9 and 10 and the arm's gun stop at once (276
    // less).
    {"area5_boss_update", "below 5040 with the health low: the last phase", area5s::start,
     [] {
       sw(22, 5000);
       area5s::health(0x10000);
     },
     area5s::update, 5144},
    // fighting + 2,054: the centre volley: its steps 304 (the rank, the aim's calls, three bullets) with the aim 346
    // and three bullets 1,404 (spawn_enemy_bullet's plain pattern 432 in the first free slot, 36 more for each slot
    // passed: 432, 468, 504).
    {"area5_boss_update", "the centre volley", area5s::start,
     [] {
       area5s::volley_ship();
       wr(frame_count, u16{0});
     },
     area5s::update, 7032},
    // fighting + 714: a hit on the core in the blink colour: the colour put back and the hit's steps 106 more with
    // award_hit 608.
    {"area5_boss_update", "a hit showing the blink colour", area5s::start,
     [] {
       hit(0, 0x7F00);
       wr(body_attributes_high, body(), u8{0x35});
     },
     area5s::update, 5692},
    // 30,260: the frame's tests 254, the motion script 250, the view test 100, the ground's step 160, the centre
    // volley's tests 220; the hit 230 with award_hit 608 and the kill to the ships in play 662; the destruction 410
    // with its sound 306, the fade 922, three groups 22,030 and damage_all_bodies 4,108 (as the timer's end).
    {"area5_boss_update", "the kill", area5s::start,
     [] {
       area5s::health(0x100);
       hit(0, 0x0000);
     },
     area5s::update, 30260},
    // a hit in the blink colour + 134: shot below 0 with no ship: award_kill_to_live_ships' test 34 with
    // live_ship_hit_bits 100 (the no-kill mark for the colour put back).
    {"area5_boss_update", "the kill with no ship", area5s::start,
     [] {
       area5s::health(0x100);
       hit(0, 0x0000);
       no_ship();
     },
     area5s::update, 5826},
    // fighting + 1,336: the health at 0x7000: the timer's tests 64 and the hit test 16 more; the damage list's effect
    // and end 44 with the effect 540 (fire_when_due's 78, the free effect entry found 34, bsr and rts 34,
    // fill_effect_entry 394: the template's long 32 by move.l d8(An,Xn), the fill 204 with ori.w #$8000, the stagger
    // 158 with sub.w Dn,d16(An), addq.w and andi.w #3) and two sounds 612; the phases 194 and the arm's swing 174,
    // hatch 8 not held (32 less); the last phase by the health: the guns stop (276 less).
    {"area5_boss_update", "the damage list's end and the last phase by the health", area5s::start,
     [] { area5s::health(0x7000); }, area5s::update, 6314},
    // 208: the update's tests 48, the shower's tests 64 (an odd frame) and its end 96.
    {"area5_boss_update", "the shower's end", area5s::start,
     [] {
       sw(28, 1);
       wr(frame_count, u16{1});
     },
     area5s::update, 208},
    // 27,720: the update's tests 26, the dying steps 90 with damage_all_bodies 4,108 (as the timer's end); the 30
    // flashes' starts 3,956 (lea and two moveq 20; 30 x (their start's steps 58, the delay and the place 40, cmpi.w 8,
    // bcc 10, addq 4, dbra 10) - 10 + 14; the final count and the mark 32) with start_task 19,540 (30 x 130, and 34
    // for each slot passed: the boss's and the flashes' before, 460 in all).
    {"area5_boss_update", "dying: the 30 flashes", area5s::start_dying, [] { ew(0, 16, 1); }, area5s::update, 27720},
    // 804: the tests and the dying steps 96 (the final count's end); the final cluster 118 with start_task 130 and its
    // sound 306; the first loop's end 46 with set_stage_clear 108.
    {"area5_boss_update", "the end in the first loop", area5s::start_dying,
     [] {
       sw(30, 1);
       sw(58, 1);
     },
     area5s::update, 804},
    // the first loop's end + 1,066: the second loop's: two sounds 594, the scroll speeds and shields 136 here, the
    // flags word cleared 20 and end_object 424, for set_stage_clear 108.
    {"area5_boss_update", "the end in the second loop", area5s::start_dying,
     [] {
       wr(loop, u16{1});
       sw(30, 1);
       sw(58, 1);
     },
     area5s::update, 1870},
    // 2,500: the set-up's steps 432 (the records' call, the slot's fields, the tracked body, the flags and words) with
    // the records and placement 2,068: load_part_sprites 1,244 (12 x 92, 11 x 10, 14, 16) and place_enemy 824 (the
    // index by andi.w #$3FF and the override's test 46, two stage longs 88 by move.l d8(An,Xn), the record 30 by
    // move.w d8(An,Xn) and lea d8(An,Xn), two coordinates 68 with cmpi.w #limit, the prefix 44 with two cmpi.b, the
    // script and position 112, the count 26, move.b #1 to d16(An) and rts 32; eleven entries placed 378: 11 x (lea 8,
    // move.l 16, dbra 10) + 4).
    {"area5_boss_init", "the set-up", area5s::start_arriving, [] {}, area5s::init, 2500},
    // ---- true_boss_update
    // the attack's delay + 276: the entrance's last count (26 more) ends it: entries 4 and 3 queued 108 with
    // find_free_pair_entry 136, the hit entries' bits and the delay 96; no attack's tests (90).
    {"true_boss_update", "the entrance's end", tb::start_entering, [] { sw(22, 1); }, tb::update, 8612},
    // 8,336: the frame's tests 218 (the trail, the escape timer's count), the motion script 320 (its move by
    // move_by_heading 40 with andi.b #$3F,Dn 8), the colours and hit test 308, the colours copied 270 (entry 2's move.b
    // 16, move.b 12, moveq 4 and nine entries 9 x (move.b 16 + dbra 10) - 10 + 14), the damage list's test 162, the
    // phases' tests 64, the motion step 3,460 (14 entries from the trail, jitter and wobble), the attack's delay
    // counting 130, the body drawn 3,404 (13 sprites, 184 each in emit_sprite, entry 14 queued 178).
    {"true_boss_update", "the attack's delay counting", tb::start, [] {}, tb::update, 8336},
    // the attack's delay + 770: step 0 due: its jump 46 (move.w d16(An), move.w d8(PC,Xn), jsr) for the delay's subq.w
    // 16 and the bsr 18; the stream's step 218 (the mark's btst and bcc 26; the delay, the index and the table's
    // direction and offset 78; the bullet's call 44; the side fan's cmpi.w and bcc 26; the count 26; the bsr 18) with
    // its bullet 540 (pattern 0x18: the plain 432 and its set-up 108 more: bra, the set-up's move.w #, cmpi.b #32 to
    // d16(An) and bcc, two move.w # 74, take_owner 24 and rts for the plain rts 16).
    {"true_boss_update", "the attack due: step 0", tb::start, [] { sw(50, 0); }, tb::update, 9106},
    // the attack's delay + 12,884: the health at 0xF000: the blink 64, the damage list's effect and end 44 with the
    // effect 540 (fill_effect_entry 394 in it) and two sounds 612; the second phase 370 (its test 22, begun 348) with
    // four groups of blast objects 12,102 (each object's template debris long by clr.l (a2)+ 20); four sprites fewer in
    // the body's drawing (848).
    {"true_boss_update", "the low-health blink, the second phase begins", tb::start, [] { tb::health(0xF000); },
     tb::update, 21220},
    // the attack's delay + 5,632: the escape timer's end: the defeat check 150 (jsr, tst.w and bcc 34 with
    // live_ship_hit_bits for both players 116), the defeat's steps 508 with the colours set twice 128 and the kill 890,
    // damage_all_bodies 4,204 (lea, moveq and move.w # 24; 100 entries, 100 x (btst #5,(a0) 12, bcc 10, lea 8, dbra 10)
    // - 10 + 14, the five hittable ones' ori.b #$18,(a0) 16 and sub.w Dn,d16(An) 16; rts 16), the fade 922 and the
    // parts drawn 3,256; the colours copied and the motion step as in the delay's frame; no motion script (320), hits
    // (308), damage test (162), phases (64), attacks' tests (130) nor body drawing (3,404), and 38 less in the frame's
    // tests (the motion script's jsr 20, the motion step's bsr 18).
    {"true_boss_update", "the defeat by the escape timer, both players in play", tb::start,
     [] {
       sw(26, 1);
       enemy_rom::place_ship(p2_ship, 0x2000, 0x3800);
     },
     tb::update, 13968},
    // the attack's delay + 816: a hit that takes the health below 0 with no ship: the hit's steps 170 with award_hit
    // 496, the defeat check and the low word 30 50 with live_ship_hit_bits 100.
    {"true_boss_update", "the health run out with no ship", tb::start,
     [] {
       tb::health(0x100);
       hit(0, 0x0000);
       no_ship();
     },
     tb::update, 9152},
    // the attack's delay + 6,620: the health at 0xC000 in the second phase: the blink 80, the damage list's effect and
    // end 44 with the effect 540; the third phase 260 (its tests 46, entered 214) with a group of blast objects 5,054
    // (eight objects, each one's debris kind by move.w #1,(a2)+ 12); three sounds 918; entry 14 no longer drawn (276).
    {"true_boss_update", "the third phase by the health", tb::start,
     [] {
       tb::health(0xC000);
       sw(44, 1);
     },
     tb::update, 14956},
    // 15,204: the frame's tests 274 (the trail, the core moved, the count); the burst 2,726 (its jsr 20 with
    // random_byte_3ebe 76; the offset pair 224: two jsr, two asr.w #2 and two moves 68 with two random_word at 78, each
    // its table word by move.w d8(An,Xn) 14; the heading's addi.w and the offset's move.l 24; a group of four 2,048, 4
    // x (its template and spawn, subi.w 8, dbra 10) - 10 + 14, with spawn_template_object 1,572; the sound's move.w and
    // jsr 28 with sound_request 306); the colour 16 and four debris pieces 4,674 (their steps 4 x 144: move.l d16(An),
    // three jsr, two add.w Dn,d16(An), moveq, two asr.w #1, move.l to d16(An); eight random words 624; spawn_debris
    // 3,474); a blast object 798 (its offsets 220, the template 100, spawn_template_object 478); the motion step 3,460;
    // the parts drawn 3,256 (14 queued, 178 each in queue_draw_entry_a).
    {"true_boss_update", "dying: a burst and the blasts", tb::start_dying, [] { wr(frame_count, u16{0}); },
     tb::update, 15204},
    // 4,290: the frame's tests 224 (the trail, the count's end); the final cluster 118 with start_task 130 and its
    // sound 306; set_stage_clear 108; the body drawn 3,404 (13 sprites, 184 each in emit_sprite, entry 14 queued 178).
    {"true_boss_update", "dying's end: the cluster, the stage clear", tb::start_dying, [] { sw(28, 1); },
     tb::update, 4290},
    // dying's blasts - 9,274: the remains (dying 0, the final count): no burst, blasts nor debris and no jitter (9,230
    // less), the frame's tests 44 less.
    {"true_boss_update", "the remains", tb::start_dying,
     [] {
       sw(28, 0);
       sw(52, 5);
     },
     tb::update, 5930},
    // 720: the tests, the remains' moves and the final count's end 206 and end_object 514.
    {"true_boss_update", "the remains' end", tb::start_dying,
     [] {
       sw(28, 0);
       sw(52, 1);
     },
     tb::update, 720},
    // 3,342: the set-up's steps 540 (the records' call, the tracked body, the flags and words, eight sweeps for player
    // 1, the trail) with the flags word cleared 20, the records and placement 2,476 (load_part_sprites 1,550;
    // place_enemy 926: the placement word, andi.w #$3FF, tst.w abs.l and bcc 46, two stage longs 2 x 44 by move.w
    // abs.l, lsl.w #2 and move.l d8(An,Xn), the record 30 by add.w, move.w d8(An,Xn) and lea d8(An,Xn), two coordinates
    // 2 x 34 by move.w (a1)+, lsr.w #1, cmpi.w # and bcc, the prefix's move.b and two cmpi.b # with bcc 44, the script,
    // y and step 112, the count 26, 14 entries placed 14 x (lea 8, move.l 16, dbra 10) - 10 + 14, move.b #1 to d16(An)
    // 16 and rts 16) and the sound 306.
    {"true_boss_init", "player 1 has lost no ship: eight sweeps", tb::start_entering, [] {}, tb::init, 3342},
    // ---- the attacks
    // 10,320: the stream's steps 830 (the shot, the side fan of eight from the toggled side with its rank, seven of
    // them by 7 x (addq 4 + dbra 10) - 10 + 14, the target turned, the counts) and the rank put back 16, with nine
    // bullets 5,340 (the shot's 540; the fan's in the slots after it, 432 and 36 for each slot taken before, pattern
    // 0x19's set-up 48 more: three move.w # to d16(An) and rts 64 for the plain rts 16), the aim 424 and the sound 306;
    // the body drawn 3,404.
    {"true_boss_stream_attack", "the side fan, the stream's step", tb::start,
     [] {
       ew(3, 20, 4);
       ew(3, 16, 12);
       ew(3, 18, 3);
     },
     tb::stream, 10320},
    // the side fan - 5,860: the stream's index wraps at its last shot: the fan gone (its eight bullets 4,800, its steps
    // 628: the toggle 30, the side's position 24, eight bullet calls 352, the aim's jsr 20, the rank 36 and its return
    // 16, seven addq 28 and their dbra 74, the target 20, the sound's call 28; the aim 424, the sound 306); the count's
    // end 58 (two move.w # 32, subq.w #6 to d16(An) 16, bcc 10), the index's wrap 32, the groups' count 42 (subq 26,
    // its reload 16), the hand-over 32, the mark 30 and entry 14 queued 104 (54 with find_free_pair_entry 50).
    {"true_boss_stream_attack", "the stream's index wraps, its last: entry 14 queued", tb::start,
     [] {
       ew(3, 20, 1);
       ew(3, 16, 0);
       ew(3, 18, 1);
     },
     tb::stream, 4460},
    // firing, waiting + 124: walking the table: a record due 98 more (its two words, the firing's test, the index
    // lowered) with the count 26.
    {"true_boss_cross_attack", "walking the table: a record", tb::start,
     [] {
       ew(4, 18, 1);
       ew(4, 20, 4);
     },
     tb::cross, 3632},
    // a record + 298: the table's end: its words reset 120, the hand-over 32, the mark 30 and entry 4's pair queued 66
    // with find_free_pair_entry 50.
    {"true_boss_cross_attack", "the table's end: entry 4's pair queued", tb::start,
     [] {
       ew(4, 18, 1);
       ew(4, 20, 0);
     },
     tb::cross, 3930},
    // 3,508: the firing mode's tests and wait 78 with its count 26, the body drawn 3,404.
    {"true_boss_cross_attack", "firing: waiting", tb::start,
     [] {
       ew(4, 24, 1);
       ew(4, 18, 3);
     },
     tb::cross, 3508},
    // firing, waiting + 6,244: the wait out: the mode's count and the spawn's 52, 54 more in the steps; a volley 278
    // (aimed: its first; two fours of 4 x (two add.w 4 + dbra 10) - 10 + 14) with the aim 444, the ranks 36, eight
    // bullets 4,816 (their calls 8 x 44; 432 and 36 for each slot taken before), the rank back 16 and the sound 194;
    // the spawn 374; the gun's picture from its words (queue_draw_words_b 158 for queue_draw_entry_b's 178: 20 less).
    {"true_boss_cross_attack", "firing: the first volley, aimed; the spawn", tb::start,
     [] {
       ew(4, 24, 1);
       ew(4, 18, 0);
       eb(4, 27, 5);
       eb(4, 26, 1);
       wr(frame_count, u16{0});
     },
     tb::cross, 9752},
    // the first volley - 772: a later volley, no aim (444 less), no spawn (390: its count's reload 16 and 374); the
    // gun's picture wraps 62 (move.b d16(An),d16(An) 20, addq.w 16, cmpi.w 16, bcc 10).
    {"true_boss_cross_attack", "firing: a later volley; the gun's picture wraps", tb::start,
     [] {
       ew(4, 24, 1);
       ew(4, 18, 0);
       eb(4, 27, 5);
       eb(4, 26, 3);
       tb::toggled(4);
       eb(4, 17, 1);
       ew(14, 4, 0x5A12);
       wr(frame_count, u16{0});
     },
     tb::cross, 8980},
    // firing, waiting + 108: the mode's end: its count 26 and the counters reset 72, the spawn's count 26, 4 more for
    // the wait's step not run (38 now); the gun's picture from its words (20 less, as in the first volley).
    {"true_boss_cross_attack", "firing: the mode's end", tb::start,
     [] {
       ew(4, 24, 1);
       ew(4, 18, 0);
       eb(4, 27, 1);
     },
     tb::cross, 3616},
    // 3,502: the spawns over: the steps 80, the hand-over 32 and the mark 30 with entry 13 queued 54 and
    // find_free_pair_entry 50; the parts drawn 3,256 (92, 408, 14 queued 2,492, the shows tests 264).
    {"true_boss_spawn_attack", "the spawns over: entry 13 queued", tb::start, [] { eb(14, 16, 0); }, tb::spawns, 3502},
    // the spawns over + 1,128: two ships: two spawns, the last: 90 more in the steps with the counts 52, two starts 750
    // (374 and 376), the sound 306 and ships_in_play 96; no hand-over, mark nor queued entry (166).
    {"true_boss_spawn_attack", "two ships: two spawns, the last", tb::start,
     [] {
       eb(14, 16, 1);
       eb(14, 18, 1);
       enemy_rom::place_ship(p2_ship, 0x2000, 0x3800);
     },
     tb::spawns, 4630},
    // sliding out + 2,008: the shot's wait out: its test and count 52 (tst.w abs.l, bcc, subq.w to d16(An), bcc) for
    // the slide's steps 60; the sweep shot's steps 246 (the wait's move.w # 16, get_target_ship's jsr and bcc 30, the
    // position 24, the rank kept 16, the aimed rank 20, the sound's call 28, the sweep's rank and direction 66, the
    // index lowered 26, the target turned 20), the toggle 30 and the rank put back 16; the aim 430 (get_target_ship
    // 102, the jsr 20 and direction_to_entry 308); two bullets 988 (their calls 2 x 44, 432 and 468 in
    // spawn_enemy_bullet) and the sound 306.
    {"true_boss_sweep_attack", "a shot with the aimed one", tb::start,
     [] {
       ew(13, 22, 1);
       tb::toggled(13);
       sw(42, 20);
     },
     tb::sweep, 5566},
    // the sweep shot - 1,056: no ship: the aim's picks 60 more (get_target_ship 162) but no aim (the jsr 20 and
    // direction_to_entry 308) nor aimed bullet (the rank 20, its call 44 and 432, the sound's call 28 and sound_request
    // 306), the sweep bullet in the first slot (36 less); the sweep's end 78: the index back 16 (move.w # to d16(An)),
    // the sweeps counted 26 and reloaded by move.b d16(An),d16(An) 20, the shot's wait cleared by clr.w d16(An) 16.
    {"true_boss_sweep_attack", "no ship: the sweep's end, the sweeps counted", tb::start,
     [] {
       ew(13, 22, 1);
       sw(42, 0);
       sb(52, 1);
       no_ship();
     },
     tb::sweep, 4510},
    // sliding out + 752: slid in: the steps 58 more, the hand-over 32 and the mark 30; the side parts queued 216 with
    // find_free_pair_entry 416.
    {"true_boss_sweep_attack", "slid in: the side parts queued", tb::start,
     [] {
       ew(13, 24, 1);
       ew(13, 20, 30);
     },
     tb::sweep, 4310},
    // 3,558: the sliding gun's step 154 (its x, the tests, the slide out) and the body drawn 3,404.
    {"true_boss_sweep_attack", "sliding out", tb::start, [] { ew(13, 20, 4); }, tb::sweep, 3558},
    // sliding out + 108: the frames: frame 6 starts the shots (82 more) with the count 26.
    {"true_boss_sweep_attack", "the frames: 6 starts the shots", tb::start,
     [] {
       eb(13, 18, 1);
       ew(13, 16, 6);
     },
     tb::sweep, 3666},
    // frame 6 + 0: the frames' end: the counter's reset (two move.w #, 32) for frame 6's shots' start (the same two
    // stores).
    {"true_boss_sweep_attack", "the frames' end", tb::start,
     [] {
       eb(13, 18, 1);
       ew(13, 16, 0);
     },
     tb::sweep, 3666},
    // 3,530: the side parts' frames 248 (the codes of four parts, frame 6 starts the volleys) with the count 26; the
    // parts drawn 3,256.
    {"true_boss_side_attack", "the frames: 6 starts the volleys", tb::start,
     [] {
       eb(6, 18, 1);
       ew(6, 16, 6);
     },
     tb::side, 3530},
    // frame 6 + 48: the frames' end: its stores 16 more and the hand-over 32.
    {"true_boss_side_attack", "the frames' end", tb::start,
     [] {
       eb(6, 18, 1);
       ew(6, 16, 0);
     },
     tb::side, 3578},
    // frame 6 + 2,074: the last volley: 10 more in the steps with the count 26, four starts 1,732 (their calls 32,
    // start_at 1,700) and the sound 306.
    {"true_boss_side_attack", "the last volley", tb::start,
     [] {
       eb(6, 20, 1);
       eb(6, 22, 1);
       eb(6, 21, 1);
     },
     tb::side, 5604},
    // the burst's end + 1,644: entry 3 queued 104 (54 with find_free_pair_entry 50); no burst's end (36); a burst's
    // shot 278 (the aim's jsr 20; the random turn's jsr and add.b 24; the offset 48; the rank 36 and its return 16; the
    // bullet's call 44; the target turned 20; the sound's call 28; the index lowered 26 and wrapped 16) with
    // direction_to_target_ship 440, random_byte_3c98 64, the bullet 488 (pattern 0x17: the plain 432 and its set-up 56
    // more, two move.w # to d16(An) 32, take_owner 24 and rts for the plain rts 16) and the sound 306.
    {"true_boss_final_attack", "a burst's shot, entry 3 queued, the offsets wrap", tb::start,
     [] {
       eb(3, 22, 3);
       ew(3, 24, 0);
       wr(frame_count, u16{0});
     },
     tb::final_bursts, 5192},
    // 3,548: the mark 30, the burst's end 88 with its count 26, the body drawn 3,404.
    {"true_boss_final_attack", "the burst's end", tb::start,
     [] {
       eb(3, 22, 1);
       tb::queued(3);
       wr(frame_count, u16{0});
     },
     tb::final_bursts, 3548},
    // ---- the blast groups
    // 5,314: 20 entries cleared 3,540 (lea 8, move.w 8 and 160 x (move.l 12 + dbra 10) - 10 + 14), their flags and
    // waits 640, entry 0 at the spawn point 56, 19 places 1,078 (the set-up 48 and 19 x (move.l 12, add.l 8, move.l 16,
    // lea 8, dbra 10) - 10 + 14).
    {"boss_part_init_22ed2", "the cluster", parts::start_cluster, [] {}, run<boss_part_init_22ed2<version_us>>, 5314},
    // 7,074: the cluster's tests 2,798 (20 x (tst.w d16(An), bcc) 440, 20 x (tst.w, bcc, btst, bcc) 800; 19 waiting
    // entries moved, 19 x (move.w abs.l 16, sub.w Dn,d16(An) 16, cmpi.w #4,abs.l 20, bcc, jsr) 1,558) with
    // follow_ground_scroll 1,064 (19 x 56: move.w abs.l 16, andi.w 8, sub.w Dn,d16(An) 16, rts); 20 waits counted 520
    // (subq to d16(An), bcc); entry 0's blast started 254 (cmpi and bcc 18; clr.w d16(An), move.l, jsr 48;
    // start_blast_script 188: andi.b #$9F,(a0) 16, bset #0,(a0) 16, the class 24, the health by move.w d8(An,Xn),d16(An)
    // 22, the script by move.l d8(An,Xn),Dn 18 and move.l 16, move.w #1,d16(An) 16, the mode's test 14, clr.w d16(An)
    // 16, bclr 20, bra 10) and its two runs 1,444 in run_body_script (the first 916: the timer 46,
    // fire_loop2_extra_bullet 72 with its jsr 20, the step 296 with the two attribute words' opcodes read by
    // d8(An,Xn) 14, the tests and the layer scroll 172 with btst #0,(a0) 12 and the step word by d8(An,Xn) 14,
    // mirror_bomb_blink 52, shows_this_frame 22, the drawing's jump 52, emit_sprite 184; the second 528 without the
    // step); the animation tests 960 (20 x 48), the run's call 20, the end's test 14.
    {"boss_part_update_23046", "the cluster's first frame", parts::start_cluster, [] {},
     run<boss_part_update_23046<version_us>>, 7074},
    // the first frame + 10,788: in stage 4, nearly all blasting: the tests 1,342 less (17 entries not moved, 17 x 82;
    // two more indices' cmpi and bcc 36, entry 3's byte +3 16); two blasts started 534 (the calls 96, start_blast_script
    // 250 with the option -2 and 188); 21 more runs 8,316 in run_body_script (the blasts' first runs 666 and 678 with
    // the steps 284 and 296; 17 runs on both scrolls at 376, the layer scroll 54 and the scroll base's move.w abs.l
    // and sub.w Dn,d16(An) 32 among them; entries 3 and 7 at 290) with 19 sprites 3,496 and two queued 356, their calls
    // 380; two waiting entries on the second scroll 112 (follow_second_scroll 56: move.w abs.l 16, andi.w #$FFC0,Dn 8,
    // sub.w Dn,d16(An) 16, rts) for the ground's 1,064.
    {"boss_part_update_23046", "waiting in stage 4, two start, the others blast", parts::start_cluster,
     [] {
       wr(stage, u16{4});
       parts::every_blast(20);
       for (const u32 k : {3u, 7u}) {
         wr(body_flags, entry(k), u16{0x8000});
         ew(k, 30, 1);
       }
     },
     run<boss_part_update_23046<version_us>>, 17862},
    // 2,090: the tests 440, the animation tests 960 (20 entries), the end's test and jmp 26, end_object 664.
    {"boss_part_update_23046", "none blasting: the end", parts::start_cluster,
     [] {
       for (u32 k = 0; k < 20; k++) ew(k, 30, 0);
     },
     run<boss_part_update_23046<version_us>>, 2090},
    // 2,732: ten entries cleared 1,780 (lea 8, move.w 8 and 80 x (move.l 12 + dbra 10) - 10 + 14), their flags, waits
    // and bytes 480, the call 36 and sync_body_positions 436 (move.b #1,d16(An) 16, two move.w d16(An),Dn 24, sub.w
    // abs.l,Dn 16, moveq 4; 10 x (move.l 16, lea 8, dbra 10) - 10 + 14; clr.w d16(An) 16, rts 16).
    {"boss_part_init_2341e", "the fan following the ground", parts::start_fan, [] {}, parts::init_fan, 2732},
    // 3,478: the spawn point's drift 32, the tests 410, ten waits 260, entry 0's blast started 298 (the call 48,
    // start_blast_script 250: as with the option 0, 188, and the option -2's not.w, two btst #n,Dn and bcc 44, cmpi
    // and bcc 18 for no clr.w of the attributes), three runs of it 1,408 in run_body_script (the first 720: the timer
    // 46, fire_loop2_extra_bullet 72 with its jsr 20, the step 284 keeping byte +3, the tests and the layer scroll 172,
    // mirror_bomb_blink 52, shows_this_frame 22, the drawing's jump 52; two more, 2 x 344) with three sprites queued 534
    // (178 each in queue_draw_entry_a), the animation tests 480, the runs' calls 40, the y 16.
    {"boss_part_update_23556", "the fan's first frame", parts::start_fan, [] {},
     run<boss_part_update_23556<version_us>>, 3478},
    // the first frame + 12,482: all ten blasting: the path and flying steps 1,284 more; 19 script runs more 7,144 (19 x
    // 376: the timer 46, the tests and the layer scroll 172, the scroll base's move.w abs.l and sub.w Dn,d16(An) 32,
    // mirror_bomb_blink 52, shows_this_frame 22, the drawing's jump 52) with 22 sprites emitted 4,048 (for three
    // queued: 534 less); their calls 380 and the y's 160.
    {"boss_part_update_23556", "on the paths and flying apart", parts::start_fan,
     [] {
       parts::every_blast(10);
       for (u32 k = 0; k < 10; k++) eb(k, 30, static_cast<u8>(k < 5 ? 3 : 9));
     },
     run<boss_part_update_23556<version_us>>, 15960},
    // 1,122: the drift 32, the tests 246, ten animation tests 480, end_object 364.
    {"boss_part_update_23556", "none blasting: the end", parts::start_fan,
     [] {
       for (u32 k = 0; k < 10; k++) eb(k, 31, 0);
     },
     run<boss_part_update_23556<version_us>>, 1122},
    // 4,464: 17 entries cleared 3,012 (lea 8, move.w 8 and 136 x (move.l 12 + dbra 10) - 10 + 14), their flags, waits
    // and bytes 816, entry 0 placed 56, 16 positions and the slot word 580 (clr.w 16, 16 x (move.l 16, lea 8, dbra 10)
    // - 10 + 14, rts 16).
    {"boss_part_init_23ad0", "the placed group", parts::start_group, [] {}, parts::init_group, 4464},
    // 3,836: the tests 526 with frame 0's sound 306, the drift 32, 17 waits 442, entry 0's blast started 236 (the call
    // 48, start_blast_script 188 with the option 0) and its two runs 1,076 in run_body_script (916 and 528 as in the
    // cluster's first frame, less their sprites) with its sprite 368 (184 each in emit_sprite), 17 animation tests
    // 816, the run's call 20 and the end's test 14.
    {"boss_part_update_23c32", "the group's first frame, the sound", parts::start_group,
     [] { wr(frame_count, u16{0}); }, run<boss_part_update_23c32<version_us>>, 3836},
    // ---- the blast sequences
    // 348: the entry cleared 244 (8 x (clr.l (a0)+ 20 + dbra 10) - 10 + 14), the flags, the motion mark, the place and
    // the count 104.
    {"boss_blast_init", "the sequence's set-up", parts::start_sequence, [] {}, parts::init_blast, 348},
    // 736: the count's read 28, five count tests 90; the fan started 62 with start_task 130, its place lowered 76 and
    // its sound 334 (sound_request 306); the count raised 16.
    {"boss_blast_sequence_23806", "count 0: the fan, lowered", parts::start_sequence, [] { parts::count(0); },
     run<boss_blast_sequence_23806<version_us>>, 736},
    // count 0 + 18,726: count 95 (96 next): the flash 56 with start_task's 11,162 more searches, 21 blast objects 7,602
    // (spawn_with_template and spawn_from_template without their start_task); one count test fewer (18), no fan's place
    // (76).
    {"boss_blast_sequence_23806", "count 95: the flash and list 1", parts::start_sequence, [] { parts::count(95); },
     run<boss_blast_sequence_23806<version_us>>, 19462},
    // count 0 - 384: count 175: set_stage_clear 108 and end_object 94, the jsr and jmp 16 more than the rts; no fan
    // (602).
    {"boss_blast_sequence_23806", "count 175: the stage clear", parts::start_sequence, [] { parts::count(175); },
     run<boss_blast_sequence_23806<version_us>>, 352},
    // 922: the tracked body followed 60, the count's read 28, twelve count tests 216; the cluster 62 with start_task
    // 130, its place lowered 76 and its sound 334; the count raised 16.
    {"boss_blast_sequence_23d50", "count 0: the cluster", parts::start_following, [] { parts::count(0); },
     run<boss_blast_sequence_23d50<version_us>>, 922},
    // count 0 - 4: count 234: a moving flash 72 (its place and heading) for the cluster's place 76; the start and
    // sound as at count 0.
    {"boss_blast_sequence_23d50", "count 234: a moving flash", parts::start_following, [] { parts::count(234); },
     run<boss_blast_sequence_23d50<version_us>>, 918},
    // count 0 - 528: count 448: the end (its jmp 4 less than the rts, end_object 94); no start, no sound, no count
    // raised (618).
    {"boss_blast_sequence_23d50", "count 448: the end", parts::start_following, [] { parts::count(448); },
     run<boss_blast_sequence_23d50<version_us>>, 394},
    // 46: the beaten test (btst, beq) and the rts.
    {"boss_blast_sequence_2868a", "the boss not beaten", parts::start_waiting, [] { wr(boss_flags, u8{0x01}); },
     run<boss_blast_sequence_2868a<version_us>>, 46},
    // 896: the steps 162 (the fixed fan's place), the tracked body followed 60, three count tests 54; the start 62 with
    // start_task 130 and the sound 334; the echo's tests 78; the count raised 16.
    {"boss_blast_sequence_2868a", "count 0: the fixed fan", parts::start_waiting, [] { parts::count(0); },
     run<boss_blast_sequence_2868a<version_us>>, 896},
    // 6,580: the steps 114, the follow 60, the count tests 54, the echo's tests 78; the random blast 602 (its kind,
    // speed, offsets, the body moved, five pieces by 5 x (jsr 20, addq 4, jsr 20, dbra 10) - 10 + 14) with its four
    // random bytes 256 (64 each in random_byte_3c98 and random_byte_3daa), the blast object 436 (spawn_with_template
    // 130, spawn_from_template 176 with start_task 130) and the sound 334; five debris pieces 4,240 in spawn_debris (5 x
    // (34 and fill_debris 708) with the pool walks 34, 70, 106, 142 and 178) with their random kinds 390 (random_byte
    // 78 each: its table byte by move.w d8(An,Xn),Dn 14); the count raised 16.
    {"boss_blast_sequence_2868a", "count 48: a random blast with debris kinds", parts::start_waiting,
     [] {
       parts::count(48);
       wr(frame_count, u16{2});
     },
     run<boss_blast_sequence_2868a<version_us>>, 6580},
    // count 48 + 416: count 50 on frame 0: a debris burst 1,004 more than the five pieces' 4,630 (its steps 314, the
    // five random kinds 390, five pieces 4,930 in spawn_debris with fill_debris 846 each: 5,634), the random blast 254
    // less here (the burst's jsr 20 for the pieces' loop 274) and no sound (334).
    {"boss_blast_sequence_2868a", "count 50: a random blast with a burst", parts::start_waiting,
     [] {
       parts::count(50);
       wr(frame_count, u16{0});
     },
     run<boss_blast_sequence_2868a<version_us>>, 6996},
    // 15,214: the steps 114, the follow 60, the count tests 54; the cluster 62 and its place 40, start_task 7,984 for
    // it and the blasts, list 3's 17 blast objects 6,154; the phrase 652 (four voices stopped, the chip, the phrase);
    // the echo's tests 78; the count raised 16.
    {"boss_blast_sequence_2868a", "count 224: the cluster, list 3, the phrase", parts::start_waiting,
     [] { parts::count(224); }, run<boss_blast_sequence_2868a<version_us>>, 15214},
    // 470: the steps 114, the follow 60, the count tests 54, the echo 110 with its voice 116, the count raised 16.
    {"boss_blast_sequence_2868a", "the echo's first voice", parts::start_waiting,
     [] {
       parts::count(227);
       sw(54, 228);
     },
     run<boss_blast_sequence_2868a<version_us>>, 470},
    // ---- the boss line, the homing shot, the moving flash
    // 1,956: the line's set-up 980 (eight records' calls, 8 x (moveq 4, lea 12, jsr 20, dbra 10) - 10 + 14; the slot's
    // words; the anchor and eight places, 8 x (move.l 16, move.w 16, lea 8, dbra 10) - 10 + 14) with eight records 976.
    {"boss_part_init_22c86", "the line", parts::start_line, [] {}, run<boss_part_init_22c86<version_us>>, 1956},
    // 5,768: the line's step 1,160 (the timer at 0: the heading turned; the anchor followed by movea.l 20, move.w
    // 38(a2),6(a1) 20, move.w 40(a2),d7 12, move.w d7,8(a1) 12 and jsr 20; eight entries placed, seven of them by 7 x
    // (move.l 28, move.w 12, jsr 20, move.w 12, lea 8, dbra 10) - 10 + 14; eight drawn, 8 x (lea 8, jsr 20, dbra 10) -
    // 10 + 14) with eight moves by the heading 3,184 (398 each: move_record_by_heading's jsr 20; move_by_heading's two
    // moveq, two move.w d16(An),Dn and andi.b #$3F,Dn 40; move_in_direction's tests, bsr and rts 54;
    // velocity_from_direction 252; add_velocity's two add.w Dn,d16(An) 32) and eight sprites queued 1,424 (178 each in
    // queue_draw_entry_a).
    {"boss_part_update_22d4e", "a step", parts::start_line, [] {}, run<boss_part_update_22d4e>, 5768},
    // a step - 1,180: the step to 0x20: hittable (the count 16 and eight flags 8 x (bset #5,(a1) 16, lea 8, dbra 10)
    // - 10 + 14: 292 more) with the heading's moves 1,472 shorter (8 x 214 for 8 x 398: velocity_from_direction along
    // an axis 68 for 252).
    {"boss_part_update_22d4e", "the step to 0x20: hittable", parts::start_line,
     [] { wr(body_direction, body(), u8{0x1F}); }, run<boss_part_update_22d4e>, 4588},
    // 640: the end's count 336 (tst.w, bne 22; eight healths made whole, 8 x (move.w #$7000,24(a1) 16, lea 8, dbra 10)
    // - 10 + 14; subq.w, beq 26; jmp 12) and end_object 304.
    {"boss_part_update_22d4e", "the end", parts::start_line, [] { sw(24, 1); }, run<boss_part_update_22d4e>, 640},
    // 672: the set-up's steps 404 (the template's call, the picks, the parent's place, the words) with the template 176
    // and the target pick 92 (46 each way).
    {"boss_part_init_26a52", "the homing shot, frame 0", parts::start_shot, [] { wr(frame_count, u16{0}); },
     run<boss_part_init_26a52<version_us>>, 672},
    // 142: the bomb's test and the jmp 38 with end_object_now 104.
    {"boss_part_update_26ad8", "under the bomb", parts::start_shot, [] { wr(bomb_flags, u16{0xFFFF}); },
     run<boss_part_update_26ad8<version_us>>, 142},
    // 826: the shot's steps 330 (the bomb and view tests, the hits' test, the aim's interval 0, the frame, the
    // sparkle's gap) with the view test 108, the move 210 (move_record_by_heading's jsr 20, move_by_heading 40 with
    // andi.b #$3F,Dn 8, move_in_direction 54, velocity_from_direction 64, add_velocity's two add.w Dn,d16(An) 32) and
    // the shot queued 178.
    {"boss_part_update_26ad8", "in view, the sparkle's gap", parts::start_shot,
     [] {
       wr(body_position, body(), u32{0x30002000});
       sw(34, 5);
     },
     run<boss_part_update_26ad8<version_us>>, 826},
    // in view - 530: out of view once seen: the end (236 less here, end_object 94), no move (210) nor draw (178).
    {"boss_part_update_26ad8", "out of view once seen: the end", parts::start_shot,
     [] {
       wr(body_position, body(), u32{0x30007000});
       sb(48, 0x02);
     },
     run<boss_part_update_26ad8<version_us>>, 296},
    // in view + 1,536: a hit, the aim due and a new sparkle: 406 more in the steps with award_hit 608, the aim 346 and
    // the sparkle's random bytes 192; the move 16 less.
    {"boss_part_update_26ad8", "a hit, the aim, a new sparkle", parts::start_shot,
     [] {
       wr(body_position, body(), u32{0x30002000});
       hit(0, 0x50);
       eb(0, 31, 8);
       eb(0, 30, 0);
       sw(32, 0);
       sw(34, 0);
     },
     run<boss_part_update_26ad8<version_us>>, 2362},
    // in view + 304: the aim's timer counting and the sparkle drawn: 146 more with its sprite queued from its words 158
    // (queue_draw_words_b).
    {"boss_part_update_26ad8", "the aim's timer, the sparkle drawn", parts::start_shot,
     [] {
       wr(body_position, body(), u32{0x30002000});
       eb(0, 31, 8);
       eb(0, 30, 3);
       sw(32, 5);
     },
     run<boss_part_update_26ad8<version_us>>, 1130},
    // 54: the wait's test and count (tst.w d16(An) 12, bne 10, subq.w to d16(An) 16, rts 16).
    {"boss_part_update_2333e", "the moving flash waiting", parts::start_moving_flash, [] { sw(48, 5); },
     run<boss_part_update_2333e<version_us>>, 54},
    // 1,434: the wait's test and the calls 52, the move 104 (move_record_by_heading's jsr 20, move_by_heading 40 with
    // andi.b #$3F,Dn 8, move_in_direction at speed 0 44: tst.w Dn, tst.w abs.l, two moveq, rts) and the flash's frame
    // 566 with four sprites queued 712 (178 each in queue_draw_entry_b).
    {"boss_part_update_2333e", "the moving flash", parts::start_moving_flash, [] { sw(48, 0); },
     run<boss_part_update_2333e<version_us>>, 1434},
    // ---- the fight effects
    // 948: the set-up 340 (the template, the flash beside, the random turn, the counters) with the template 278, the
    // start at entry 6 138 (its other direction) and three random bytes 192.
    {"effect_init_267ca", "placement 1", parts::start_effect56, [] { sw(14, 1); },
     run<effect_init_267ca<version_us>>, 948},
    // 1,052: the turning time 38, the turn 80, the move and view test 232 (50 and 182), the frame and draw 138, the
    // flash's first step 208, two sprites queued 356 (178 each).
    {"effect_update_26886", "the first update: the flash's first step", parts::start_effect56, [] {},
     run<effect_update_26886<version_us>>, 1052},
    // the first update - 10: the turn the other way 16 more; the frame step waiting (92 less); the flash's third step,
    // reversed, 66 more.
    {"effect_update_26886", "a turn the other way, the flash reversed", parts::start_effect56,
     [] {
       sw(14, 1);
       ew(0, 22, 0);
       ew(1, 16, 2);
       eb(1, 3, 0x04);
       sw(22, 3);
     },
     run<effect_update_26886<version_us>>, 1042},
    // the first update - 372: the turning over (32 less) and the flash done (340 less with its sprite).
    {"effect_update_26886", "the turning over, the flash done", parts::start_effect56,
     [] {
       sw(32, 0);
       ew(0, 22, 0);
       ew(1, 16, 5);
     },
     run<effect_update_26886<version_us>>, 680},
    // the first update - 566: out of view: the end 136 (jmp and end_object), no frame, draw nor flash (702).
    {"effect_update_26886", "out of view: the end", parts::start_effect56,
     [] { wr(body_position, body(), u32{0x30007000}); }, run<effect_update_26886<version_us>>, 486},
    // 606: the set-up's steps 244 with the template 176, the start at entry 5 122 and the random turn 64.
    {"boss_part_init_269de", "the turning effect", parts::start_turning, [] {}, run<boss_part_init_269de<version_us>>,
     606},
    // 938: the turn 80, the move's and view's calls 50 with move_by_speed 368 (its steps 84, velocity_from_direction
    // 252, add_velocity's two add.w Dn,d16(An) 32) and the view test 108, the frame and draw 138 with its sprite queued
    // 178, the rts 16.
    {"effect_update_2697e", "a turn", parts::start_turning, [] { ew(0, 22, 0); }, run<effect_update_2697e<version_us>>,
     938},
    // ---- the area-5 boss's weapons
    // 2,818: the calls 350, three hatches waiting 180, five sprites drawn 1,020 (100 here, 184 each), the launcher 122,
    // the phases' test 40, guns 9 and 10 waiting 324 with their counts 78, three queue calls 60 with three guns queued
    // 534 (178 each), the arm's gun's test 110.
    {"area5::run_weapons", "every weapon waiting", area5s::start, [] {}, area5s::weapons, 2818},
    // every weapon waiting + 478: the launch count's end 274 (the next kind's attributes and parameter) and the
    // launcher drawn 204.
    {"area5::run_weapons", "the launch count runs out", area5s::start, [] { ew(5, 16, 1); }, area5s::weapons, 3296},
    // every weapon waiting + 2,424: the launcher's step at its last loop 212 and the wave of four 436 with their starts
    // 1,572 (spawn_template_object); the launcher drawn 204.
    {"area5::run_weapons", "the launcher's last loop: four turrets", area5s::start,
     [] {
       wr(body_attributes, entry(6), u16{0x2200});
       ew(6, 22, 1);
       ew(6, 18, 0);
       ew(6, 20, 1);
     },
     area5s::weapons, 5242},
    // every weapon waiting + 682: below 85196: the phases 102 with phase 1 and 2 set 92; the arm swinging, at its turn
    // 214 with its sound 306; hatch 8 not held (32 less).
    {"area5::run_weapons", "the phases: below 85196, the arm turns", area5s::start,
     [] {
       area5s::phase_health(80000, 0x1F332);
       sw(34, 0);
       sw(32, 0);
     },
     area5s::weapons, 3500},
    // every weapon waiting + 780: the health down: the phases 74, the swing 142, hatch 8 open, its last release: the
    // series end 96 more with the counts 52, the release 90 with its object 342 and the arm's word; 16 less in the
    // calls.
    {"area5::run_weapons", "hatch 8's series end", area5s::start,
     [] {
       area5s::phase_health(140000, 100000);
       sw(34, 0);
       sw(52, 0);
       eb(8, 18, 0);
       ew(8, 16, 14);
       eb(8, 30, 1);
       eb(8, 25, 1);
     },
     area5s::weapons, 3598},
    // every weapon waiting + 3,220: the last phase: guns 9 and 10 stop (208 less); the arm's gun opens and fires at
    // player 1: the firing frames 18 (for the gun's test 110), the volley 136 with the muzzle 100, the aim 470, seven
    // random bytes 588 (7 x (jsr 20, random_byte_3c98 64)), the ranks 60, four bullets' calls 96 and four bullets 1,944
    // in spawn_enemy_bullet (4 x 72, fill_bullet 4 x 268 with the pool walks 34, 70, 106 and 142, run_setup 4 x 58; as
    // in the gun's aimed volley), the rank back 16.
    {"area5::run_weapons", "the last phase: the arm's gun opens and fires at player 1", area5s::start,
     [] {
       area5s::last_phase();
       eb(11, 28, 0);
       eb(11, 31, 0);
       eb(11, 30, 1);
     },
     area5s::weapons, 6038},
    // at player 1 - 78: at player 2: its tests 32 less, the target picks 46 less (get_target_ship 102 for 148).
    {"area5::run_weapons", "the last phase: at player 2", area5s::start,
     [] {
       area5s::last_phase();
       eb(11, 28, 0);
       eb(11, 31, 1);
       eb(11, 30, 1);
       no_ship();
       enemy_rom::place_ship(p2_ship, 0x3000, 0x3800);
     },
     area5s::weapons, 5960},
    // 264: the tests 44, the done step 16 and the hatch drawn 204 (20 and 184).
    {"area5_boss_hatch_step", "not its turn", area5s::start, [] {}, area5s::hatch, 264},
    // not its turn + 242: the count out: an opening step 216 (the turn's high byte, the count 3, the code by the frame,
    // the frame lowered) with the count 26.
    {"area5_boss_hatch_step", "the count out: an opening step", area5s::start, [] { area5s::hatch_at(1, 0, 30); },
     area5s::hatch, 506},
    // an opening step - 6: a closing step at frame 0: closed, the countdown and the gun's turn (6 less).
    {"area5_boss_hatch_step", "closed: the gun's turn", area5s::start, [] { area5s::hatch_at(1, 1, 0); },
     area5s::hatch, 500},
    // an opening step + 310: open at frame 14: the steps 148 less, the open steps and releases counted 26, a release 90
    // with its object 342.
    {"area5_boss_hatch_step", "open: a release", area5s::start,
     [] {
       area5s::hatch_at(0, 0, 14);
       eb(3, 30, 1);
       eb(3, 24, 1);
     },
     area5s::hatch, 816},
    // 284: the tests 70, the done step 16 and the gun queued 198 (20 and 178).
    {"area5_boss_gun_step", "not its turn", area5s::start, [] { sw(48, 0x0100); }, area5s::gun, 284},
    // not its turn + 60: the wait out 26 hands the turn to the hatch 34.
    {"area5_boss_gun_step", "the wait out: the hatch's turn", area5s::start,
     [] {
       sw(48, 0x0001);
       eb(9, 28, 1);
     },
     area5s::gun, 344},
    // not its turn + 202: open: the step count out 26, the code to 0x745B: the firing picture and the open marks 176.
    {"area5_boss_gun_step", "open", area5s::start, [] { area5s::gun_at(1, 0, 0x7457); }, area5s::gun, 486},
    // open + 16: closed: the code back at 0x744B, the turn and the wait (16 more).
    {"area5_boss_gun_step", "closed: the hatch's turn", area5s::start, [] { area5s::gun_at(1, 1, 0x744F); },
     area5s::gun, 502},
    // open + 2,272: open, the volley due: the firing frames 106 and an aimed volley 386 (its three bullets by 3 x
    // (moveq 4, jsr 20, addq 4, dbra 10) - 10 + 14) with the muzzle 100, the aim 392, three bullets 1,404 and the rank
    // back 16; 132 less in the step. The bullets in spawn_enemy_bullet: its steps 3 x 72; fill_bullet 3 x 268 (the
    // pattern long by move.l d8(An,Xn),An 18, the six words by move.w (a1)+,(a0) 12 and five move.w (a1)+,d16(a0) 16,
    // btst #2,(a0) 12) with the pool walks 34, 70 and 106; run_setup 3 x 58 (its long by move.l d8(An,Xn),An 18).
    {"area5_boss_gun_step", "an aimed volley", area5s::start, [] { area5s::gun_volley(false, 8); }, area5s::gun, 2758},
    // an aimed volley - 888: the last straight one: no aim (392), one bullet fewer (504, the third with its pool walk
    // 106), the half-open picture for the aim's loads (8 more).
    {"area5_boss_gun_step", "the last straight volley: half open", area5s::start,
     [] { area5s::gun_volley(true, 4); }, area5s::gun, 1870},
    // open - 10: the firing frames wrap 122 (0x744B to 0x743B) for the open step's 132.
    {"area5_boss_gun_step", "the firing frames wrap", area5s::start,
     [] {
       area5s::gun_volley(false, 8);
       ew(9, 4, 0x7447);
       eb(9, 30, 5);
     },
     area5s::gun, 476},

};

class Bosses2Cycles : public testing::TestWithParam<Row> {};

TEST_P(Bosses2Cycles, TheRoutineChargesItsCase) {
  const Row& r = GetParam();
  r.start();
  r.set_up();
  EXPECT_EQ(r.run(), r.cycles) << r.routine << ": " << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, Bosses2Cycles, testing::ValuesIn(rows), [](const testing::TestParamInfo<Row>& info) {
  return cycle_count::row_name(info.index, info.param.name);
});

}  // namespace bosses2_cycles_test
