// The cycles each routine of the bosses of areas 1, 2 and 4 and of the large
// enemies beside them charges, case by case: one update or set-up run on the
// program fiber from a state made for the case. A row's comment derives its
// number: from the row of the same routine that it names, or from nothing,
// the steps the case adds and drops, this folder's by the instructions they
// charge (a step's sum of cost:: entries) and each callee's by what it
// charges in that case.
#include <gtest/gtest.h>

#include "game/bosses1/area4_boss.h"
#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/boss_twins.h"
#include "support/cycle_count.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace bosses1_cycles_test {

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
RamWord entry_word(u32 k, u32 offset) { return RamWord{entry(k) + offset}; }
void set_flags(u32 k, u16 bits) { wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | bits)); }
void hit(u32 k, u16 health) {
  set_flags(k, body_hit_by_p1);
  scene::set_hp(k, health);
}

// ---- The area-1 boss ------------------------------------------------------------------

namespace area1 {

void start_arriving(const std::vector<u8>& script) {
  TestRom rom;
  std::vector<enemy_rom::TemplateRecord> parts(19);
  for (u32 k = 0; k < 19; k++) {
    parts[k].flags = 0x8081;
    parts[k].attribute = 0x2E00;
    parts[k].code = static_cast<u16>(0x100 + k);
  }
  parts[1].health = 0x5FFF;
  parts[2].health = 0x0100;
  for (u32 k = 3; k <= 6; k++) parts[k].health = 0x0100;
  scene::put_type(rom, 49, 0x211FA, 0x213B8, 0x20FE4, parts);
  for (u32 i = 0; i <= 18; i += 2) {
    rom.put16(0x22350 + i, 2);
    rom.put16(0x22364 + i, static_cast<u16>(0x0C00 + i));
  }
  for (u32 i = 0; i < 47; i++) rom.put16(0x22B0C + 8 * i + 6, 3);
  scene::start(rom, {.x = 0x3000, .y = 0x1000, .script = script});
  scene::begin(49);
}
void start_arriving() { start_arriving({0x10, 0x00}); }
// The arrival over, both pods' timers far off.
void arrive() {
  ram_write16(body() + 0x210, 0);
  scene::set_slot_word(38, 0x7000);
  scene::set_slot_word(40, 0x7000);
}
void start() {
  start_arriving();
  arrive();
}
void start_moving() {
  start_arriving({0xC0, 0x04, 0x00, 0x00});
  arrive();
}
// The core destroyed 100 frames before the stage clears, its blast running.
void start_dying() {
  start();
  wr(body_flags, entry(1), static_cast<u16>(rd(body_flags, entry(1)) | body_script_running));
  ram_write8(entry(1) + 28, 0xFF);
  scene::set_slot_word(36, 100);
}
// The core hittable and attacking (a gun is down): its step 0 due.
void start_core_attack() {
  start();
  wr(body_flags, entry(1), static_cast<u16>(rd(body_flags, entry(1)) | body_hittable));
  ram_write8(body() + 0x190, 0x80);
  scene::set_slot_word(34, 4);
}
// Both pods hittable, their turrets at record 0 with a wait.
void start_turrets() {
  start();
  for (const u32 k : {5u, 6u}) wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | body_hittable));
}
// Both front guns out and hittable, their bits set, their shot delays due.
void start_guns() {
  start();
  scene::set_slot_byte(25, 0x0C);
  for (const u32 k : {3u, 4u}) wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | body_hittable));
  scene::set_slot_word(42, 0x0600);
  scene::set_slot_word(44, 0x0600);
  ram_write8(body() + 0x7B, 20);
  ram_write8(body() + 0x9B, 20);
}
u64 update() {
  draw_fixture::new_frame();
  return cycle_count::of([] { area1_boss_update<version_us>(slot(), body()); });
}
u64 init() {
  return cycle_count::of([] { area1_boss_init<version_us>(slot(), body()); });
}
// A part object of the type 0x60 with two entries, the boss's gun 4 at (0x3000, 0x1000).
void start_part() {
  TestRom rom;
  scene::put_type(rom, 0x60, 0x20E52, 0x13A66, 0x13A2E, {{}, {}});
  scene::start(rom, {});
  wr(tracked_boss, u32{0x104000});
  wr(body_position, 0x104000 + 4 * body_entry_size, u32{0x30001000});
  scene::begin(0x60);
}
u64 part_init() {
  return cycle_count::of([] { area1_boss_part_init_20e52<version_us>(slot(), body()); });
}
// The flash (type 0x61, four entries) after its set-up, at record 0.
void start_flash() {
  TestRom rom;
  scene::put_type(rom, 0x61, 0x230DE, 0x23146, 0x07F000, {{}, {}, {}, {}});
  scene::start(rom, {});
  scene::begin(0x61);
}
u64 flash_init() {
  return cycle_count::of([] { area1_boss_attachment_init(slot(), body()); });
}
u64 flash_update() {
  draw_fixture::new_frame();
  return cycle_count::of([] { area1_boss_attachment_update<version_us>(slot(), body()); });
}

}  // namespace area1

// ---- The area-2 boss ------------------------------------------------------------------

namespace area2 {

constexpr u32 facings[8] = {0x27E50, 0x27E72, 0x27E94, 0x27F16, 0x27F38, 0x27F5A, 0x27FE0, 0x28078};

// The parts of the twins' scene, the facing routines' table, just arrived.
void start_arriving() {
  TestRom rom;
  scene::put_type(rom, 60, 0x26E98, 0x26FA2, 0x26BF6, boss_twins::area2_parts());
  for (u32 f = 1; f <= 8; f++) rom.put32(0x27E2C + 4 * f, facings[f - 1]);
  scene::start(rom, {.x = 0x3000, .y = 0x1000});
  scene::begin(60);
}
void start() {
  start_arriving();
  scene::set_slot_word(40, 0);
}
// The boss standing (the part weapons run only then), its weapons idle.
void start_standing() {
  start();
  wr(object_run_flags, slot(), static_cast<u8>(rd(object_run_flags, slot()) | object_motion_holding));
  scene::set_word(19, 30, 3);
}
// The wreck: the hull hidden and blasting.
void start_wreck() {
  start();
  ram_write8(body() + 28, 0xFF);
  set_flags(0, body_script_running);
  scene::set_slot_word(54, 5);
}
u64 update() {
  draw_fixture::new_frame();
  return cycle_count::of([] { area2_boss_update<version_us>(slot(), body()); });
}
u64 init() {
  return cycle_count::of([] { area2_boss_init<version_us>(slot(), body()); });
}
// A weapon's delay byte (+30) due and its offset word +16.
void armed(u32 k, u16 dx = 0) {
  scene::set_byte(k, 30, 0);
  scene::set_word(k, 16, dx);
}

}  // namespace area2

// ---- The area-4 boss ------------------------------------------------------------------

namespace area4s {

// The twins' parts, 39 entries, every waypoint reached at once, no companion.
void start_idle() {
  TestRom rom;
  scene::put_type(rom, 62, 0x2440E, 0x24582, 0x24118, boss_twins::area4_parts());
  rom.put16(0x2440C, 38);
  for (u32 i = 0; i < 5; i++) {
    rom.put16(0x2473E + 4 * i, 0x3000);
    rom.put16(0x2473E + 4 * i + 2, 0x1A00);
  }
  scene::start(rom, {.x = 0x3000, .y = 0x1000});
  wr(scroll_base, u16{0});
  wr(tracked_companion, u32{0});
  scene::begin(62);
}
// Active: the companion seen and gone.
void start() {
  start_idle();
  scene::set_slot_byte(25, 0x16);
}
void start_wreck() {
  start();
  ram_write8(body() + 28, 0xFF);
  set_flags(0, body_script_running);
  scene::set_slot_word(52, 100);
}
u64 update() {
  draw_fixture::new_frame();
  return cycle_count::of([] { area4_boss_update<version_us>(slot(), body()); });
}
u64 init() {
  return cycle_count::of([] { area4_boss_init<version_us>(slot(), body()); });
}
u64 parts() {
  return cycle_count::of([] { area4::area4_boss_parts<version_us>(slot(), body()); });
}
u64 launcher() {
  return cycle_count::of([] { area4::area4_boss_launcher<version_us>(slot(), body()); });
}
u64 overlays() {
  draw_fixture::new_frame();
  return cycle_count::of([] { area4::area4_boss_overlays<version_us>(slot(), body()); });
}
u64 gun() {
  return cycle_count::of([] { area4_boss_24582_gun<version_us>(slot(), entry(20), slot() + 32); });
}
u64 cannon() {
  return cycle_count::of([] { area4_boss_24582_cannon<version_us>(slot(), entry(4), slot() + 44, 0xFBBFFF80, 1); });
}
// Gun 20's step due with its volley state, aimed at 16.
void gun_due(u8 volley) {
  scene::set_slot_byte(32, 0);
  scene::set_slot_byte(33, volley);
  scene::set_byte(20, 27, 16);
  scene::set_byte(20, 30, 0);
  enemy_rom::place_ship(p1_ship, rd(body_x, entry(20)), static_cast<u16>(rd(body_y, entry(20)) + 0x1000));
}
// The second pool spent and cannon 4's step due with shots left.
void cannon_due(u8 shots) {
  scene::set_slot_word(50, 0);
  scene::set_slot_byte(44, 0);
  scene::set_slot_byte(45, shots);
}

}  // namespace area4s

// ---- The large enemy 0x258D4 (the area-4 boss's companion) -----------------------------

namespace companion {

// 13 entries: the core (health 0x1000, the second stage's 0x2000 in the gun's
// word +20) and its hittable side parts 2 and 3; arm records of one frame.
void start_entering() {
  TestRom rom;
  std::vector<enemy_rom::TemplateRecord> parts(13);
  for (u32 k = 0; k < 13; k++) {
    parts[k].flags = 0x8081;
    parts[k].attribute = k == 1 ? 0x2600 : 0x2900;
    parts[k].code = static_cast<u16>(k >= 4 && k <= 11 ? 0 : 0x0800 + k);
  }
  parts[0].flags = 0xA081;
  parts[0].health = 0x1000;
  for (const u32 k : {2u, 3u}) {
    parts[k].flags = 0xA081;
    parts[k].health = 0x0100;
  }
  parts[4].bytes[3] = parts[5].bytes[3] = 3;
  parts[12].script = 0x20000000;
  scene::put_type(rom, 0x57, 0x25862, 0x258D4, 0x256F4, parts);
  const u16 waypoints[5] = {0x2200, 0x1400, 0x2000, 0x1600, 0x1C00};
  for (u32 i = 0; i < 5; i++) rom.put16(0x259DE + 2 * i, waypoints[i]);
  scene::start(rom, {.x = 0x3000, .y = 0x1000});
  scene::begin(0x57);
}
// Travelling (its motion script over), frozen: nothing moves but what a case starts.
void start() {
  start_entering();
  scene::set_byte(0, 30, 0xFF);
  wr(objects_frozen, u16{1});
}
// Holding at a waypoint: the arms work.
void start_holding() {
  start();
  scene::set_byte(0, 31, 0x80);
}
u64 update() {
  draw_fixture::new_frame();
  return cycle_count::of([] { large_enemy_update_258d4<version_us>(slot(), body()); });
}
u64 init() {
  return cycle_count::of([] { large_enemy_init_25862<version_us>(slot(), body()); });
}
// The second stage (the gun's reserve taken): the gun works.
void second_stage() { scene::set_word(12, 20, 0); }
void side_down(u32 k) { wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) & ~body_hittable)); }

void both_down() {
  side_down(2);
  side_down(3);
}

}  // namespace companion

// ---- The large enemy 0x15BA2 and its pods ---------------------------------------------

namespace e15ba2 {

constexpr u32 pod = scene::first_body + 40 * body_entry_size;

// The hull at 0x1000 with a reserve of 0x800, its hatches resting 250 frames.
void start() {
  TestRom rom;
  enemy_rom::put_type(rom, 0x50, 0x159CA, 11, 0x15BA2);
  std::vector<enemy_rom::TemplateRecord> hull = {
      {.flags = 0xA080, .attribute = 0x3030, .health = 0x1000, .bytes = {0x08, 0x00, 250, 0}}};
  for (int k = 1; k < 5; k++) hull.push_back({.flags = 0xA080, .attribute = 0x3030, .health = 0x7FFF});
  enemy_rom::put_template(rom, 0x15B16, hull);
  enemy_rom::put_template(rom, 0x163A4, {{.flags = 0xA080, .attribute = 0x3B30, .health = 0x100},
                                         {.flags = 0x8080, .attribute = 0x3B30}});
  for (u32 i = 0; i < 27; i++) rom.put16(0x16648 + 8 * i, static_cast<u16>(i == 0 ? 0 : 0x500 + i));
  scene::start(rom, {.x = 0x3000, .y = 0x1000}, 0x3000, 0x3000);
  scene::begin(0x50);
}
void second_stage() { scene::set_word(0, 28, 0); }
// 200 frames turn the turrets onto their targets; their next step is due.
void turrets_aligned() {
  scene::frames(200);
  for (const u32 k : {5u, 6u, 7u}) scene::set_word(k, 20, 0);
}
// A pod launched from side A, its flash entry's steps and rise counter given.
void start_pod(u16 launch, u16 flash_steps, u16 rise) {
  start();
  for (u32 a = pod; a < pod + 64; a += 2) ram_write16(a, 0);
  wr(body_flags, pod, u16{0x8000});
  wr(body_flags, pod + 32, u16{0x8000});
  on_fiber::run([] { large_enemy_15ba2_pod_init_16346<version_us>(slot(), pod); });
  ram_write16(pod + 32 + 24, launch);
  ram_write16(pod + 32 + 26, flash_steps);
  ram_write16(pod + 32 + 16, rise);
}
void start_pod() { start_pod(15, 27, 0); }
void start_rising() { start_pod(0, 0, 0x200); }
void start_after_rise() { start_pod(0, 0, 0x0C00); }
u64 update() {
  draw_fixture::new_frame();
  return cycle_count::of([] { large_enemy_update_15ba2<version_us>(slot(), body()); });
}
u64 init() {
  return cycle_count::of([] { large_enemy_init_159ca<version_us>(slot(), body()); });
}
u64 pod_update() {
  draw_fixture::new_frame();
  return cycle_count::of([] { large_enemy_15ba2_pod_update<version_us>(slot(), pod); });
}
u64 pod_init_a() {
  return cycle_count::of([] { large_enemy_15ba2_pod_init_16346<version_us>(slot(), pod); });
}
// The flash entry's byte +28 (the phase after the rise) and +29 (its frame).
void phase(u8 after, u8 frame) {
  ram_write8(pod + 32 + 28, after);
  ram_write8(pod + 32 + 29, frame);
}

}  // namespace e15ba2

// ---- The large enemy 0x2075E ----------------------------------------------------------

namespace e2075e {

void start() {
  TestRom rom;
  scene::put_type(rom, 0x51, 0x206D2, 0x2075E, 0x20644,
                  {{.flags = 0xA080, .attribute = 0x3230, .health = 0x100},
                   {.flags = 0xA080, .attribute = 0x3230, .health = 0x100, .bytes = {0, 0, 0, 3}},
                   {.flags = 0xA080, .attribute = 0x3230, .health = 0x1000},
                   {.flags = 0x8080, .attribute = 0x3430},
                   {.flags = 0xA080, .attribute = 0x3230, .health = 0x100}});
  scene::start(rom, {.x = 0x3000, .y = 0x1000}, 0x31C0, 0x2DC0);
  scene::begin(0x51, 0x01);
}
u64 update() {
  draw_fixture::new_frame();
  return cycle_count::of([] { large_enemy_update_2075e<version_us>(slot(), body()); });
}
u64 init() {
  return cycle_count::of([] { large_enemy_init_206d2<version_us>(slot(), body()); });
}

}  // namespace e2075e

// Shorthands of the area-1 scene: slot and body-record bytes, the core's hit.
void sb(u32 o, u8 v) { scene::set_slot_byte(o, v); }
void sw(u32 o, u16 v) { scene::set_slot_word(o, v); }
void cell(u32 o, u8 v) { ram_write8(body() + o, v); }
void down(u32 k) { ram_write8(entry(k) + 29, 0xFF); }
void hide(u32 k) { ram_write8(entry(k) + 28, 0xFF); }
void no_ship() { enemy_rom::place_ship(p1_ship, 0x3000, 0x3800, 0); }

const Row rows[] = {
    // ---- area1_boss_update: arrival, movement, sway, exit
    // 8,196: the frame's tests and stores 618, the arrival's count 22 (tst.w, beq), the time limit 26 (subq.w to
    // d16(An) 16, bcc 10), the motion script 320 (its move by move_by_heading 40 with andi.b #$3F,Dn 8), 18 entries
    // placed 1,228 (place_entries_by_table: movem.w 24 and lea 12, 18 x 66 for two move.w (a0)+, two add.w, two move.w
    // to d16(An), lea and dbra, and the last dbra's 4), the sway 440 (16 add.w Dn,d16(An) at 16), the view test 108,
    // the hits 606 (five parts at 62 in part_hits, the pods' frames 2 x 100, the guns' 2 x 48 with btst #7,d16(An)
    // 16), the warning's tests 114 (its cmpi.w #$2FFF,d16(An) 16), the drive's 22, the attacks 338 (the core 78, the
    // turrets 2 x 78, the guns 2 x 52), and 18 entries drawn, each 54 here (btst #7,d16(An) 16, beq, lea, jsr) and 184
    // in emit_sprite (its row: 20 + 12 + 8 + 2 x 30 + 40 + 44), with the drawing's tests 70.
    {"area1_boss_update", "arrived", area1::start, [] {}, area1::update, 8196},
    // arrived + 270: the arrival's count at its end 26 (subq.w to d16(An) 16, beq), its steps 116 (the y back, two
    // palette rows, two colours) and copy_palette_rows 2 x 64.
    {"area1_boss_update", "the arrival's last frame", area1::start_arriving, [] { ram_write16(body() + 0x210, 1); },
     area1::update, 8466},
    // arrived + 716: the hand-over 2 x 40 (bset #5,d16(An) 20, jsr) with push_pair 2 x 92; the pods hittable, each
    // turret's record steps: 2 x (30 + 26 in count_was_zero + 170, the record's code, offsets and wait: four move.w
    // (table,d0.w) 56, two add.w to d16(An) 32).
    {"area1_boss_update", "the hull hands its hittable bit to the pods", area1::start,
     [] { set_flags(0, body_hittable); }, area1::update, 8912},
    // arrived + 722: the motion script's move 222 more (its commit 52 with move.b #1,d16(An) 16, add_velocity 32 with
    // two add.w Dn,d16(An) 16); the first movement's sound 48 (move.w #, jsr, bset) and 306 in sound_request (movem 32,
    // queue_sound_code 222, movem and rts 52); the facing kept, 20 less (subi.b #,Dn 8 and the store); the sway's
    // counter set (16) for its test (cmpi.w #16,d16(An) and bcc, 26); the drive's step 150 (with its index by move.w
    // (table,d0.w)) and its count 26 in count_was_zero (subq to d16(An), bcc).
    {"area1_boss_update", "moving: the first movement's sound", area1::start_moving, [] {}, area1::update, 8918},
    // arrived - 140: the wander's tests and the pause's count 100 (subq.b to d16(An) 16) and follow_second_scroll 56
    // (move.w abs.l,Dn 16, andi.w #$FFC0,Dn 8, sub.w Dn,d16(An) 16, rts 16), in place of the motion script's 60 here
    // and 236 in it (its move, 84 as the wander's own, left out of both).
    {"area1_boss_update", "a wander pause", area1::start,
     [] {
       sb(36, 1);
       sb(23, 5);
     },
     area1::update, 8056},
    // a wander pause + 312: the burst's start in wander 200 more (its length by the bursts made: move.b d16(An), lsr.b
    // #2, addi.b #,Dn, add.b and the cmpi.w #$3C00,d16(An) its comment names; x below 0x3C00; the speed ramp's addq and
    // cmpi.b to d16(An)) with random_byte_3c98 64, and the burst's count 48 (subq.b to d16(An), bne).
    {"area1_boss_update", "a wander burst starts left of 0x3C00", area1::start,
     [] {
       sb(36, 1);
       wr(body_x, body(), u16{0x3B00});
     },
     area1::update, 8368},
    // a burst's start - 138: no start (148 and random's 64 less); the burst's end 74 (the pause set, the bursts made
    // below 56 raised, the speed cleared: cmpi.b, addq.b and clr.b to d16(An)).
    {"area1_boss_update", "a wander burst's last frame", area1::start,
     [] {
       sb(36, 1);
       sb(22, 1);
       cell(0x197, 20);
     },
     area1::update, 8230},
    // arrived - 34: the sway steps back 102 (subq to d16(An) 16, tst.w, beq, four add.w, four move.w) for the counter's
    // test 26; pod 5 down: its hit test 62 and its frame 48 left out.
    {"area1_boss_update", "the sway going back, a pod down, frame_count bit 2", area1::start,
     [] {
       sw(46, 6);
       down(5);
       wr(frame_count, u16{4});
     },
     area1::update, 8162},
    // 2,540: the frame's tests up to the exit 342, the arrival's count 22, the time limit 26, the motion script 320,
    // the placement 1,228, the sway 440, the view test 54 and set_stage_clear 108.
    {"area1_boss_update", "the exit once seen", area1::start,
     [] {
       cell(0x110, 0xFF);
       wr(body_x, body(), u16{0x7000});
     },
     area1::update, 2540},
    // arrived - 1,770: the core gone: no movement (90 here, 1,656 in the motion script, the placement and the view
    // test), sway (440) nor attacks (338); three overlay blasts 686 in run_body_script (its btst #0,(a0) 12 each) with
    // the sprite it queues; the drawing otherwise: one entry fewer (28 here and 184 in emit_sprite), the dead core's
    // sprite 84 and 196 in emit_sprite_words (its row: the entry less two add d16 24, and three clr.w (a0)+ 36).
    {"area1_boss_update", "the core gone, the overlays' blasts, one at its end", area1::start,
     [] {
       hide(1);
       for (const u32 k : {17u, 18u, 14u}) set_flags(k, body_script_running);
       down(15);
       wr(body_attributes, entry(17), u16{0});
       wr(body_attributes, entry(18), u16{0});
     },
     area1::update, 6426},
    // ---- the core's hits and the defeat
    // arrived + 746: the core's hit 78 (jsr, the bits cleared, both colours XORed: andi.b and eori.b to d16(An)) with
    // award_hit 608, and the phase-0 hold 60 (tst.b, beq, move.w #, tst.w, bpl).
    {"area1_boss_update", "a hit on the core in phase 0", area1::start, [] { hit(1, 0x5000); }, area1::update, 8942},
    // a hit in phase 0 + 15,520: the reserve taken 42 more; the first warning 1,856 (its mark, 15 entries' colours: 15
    // x (two tst.w 12, two bcc 10, dbra 10) - 10 + 14 with their stores, the nine smokes' cmpi.w and btst to d16(An)
    // and bits) with its sound 306, its debris burst and the nine smokes' twelve effects 13,316 (spawn_debris_burst,
    // its five random_byte calls reading the table byte by move.b d8(An,Xn),Dn 14; attach_effects with
    // fill_effect_entry 394 each: the template long by move.l d8(An,Xn),An 18, ori.w #$8000,Dn 8, sub.w Dn,d16(An) 16
    // and andi.w #3,Dn 8).
    {"area1_boss_update", "the reserve takes over", area1::start,
     [] {
       sb(24, 1);
       hit(1, 0xFFF0);
     },
     area1::update, 24462},
    // the reserve + 106: no reserve and no ship: ships_in_play's jsr and test and the health of 1 (34 + 16 for the
    // reserve's 36) and 92 in ships_in_play.
    {"area1_boss_update", "no ship: the core held at 1", area1::start,
     [] {
       sb(24, 1);
       scene::set_hp(2, 0);
       hit(1, 0xFFF0);
       no_ship();
     },
     area1::update, 24568},
    // 241,126: the frame to the hits as arrived 2,732; the hits on the core and, by the defeat's hand-over, both guns,
    // their awards (award_hit 3 x 400 for the shots' bits) and the kill 2,058 (live_ship_hit_bits 108 among it); the
    // defeat's steps 2,296 (the parts' bset to d16(An); 17 colours, 17 x (tst.w 12, bcc 10, dbra 10) - 10 + 14 with
    // their stores; 32 debris calls, 32 x (jsr 20 + dbra 10) - 10 + 14); both guns destroyed 1,472 (each with five
    // debris calls, 5 x (jsr 20 + dbra 10) - 10 + 14); the pods' and the warning's tests 984; 42 debris bursts 208,328
    // (32 from the core, five from each gun; five random_byte calls each at 14 for the table byte); the blasts, effects
    // and children 16,844 (18 effects at 394 in fill_effect_entry, three blasts at 168 in start_blast_script: andi.b
    // #$9F,(a0) 16, bset #0,(a0) 16, the health by move.w d8(An,Xn),d16(An) 22, the script by move.l d8(An,Xn),Dn 18,
    // move.w #1,d16(An) 16, clr.w d16(An) 16; their scripts' btst #0,(a0) 12); the sounds 1,600; the fade 838; the
    // drawing 3,974 (14 entries at 54 and 184 in emit_sprite, and the dead core's sprite 84 and 196).
    {"area1_boss_update", "the defeat", area1::start,
     [] {
       sb(24, 1);
       scene::set_hp(2, 0);
       hit(1, 0xFFF0);
       wr(entry_word(7, 28), u16{0x8000});
     },
     area1::update, 241126},
    // the last dying frame + 4,532: not the last: the frame goes on (42 more of its tests; the pods', guns' and
    // warning's tests 680) and draws 17 entries and the dead core's sprite (4,234: 17 x 54 here and 184 in emit_sprite,
    // 84 and 196 in emit_sprite_words); the core's blast gone with its attributes (316 less), no stage clear (108).
    {"area1_boss_update", "dying: frame 56 keeps the core's colour, the hull blasts", area1::start_dying,
     [] {
       sw(36, 56);
       wr(area1_boss_core, u32{0});
       wr(body_attributes, entry(1), u16{0});
     },
     area1::update, 11124},
    // 6,592: the frame's tests 328, the arrival's count 22, the dying frame's steps 306 (the scroll stopped, the
    // shake's test cmpi.w #69,d16(An), the script's, frame 56's cmpi.w #56,d16(An), the core's link, the count's subq.w
    // to d16(An)) with follow_second_scroll 56, the placement 1,228, the core's blast 316 in run_body_script (btst
    // #0,(a0) 12) and one sprite 184, damage_all_bodies 4,044 (lea, moveq and move.w # 24; 100 entries, 100 x (btst
    // #5,(a0) 12, bcc 10, lea 8, dbra 10) - 10 + 14; rts 16) and set_stage_clear 108.
    {"area1_boss_update", "dying: the last frame clears the stage", area1::start_dying, [] { sw(36, 1); },
     area1::update, 6592},
    // ---- pods and guns
    // arrived + 36,580: pod 5's timer out: its hit test left (64) for its destruction 464 (bset and btst to d16(An);
    // five debris calls, 5 x (jsr 20 + dbra 10) - 10 + 14) with the kill 902 (live_ship_hit_bits 108, award_kill 488,
    // its sound 306); five debris bursts 29,944; two effects (394 each), the pod's child and five blast children, the
    // turret's blast 5,040 (start_blast_script 168, its script's btst #0,(a0) 12); pod 5 down, the turret of pod 6
    // steps and gun 3's test runs 294 more (the turret 200 with 26 in count_was_zero, one sprite fewer).
    {"area1_boss_update", "pod 5's timer runs out beside a hittable pod 6", area1::start,
     [] {
       sw(38, 1);
       set_flags(6, body_hittable);
     },
     area1::update, 44776},
    // pod 5's timer + 530: pod 6 shot down instead: its hit test and kill 182 more (the push of the core 40: bset
    // #5,d16(An) and jsr, with push_pair 74) and award_hit 608 for live_ship_hit_bits' 108; pod 6 down, its turret no
    // longer steps (226: 30, 170 and 26 in count_was_zero).
    {"area1_boss_update", "pod 6 shot down, the last pod", area1::start, [] { hit(6, 0xFFFF); }, area1::update, 45306},
    // ---- the warning and the smoke
    // arrived + 1,214: the warning's colours put back 1,430 (its mark, the tests: andi.w #$E,Dn 8 and cmpi.b to d16(An)
    // 16; 16 colour bytes from the table for 17 entries tested, 17 x (tst.w 12, bcc 10, dbra 10) - 10 + 14, nine
    // smokes' tests); entry 9 with attributes 0 not drawn (216: 54 here and 184 in emit_sprite, 22 less).
    {"area1_boss_update", "the warning's colours put back", area1::start,
     [] {
       scene::set_hp(2, 0);
       scene::set_hp(1, 0x2FFE);
       sb(62, 0x02);
       cell(0x114, 0xFF);
       cell(0x115, 0xFF);
       wr(frame_count, u16{2});
       wr(body_attributes_high, body(), u8{0x35});
       wr(entry_word(10, 28), u16{0x8000});
     },
     area1::update, 9410},
    // ---- the drive and the pursuit shot
    // moving + 1,286: the movement already sounded (48 less); the escape run out, the pursuit shot 164 (the side pick,
    // the position, the rank) with the target pick 46 and the aim 432 (direction_to_target_ship), its bullet 622 (in
    // spawn_enemy_bullet: fill_bullet's pattern long by move.l d8(An,Xn),An 18, the six words by move.w (a1)+,(a0) 12
    // and five move.w (a1)+,d16(a0) 16, btst #2,(a0) 12; run_setup's long by move.l d8(An,Xn),An 18) and the rank put
    // back 16, and its sound's test and call 54.
    {"area1_boss_update", "the drive steps, the pursuit shot low", area1::start_moving,
     [] {
       sb(25, 0x01);
       sb(62, 0x08);
     },
     area1::update, 10204},
    // ---- the core's attack
    // arrived + 372: the core's delay run out 26 (count_was_zero); its step lowered 26 (subq to d16(An), bcc) and
    // wrapped 192 (the step 16, the attack bit's bclr 20, five btst #5,d16(An) 80, six bcc, phase 2 16); the step's
    // delay and code 106 (move.w d16(An), two lea, two move.w (table,d0.w) 28, two stores, cmpi.w #8,Dn 8, bcc); the
    // volley count's test 22.
    {"area1_boss_update", "the core's steps wrap into the final attack", area1::start_core_attack,
     [] {
       for (const u32 k : {3u, 4u, 5u, 6u}) wr(body_flags, entry(k), u16{0x8081});
       sw(34, 0);
     },
     area1::update, 8568},
    // the wrap + 366: step 8 from 10 instead of the wrap (192 less): the volley word, the turn bit's bchg and the
    // phase's cmpi.b 62 more, the final aim's jsr and store 48, and direction_to_target_entry 448.
    {"area1_boss_update", "the core's step 8 in phase 2", area1::start_core_attack,
     [] {
       sb(24, 2);
       sw(34, 10);
     },
     area1::update, 8934},
    // arrived + 2,368: a volley of 3: the volley delay run out 26; the volley's steps 186 (the delay and count, the
    // position by move.l d16(An) 16, two bullets at the aim +- 4); the side pick 92 (pick_by_turn's btst #n,d16(An) 16
    // and bcc, jsr 20, pick_target_p1_first 46); the sound 360 (54 and 306 in sound_request); the aim 424; two bullets
    // 1,280 (2 x 640 in spawn_enemy_bullet_in_zone).
    {"area1_boss_update", "a core volley of two bullets", area1::start_core_attack, [] { cell(0x3A, 3); },
     area1::update, 10564},
    // a core volley + 142: the final attack: the stored aim, none made (424 less); its steps 142 more (232 for the
    // plain volley's 90: the volley count's btst, the rank, the bank-1 bullet, the pair 16 apart, the rank +- 16 by
    // addi.w and subi.w #16 to abs.l, 24 each) with the bank-1 bullet 408 and the rank put back 16.
    {"area1_boss_update", "a final volley from bank 1 with the pair", area1::start_core_attack,
     [] {
       sb(24, 2);
       sb(25, 0x02);
       cell(0x3A, 5);
     },
     area1::update, 10706},
    // ---- the turrets
    // arrived + 678: both turrets at record 22: their aim delays 2 x 48 (tst.b, beq, subq to d16(An) 16, bne), the
    // record tests 2 x 30; pod 5's aim ends: its jsr and store 32, the side pick 66 and the aim 424.
    {"area1_boss_update", "the turrets aim, one waits", area1::start_turrets,
     [] {
       for (const u32 k : {17u, 18u}) wr(body_scroll_step_offset, entry(k), u16{22});
       cell(0xBE, 1);
       cell(0xDE, 2);
     },
     area1::update, 8874},
    // the turrets' aim + 5,454: the aim delays idle (52 less) and no aim (522); both volley delays run out 52 and
    // reloaded 84 (move.b #, subq to d16(An), bcc); pod 5's fan of seven 342 (the rank, the position and first
    // direction by move.l and move.b d16(An), 7 x (moveq 4, jsr 20, addq 4, dbra 10) - 10 + 14) with its sound 360,
    // seven bullets 5,110 (730 each in spawn_enemy_bullet_in_zone) and the rank back 16; pod 6's width below 2 ends its
    // volleys 64.
    {"area1_boss_update", "the turrets' fans, one ends its volleys", area1::start_turrets,
     [] {
       for (const u32 k : {17u, 18u}) wr(body_scroll_step_offset, entry(k), u16{22});
       cell(0xBB, 8);
       cell(0xDB, 1);
     },
     area1::update, 14328},
    // ---- the front guns
    // arrived + 1,594: gun 3 reaches 0x600: its hittable test 26, its slide 66 (two addi.w to d16(An), cmpi.w
    // #$600,d16(An), bcc), hittable and its pair 40 with push_pair 74, gun 4's turn bit 46; gun 4 fires: its hittable
    // and turn tests 52, its pause idle 22, the shot delay run out 26 and reloaded 42, the muzzle's shot 218 (divu, the
    // offsets from move.w d16(An), the direction by move.b (a6,d0.w)) with one bullet 622 and its sound 360.
    {"area1_boss_update", "the guns slide out, gun 3 comes out beside gun 4", area1::start_guns,
     [] {
       wr(body_flags, entry(3), u16{0x8081});
       sw(42, 0x05F0);
     },
     area1::update, 9790},
    // arrived + 2,752: gun 3's pause ends 48: the side pick 66 and five muzzles aimed, 5 x (two move.w d16(An) 24, two
    // add.w 16, jsr 20, move.b 12, dbra 10) - 10 + 14 here and 5 x 424 in the aim; both guns' tests 104 (gun 4 waits
    // its turn).
    {"area1_boss_update", "the guns aim, gun 4 waits its turn", area1::start_guns,
     [] {
       cell(0x7E, 1);
       cell(0x50, 0x40);
     },
     area1::update, 10948},
    // gun 3 coming out - 34: gun 3 is out already: no slide nor pair (152 here, 74 in push_pair); it fires as gun 4 did
    // (its turn test 26, pause 22, shot delay 26 and reload 42 more); gun 4's volley ends instead of its shot: the
    // shots back to 20, the turns and the pause 76 (move.b #20 to d16(An) 16, bset and bclr to d16(An) 40, move.b
    // d16(An),d16(An) 20).
    {"area1_boss_update", "the guns fire, gun 4's volley ends", area1::start_guns,
     [] {
       cell(0x7B, 7);
       cell(0x9B, 0);
     },
     area1::update, 9756},
    // ---- drawing
    // ---- area2_boss_update: arrival, timer, movement
    // arrived + 32: the arrival's count and the held health (subq.w to d16(An) 16, move.w #,d16(An) 16).
    {"area2_boss_update", "arriving", area2::start_arriving, [] {}, area2::update, 9136},
    // 9,104: the frame's tests 442, the time limit 26, the movement 460 (its facing 140, the motion script 320 with its
    // move by move_by_heading 40: andi.b #$3F,Dn 8), 23 entries placed 1,558, the hit test 480 (collect_part_hits 86,
    // 90 here, the rest colours 304), the weapons' tests 584 (the cannons 96 with their cmpi.w #3,d16(An), the
    // launchers 132, their stopped delays 104 by cmpi.b #$FF,d16(An) 16 and beq, the guns 208, the flashes 44), facing
    // 1 and its hidden pose 570 (the side step's subq.w to d16(An) 16, three move.w (a0,d0.w),d16(An) 22, four parts
    // moved by move.l d16(An) 16), the drawing's tests and stores 1,424 (the weapons' offsets by add.w Dn,d16(An) 16)
    // and 20 entries queued at 178.
    {"area2_boss_update", "arrived", area2::start, [] {}, area2::update, 9104},
    // arrived - 1,702: frozen: no arrival test (22), time limit (26), movement (434), weapons (584), facing jump (84,
    // its cmp.b d16(An),Dn 12) nor pose (568); the facing byte 0x90 cleared 16.
    {"area2_boss_update", "frozen: a facing byte of 0x90 cleared", area2::start,
     [] {
       wr(objects_frozen, u16{1});
       sb(36, 0x90);
     },
     area2::update, 7402},
    // arrived + 102: the pair at 6710: moveq, move.l Dn,Dn, jsr 28 and push_pair 74.
    {"area2_boss_update", "the pair at 6710", area2::start, [] { sw(26, 6711); }, area2::update, 9206},
    // arrived + 9,602: the time runs out again: the hand-over 108 with live_ship_hit_bits 108 and the third bar cleared
    // 16; the hull's forced hit (40 less than the no-hit tests) with award_hit 496, the bits cleared 116, the flash
    // 288, the transfer 62 and entry 2's bar taken 58 (tst.w d16(An) 12, bcc 10, the reserve copied by move.w
    // d16(An),d16(An) 20, clr.w d16(An) 16), for the rest colours' 304; the third bar's events 674 (six tests, five
    // due: cmpi.w and btst to d16(An), bset to d16(An) 20) with ten damage marks 8,020 (10 x 612 + 5 x (26 + 30) + 36
    // x (0 + ... + 9)): each mark's add_mark 86, random_byte_3c98 64 and alloc_pool40 462 (the walk's lea and moveq
    // 16, the free entry's test 18, bsr 18, rts 16 and fill_effect_entry 394: the template long by move.l
    // d8(An,Xn),An 18, ori.w #$8000,Dn 8, sub.w Dn,d16(An) 16, andi.w #3,Dn 8); its index 26, the mirrored one's 30
    // (two add.w, move.l d8(An,Xn), neg.w); 36 for each effect entry its pool walk passes (tst.w (a0), bcc, lea, dbra).
    {"area2_boss_update", "the time runs out again: the third bar cleared", area2::start,
     [] {
       sw(26, 0);
       sb(25, 0x01);
     },
     area2::update, 18706},
    // arrived - 594: standing: facing 0 (its clear and the count's test 42, the count raised 16 by addq.b to d16(An)),
    // no facing jump (84) nor pose (568).
    {"area2_boss_update", "standing: the count to 3", area2::start,
     [] {
       wr(object_run_flags, slot(), static_cast<u8>(rd(object_run_flags, slot()) | object_motion_holding));
     },
     area2::update, 8510},
    // ---- hits, bars, the defeat and the wreck
    // arrived + 1,274: a hit on the hull in the low-health colour: the hit path (20 less than the no-hit tests) with
    // award_hit 496, the bits cleared 116, the colours put back and flashed 288, the damage passed through the armour
    // 394.
    {"area2_boss_update", "a hit showing the low-health colour", area2::start,
     [] {
       hit(0, 0x0F00);
       wr(body_attributes_high, body(), u8{0x35});
     },
     area2::update, 10378},
    // arrived + 686: the hull below 0x3FFF with the third bar out: the warning once 58 with its sound 306, the frame's
    // test 34 (move.w abs.l,Dn 16, andi.w #,Dn 8, beq) and 18 colours set 288.
    {"area2_boss_update", "the low-health warning", area2::start,
     [] {
       scene::set_word(22, 22, 0);
       scene::set_hp(0, 0x3000);
     },
     area2::update, 9790},
    // the time running out + 1,946: the bars spent by a hit instead (the hand-over's 232 gone); both reserves tested, 2
    // x 22, for the bar taken's 58 (14 less); the window test and the health of 1 88 (move.w d16(An),Dn 12); all six
    // third-bar events due, 68 more, with two more marks 2,036 (2 x 612 + 26 + 30, and their walks past 10 and 11
    // entries, 36 x 21).
    {"area2_boss_update", "the last bar out of the window: health 1", area2::start,
     [] {
       scene::set_hp(2, 0);
       scene::set_word(22, 22, 0);
       hit(0, 0xFFF0);
       wr(body_y, body(), u16{0x0100});
     },
     area2::update, 20652},
    // 57,622: the frame to the hits as arrived 2,352; the hit, the bars spent and the kill 1,682 (award_hit 496,
    // award_kill 488); the defeat's steps 976 (its parts: seven andi.w to d16(An) at 20; eight debris calls 8 x (jsr 20
    // + dbra 10) - 10 + 14, the colours put back 304); eight debris bursts 46,272 (five random_byte calls each, the
    // table byte by move.b d8(An,Xn),Dn 14); the sounds 800; the fade 882; the
    // bar events 334; the drawing 4,324 (the side parts and the wreck's sprite, queue_draw_entry_a 178 each).
    {"area2_boss_update", "the defeat", area2::start,
     [] {
       scene::set_hp(2, 0);
       scene::set_word(22, 22, 0);
       hit(0, 0xFFF0);
       wr(scroll_base, u16{0});
       wr(body_y, body(), u16{0x1A00});
     },
     area2::update, 57622},
    // 12,186: the frame's tests 240 (the wreck's speed and turn by cmpi.b to d16(An) 16), the time limit 26, the
    // wreck's move 84 (move_by_heading 40 with andi.b #$3F,Dn 8) and 23 entries placed 1,558; the wreck's frame 3,098
    // (23 entries shaken, 23 x (sub.w 16, two jsr 20, two ext.w 4, two asl.w #3 12, two add.w Dn,d16(An) 16, dbra 10)
    // - 10 + 14; its counts 104 by addq, cmpi.w and subq to d16(An)) with their random bytes 2,944, and
    // damage_all_bodies 4,236 (lea, moveq and move.w # 24; 100 entries, 100 x (btst #5,(a0) 12, bcc 10, lea 8, dbra
    // 10) - 10 + 14; six hittable, 6 x (ori.b #$18,(a0) 16, sub.w Dn,d16(An) 16); rts 16).
    {"area2_boss_update", "the wreck's display ends", area2::start_wreck, [] { sw(54, 1); }, area2::update, 12186},
    // the wreck's display ending - 3,366: frame 336 instead: the stage clear and the end (two jsr 40 for the display's
    // count 62) with set_stage_clear 108 and end_object 784; no damage_all_bodies (4,236).
    {"area2_boss_update", "the wreck's last frame", area2::start_wreck, [] { sw(22, 335); }, area2::update, 8820},
    // ---- the weapons
    // standing + 396: the weapons' delays counting: the cannons reach their delay tests 2 x 22 and two more stop tests
    // 2 x 26 (cmpi.b #$FF,d16(An), beq); six counts 6 x 42 (subq.b and btst to d16(An), beq), four held while standing
    // 4 x 16; the standing count already 3 (16).
    {"area2_boss_update", "the weapons' delays counting and held", area2::start_standing,
     [] {
       for (const u32 k : {8u, 9u, 14u, 15u, 16u, 17u}) scene::set_byte(k, 30, 5);
     },
     area2::update, 8906},
    // standing + 2,672: both cannons slide to 0x200 and fire: their tests 240 (addi.w to d16(An) 20, btst and cmpi.w to
    // d16(An) 16), the moving-back bits 40 (bset to d16(An) 20), the shots 304 (the rank by move.w abs.l,Dn 16 and
    // move.w #5,abs.l 20, the bullet, the sound's move.w #,Dn 8, the toggles' eori.b to d16(An) 20, cannon 8's flash
    // and task) with two kind-13 bullets 1,620, the ranks back 32, two sounds 388 and start_task 164; cannon 8's flash
    // steps 128 (four move.w (a0,d0.w),d16(An) 22 from its record; its code 0 here: entry 22 not queued, 228 less); the
    // count at 3 (16).
    {"area2_boss_update", "the cannons fire: cannon 8 with its flash", area2::start_standing,
     [] {
       area2::armed(8, 0x100);
       area2::armed(9, 0x100);
       scene::set_byte(23, 22, 0x01);
     },
     area2::update, 11182},
    // standing + 294: both cannons moving back: their tests 136 (addi.w and subi.w to d16(An) 20, btst to d16(An) 16),
    // cannon 9 on its way 30, cannon 8 home 30 with its bit cleared 20, its 11th cycle counted and the delay 0xFF 74,
    // and the reload 20 (move.b d16(An),d16(An)); the count at 3 (16).
    {"area2_boss_update", "the cannons back: cannon 8's eleventh cycle", area2::start_standing,
     [] {
       area2::armed(8, 0x100);
       area2::armed(9, 0x200);
       sb(25, 0xC0);
       scene::set_word(8, 18, 10);
     },
     area2::update, 8804},
    // standing + 284: both launchers sliding out: 2 x 66 (two addi.w/subi.w to d16(An) 20, btst to d16(An) 16, bne) and
    // their tests 2 x 26 (cmpi.w to d16(An)); launcher 14 reaches 0xFE00: its bit 20, eight launches and the next kind
    // 52 (move.b #, addq.w and andi.w to d16(An)); the cannons reach their delay tests 44; the count at 3 (16).
    {"area2_boss_update", "the launchers out: one turns", area2::start_standing,
     [] {
       area2::armed(14, 0xFE20);
       area2::armed(15, 0);
     },
     area2::update, 8794},
    // the launchers out + 16: both moving back 2 x 50 (for the slide-out's tests 52 and turn 52); launcher 14 home,
    // reloaded 20.
    {"area2_boss_update", "the launchers back: one ends", area2::start_standing,
     [] {
       area2::armed(14, 0xFE00);
       scene::set_word(14, 18, 0xFFA0);
       area2::armed(15, 0xFE00);
       scene::set_word(15, 18, 0x0120);
       sb(25, 0x30);
     },
     area2::update, 8810},
    // standing + 2,724: both launchers launch: their counts 2 x 84 (subq.b to d16(An) 16 and bcc; move.b #, subq.b to
    // d16(An), tst.w abs.l and beq) for the delay tests 2 x 22; launcher 14's burst of three and launcher 15's single
    // 156 (the kind by move.w d16(An),Dn 12) with start_child_at 1,332; two sounds 388; both flashes start and show at
    // once, 380 (each record's four move.w (a0,d0.w),Dn 14 and two add.w d16(An),Dn 12) with two queued 316; the
    // cannons' delay tests 44; the count at 3 (16).
    {"area2_boss_update", "a burst and a single launch", area2::start_standing,
     [] {
       scene::set_byte(14, 20, 3);
       scene::set_byte(15, 20, 3);
       scene::set_word(15, 26, 2);
     },
     area2::update, 11234},
    // the launchers out + 944: no launcher moves (236); gun 16's shot 122 (its count by subq.b to d16(An), the rank by
    // the shots left, the muzzle) with change_bullet_rank 40, a kind-12 bullet 764 (in spawn_enemy_bullet_in_zone:
    // fill_bullet's pattern long by move.l d8(An,Xn),An 18, the six words by move.w (a1)+,(a0) 12 and five move.w
    // (a1)+,d16(a0) 16, btst #2,(a0) 12; run_setup's long by move.l d8(An,Xn),An 18; kind 12's andi.b #$F3,d16(An)
    // 20), the rank back 16 and the sound 194; gun 17 slides out to 0x400 and loads five shots 88, for both guns'
    // delay tests 44.
    {"area2_boss_update", "the guns fire and slide", area2::start_standing,
     [] {
       scene::set_byte(16, 18, 3);
       area2::armed(17, 0x3C0);
     },
     area2::update, 9738},
    // the guns' shot - 1,150: gun 16 without shots moves back home (120 for the shot's 122; the bullet and sound's
    // 1,014 gone) and is reloaded 20; gun 17 waits its divider (16, subq.b to d16(An), for its slide's 170).
    {"area2_boss_update", "the guns back, one ends, one waits its divider", area2::start_standing,
     [] {
       area2::armed(16, 0x40);
       sb(25, 0x0C);
       scene::set_byte(17, 19, 1);
     },
     area2::update, 8588},
    // ---- facing and drawing
    // frozen + 588: facing 5 on an even frame: its jump 84 (no 0x90 to clear, 16 less); two parts moved 80 (move.l
    // d16(An),Dn 16, add.l, move.l Dn,d16(An)); the shown pose 440 (the step's count 42, four parts 4 x 70: move.w
    // (a0,d0.w),d16(An) 22 and three move.w #,d16(An); the queue of 18 to 21 98, two bra 20).
    {"area2_boss_update", "facing 5: shown, two parts moved", area2::start,
     [] {
       wr(objects_frozen, u16{1});
       sb(36, 5);
     },
     area2::update, 7990},
    // arrived + 406: launcher 14's flash at its first frame 190 (its count, the odd frame's record: four move.w
    // (a0,d0.w),Dn 14, two add.w d16(An),Dn 12) with its sprite queued 158; launcher 15's at its last, cleared 58.
    {"area2_boss_update", "the flashes drawn, the launchers' flashes", area2::start,
     [] {
       scene::set_word(22, 4, 0x0700);
       scene::set_word(23, 4, 0x0701);
       sw(50, 1);
       sw(52, 5);
     },
     area2::update, 9510},
    // 5,566: the set-up's steps 1,314 (the flags, the slot's clear by lea 8 and 9 x clr.l (a0)+ 20, 23 positions by
    // move.l 20, move.l d16(An),Dn 16 and 23 x (move.l 16, lea 8, dbra 10) - 10 + 14, the counts, the attachment's
    // place), the template and placement 3,782 (its loop left by dbra's fall-through; in place_enemy the placement
    // word's andi.w #$3FF 8, the stage tables' longs by move.l d8(An,Xn) 2 x 18, the record's offset word by move.w
    // d8(An,Xn) 14, the coordinates' cmpi.w #limit 2 x 8, the prefix's cmpi.b #$83 and #$82 2 x 8, move.b #1 to
    // d16(An) 16), the sound 306 and start_task 164.
    {"area2_boss_init", "the first loop", area2::start_arriving, [] {}, area2::init, 5566},
    // the first loop + 32: the cannons' reloads cleared (two clr.b).
    {"area2_boss_init", "the second loop: the cannons' reloads cleared", area2::start_arriving,
     [] { wr(loop, u16{1}); }, area2::init, 5598},
    // ---- area4_boss_update
    // 12,334: the timer step 104 (78 with the pair's cmpi.w to d16(An) 16, the time limit 26), the frame's 38, a leg's
    // start 152 (88 with random_byte_3c98 64), the sway and the trail 1,386 (sway_body 112: its row's 72, the half's
    // test by btst #n,Dn 10 and bcc 10, neg 4, add.w Dn,d16(An) 16) with 38 entries placed 2,548, the companion watch
    // 96, the hit step 594 (its tests, collect_part_hits 74, the rest colours 448), the warning's pool tests 132, the
    // weapons 1,392 (the parts' tests 488, the closed cannons 204, the targets 92, the guns 608), the launcher 400 (its
    // code by move.w (a0,d0.w),d16(An) 22), 25 entries drawn (774 here, 184 each in emit_sprite) and the overlays'
    // tests 118.
    {"area4_boss_update", "active: a leg started", area4s::start, [] {}, area4s::update, 12334},
    // active + 440: the leg under way: the aim and move 278 (the waypoint's two move.w (a0,d0.w),Dn 14, the position's
    // two move.w d16(An),Dn 12) with direction_between_points 64 and move_by_heading 84 (moveq x 2 8, two move.b
    // d16(An),Dn 24, andi.b #$3F,Dn 8; no speed in move_in_direction: tst.w Dn 4, tst.w abs.l 16, moveq x 2 8, rts
    // 16), reached 24 (cmpi.b #4,d16(An) 16) and the phase set 94, for the leg's start 40 and its random byte 64.
    {"area4_boss_update", "a leg: heading for the waypoint, reached", area4s::start,
     [] { sb(25, 0x96); }, area4s::update, 12774},
    // active + 30: the phase's end: the next waypoint 160 (clr.b, andi.b #,d16(An) 20, cmpi.b to d16(An) 16, the tests,
    // addq, 5 and 3 tested: 2 goes to 3, then 1) for the leg's tests 66 and its random byte 64.
    {"area4_boss_update", "the next waypoint: 2 goes to 1", area4s::start,
     [] {
       sb(24, 1);
       sb(22, 2);
     },
     area4s::update, 12364},
    // active - 484: not active and frozen: the companion seen 20 (for the active marks' 66); the health refilled 80
    // instead of the hit test 74; no time limit (26), shorter gun steps (148), no overlays (44) nor launcher step
    // (226).
    {"area4_boss_update", "frozen, the companion seen, frame_count bit 2", area4s::start_idle,
     [] {
       wr(objects_frozen, u16{1});
       wr(tracked_companion, u32{0x103000});
       wr(frame_count, u16{4});
     },
     area4s::update, 11850},
    // active + 102: the pair at 10070: moveq, move.l Dn,Dn, jsr 28 and push_pair 74.
    {"area4_boss_update", "the pair at 10070", area4s::start, [] { sw(26, 10071); }, area4s::update, 12436},
    // active + 1,436: a hit on entry 0 in the warning colour: the hit path 50 more with award_hit 608, the bits cleared
    // 96, the colours put back and flashed 432, the damage through the collectors 316; no warning's pool tests (66).
    {"area4_boss_update", "a hit showing the warning colour", area4s::start,
     [] {
       hit(0, 30000);
       wr(body_attributes_high, body(), u8{0x35});
     },
     area4s::update, 13770},
    // a hit + 4,152: the hit spends the first pool: the second taken, guns 20 and 21 blown: change_pool 238 (the
    // reserve taken in take_health_reserve 58: tst.w, bcc, move.w d16(An),d16(An) 20, clr.w d16(An)) with two effects
    // (394 each in fill_effect_entry), two blasts and their pool searches 2,576 and the sound 306; the transfer and
    // colours 722 less (the hull negative at once); the cannons fire from then 1,928 (spawn_enemy_bullet 432 each) with
    // their sounds 388; the guns' steps end (504) and the launcher's shorten (58, with the mode timer's count, bchg and
    // addi.b to d16(An)).
    {"area4_boss_update", "the first pool spent: the guns blown", area4s::start, [] { hit(0, 0xFFF0); },
     area4s::update, 17922},
    // a hit + 6,584: every pool spent, no ship: the reserves' tests and the health of 1 116 with ships_in_play 92; the
    // transfer and colours 722 less; the cannons fire 2,346 (spawn_enemy_bullet 432 each) with their sounds 580; the
    // last pool's damage effects, all three 2,952 (their cmpi.w and bset to d16(An); six effects at 394 in
    // fill_effect_entry); the launcher closed 6 more and its glow shown 366; the pool searches 848.
    {"area4_boss_update", "no ship at the last pool: health 1", area4s::start,
     [] {
       sw(50, 0);
       sw(54, 0);
       scene::set_word(1, 26, 0);
       hit(0, 0xFFF0);
       no_ship();
     },
     area4s::update, 20354},
    // a hit + 46,068: the last pool spent with a ship in play: the pools' tests 82 less (no colours put back); the kill
    // 1,136 (its steps: five andi.w to d16(An) 20; eight debris calls 8 x (lea 8, jsr 20, dbra 10) - 10 + 14, the
    // points, award_kill 488); eight debris bursts 43,592 (their five random_byte calls each reading the table byte by
    // move.b d8(An,Xn),Dn 14); the blast sequence 216; the sounds 654; the fade 878; no
    // weapons now (562); the damage effects' tests 168; the wreck's sprite for entry 0, 68 more.
    {"area4_boss_update", "the kill", area4s::start,
     [] {
       sw(50, 0);
       sw(54, 0);
       scene::set_word(1, 26, 0);
       hit(0, 0xFFF0);
     },
     area4s::update, 59838},
    // no ship - 12: no hit (1,140 less) but the rest colours 418 and the warning 710 (its tests, the sound and 27
    // colours).
    {"area4_boss_update", "the warning, every damage effect", area4s::start,
     [] {
       sw(50, 0);
       sw(54, 0);
       scene::set_word(1, 26, 0);
       scene::set_hp(0, 100);
     },
     area4s::update, 20342},
    // 24,698: the timer and the frame's tests 142; the wreck's steps 936 (the aim and move's 108 by two move.w
    // d16(An),Dn 12, 38 entries' 38 x (lea 8 + dbra 10) - 10 + 14 = 688, the counts and the fade 140 by addq.w and
    // cmpi.w to d16(An)) with its aim and move 626 (direction_between_points 244, move_by_heading 382 with its andi.b
    // #$3F,Dn 8 and add_velocity's two add.w Dn,d16(An) 16); 38 entries placed 2,548; the shake 9,048 (78 random steps,
    // 52 each: jsr, ext.w, asl.w #3, add.w Dn,d16(An) 16; and 64 in random_byte_3c98); the hit step's screen clear
    // 4,250 (46, damage_all_bodies 4,204: lea, moveq and move.w # 24; 100 entries, 100 x (btst #5,(a0) 12, bcc 10, lea
    // 8, dbra 10) - 10 + 14; five hittable, 5 x (ori.b #$18,(a0) 16, sub.w Dn,d16(An) 16); rts 16); the weapons' tests
    // 1,392; the launcher's and reserves' 240; 24 entries and the wreck's sprite drawn 5,442; the overlays' test 74.
    {"area4_boss_update", "the wreck's frame 256 stops the fade", area4s::start_wreck, [] { sw(52, 255); },
     area4s::update, 24698},
    // frame 256 - 4,168: frame 304 instead: the stage clear's jsr 20 and set_stage_clear 108 for the fade's stop 20 and
    // the shake's test 26; no hit step in that frame (4,250).
    {"area4_boss_update", "the wreck's last frame", area4s::start_wreck, [] { sw(52, 303); }, area4s::update, 20530},
    // ---- its weapons
    // 1,392: the four parts' tests and calls 488, two cannons closed while the second pool lasts 204, the guns' target
    // picks 92 (pick_target_p1_first and pick_target_p2_first 46), two guns' steps 608 (their tests, cooldowns, timers
    // by subq.b to d16(An) 16 and aims).
    {"area4_boss_parts", "guns and cannons idle", area4s::start, [] {}, area4s::parts, 1392},
    // 920: the parts' tests 314 (entry 21 done; two blasts running, entry 20's at its end; cannon 5 off by entry 24's
    // bit) and the blasts 606 in run_body_script (by its rows, each with its btst #0,(a0) 12: cannon 4 shown with a
    // blink count running 500, its sprite 184 among it; entry 20 with no picture 106).
    {"area4_boss_parts", "blasts running, one ends; one part done; cannons off", area4s::start,
     [] {
       set_flags(4, body_script_running);
       set_flags(20, body_script_running);
       wr(body_attributes, entry(20), u16{0});
       scene::set_byte(21, 29, 0xFF);
       scene::set_byte(24, 18, 0x02);
     },
     area4s::parts, 920},
    // 22: the destroyed test (tst.b, bne).
    {"area4_boss_24582_gun", "destroyed", area4s::start, [] { scene::set_byte(20, 28, 0xFF); }, area4s::gun, 22},
    // 86: the tests 44, the cooldown's count 16 (subq.b to d16(An)) and the step timer's count 26 (subq.b to d16(An),
    // bcc).
    {"area4_boss_24582_gun", "cooling, its step waiting", area4s::start,
     [] {
       scene::set_byte(20, 30, 2);
       sb(32, 3);
     },
     area4s::gun, 86},
    // 13,532: the step's tests and stores 278 (the positions for the aim by four move.w d16(An),Dn 12, the reload and
    // cmpi.b to d16(An)) with its timer 26, the aim 346 and the turn 164, the fire-zone test 158, the fan 942 (the
    // muzzle, the rank, 16 x (two moveq 4, two move 4, jsr 20, addq 4, dbra 10) - 10 + 14) with 16 bullets 11,232
    // (spawn_enemy_bullet's row: 432 at the first free slot, 36 more for each slot taken before it: 16 x 432 + (0 + 1 +
    // ... + 15) x 36), the rank back 16 and the sound 306.
    {"area4_boss_24582_gun", "aimed: the fan", area4s::start, [] { area4s::gun_due(1); }, area4s::gun, 13468},
    // 102: the three tests 70 (tst.b, btst, tst.w) and the closed sprite 32 (move.w #, rts).
    {"area4_boss_24582_cannon", "closed while the second pool lasts", area4s::start, [] {}, area4s::cannon, 102},
    // closed + 38: the cooldown's test 22 and count 16.
    {"area4_boss_24582_cannon", "cooling", area4s::start,
     [] {
       area4s::cannon_due(5);
       scene::set_byte(4, 30, 3);
     },
     area4s::cannon, 140},
    // 952: the steps 318 (the tests, the timer and the count run out, the pause, the silent sound's test, the rank, the
    // shot, the firing sprite, the task) with the counts 52, the fire-zone tests 286, the shot 150 (its bullet held by
    // the fire-off timer), the rank back 16 and start_task 130.
    {"area4_boss_24582_cannon", "the last shot, silent, then the pause", area4s::start,
     [] {
       area4s::cannon_due(0);
       wr(fire_off_timer, u16{1});
     },
     area4s::cannon, 952},
    // 174: the mode timer's tests 48, entries 22 and 23's 52 (an even frame), the launcher's 74 (the companion there).
    {"area4_boss_launcher", "idle, an even frame", area4s::start, [] { wr(tracked_companion, u32{0x103000}); },
     area4s::launcher, 174},
    // 422: the mode timer at 0: its tests 48, its count 26 and the turn 56 (560 again, the mode bit by bchg to d16(An)
    // 20, the launcher's wait + 56 by addi.b to d16(An) 20); an odd frame: entries 22 and 23 step 132; the launcher's
    // tests 74 and its wait counting 86.
    {"area4_boss_launcher", "the mode turns, entries 22 and 23 step", area4s::start,
     [] {
       scene::set_byte(20, 28, 0xFF);
       scene::set_word(6, 16, 0);
       wr(frame_count, u16{1});
     },
     area4s::launcher, 422},
    // 2,522: the tests 174, the wait reaching 24 86, the launch 378 (the glow cleared, the zone and bomb tests, five
    // children's words 5 x 48, the flash) with the zone test 158, five starts 1,420 in start_child_task and the sound
    // 306.
    {"area4_boss_launcher", "the launch of five", area4s::start,
     [] {
       scene::set_byte(26, 20, 25);
       enemy_rom::place_ship(p1_ship, 0x3000, 0x3800);
     },
     area4s::launcher, 2522},
    // 432: the tests 174; the step: the wait 0 22, the divider 26 reloaded with the closing's test 38, the mode and
    // pool tests 48, the opening raised to 5 42, the closing started 32, the code from the table 50 (move.w
    // (a0,d0.w),d16(An) 22).
    {"area4_boss_launcher", "open: the closing starts", area4s::start, [] { scene::set_word(26, 18, 4); },
     area4s::launcher, 432},
    // open - 48: closing from 1: lowered to 0 26 and the glow started 48, for the mode and pool tests, the raise and
    // the closing's start 122.
    {"area4_boss_launcher", "closed: the glow starts", area4s::start,
     [] {
       scene::set_word(26, 18, 1);
       scene::set_byte(26, 21, 0xFF);
     },
     area4s::launcher, 384},
    // open - 10: the single mode's wait 16 and, the second pool spent, the wait, closing and glow 48, for the raise
    // and the closing's start 74.
    {"area4_boss_launcher", "the second pool spent, single mode", area4s::start,
     [] {
       sw(50, 0);
       scene::set_byte(6, 18, 0x02);
     },
     area4s::launcher, 422},
    // 74: the three tests (two tst.w, tst.b).
    {"area4_boss_overlays", "off while frozen", area4s::start, [] { wr(objects_frozen, u16{1}); }, area4s::overlays,
     74},
    // 804: the tests 74; the glow 192 (its test, its step wrapping to frame 7 by addq.b to d16(An), its sprite words by
    // move.w (a0,d0.w),Dn 14) with emit_sprite_words 196; the flash 184 (its test, its divider counting, its words by
    // move.w and add.w (a0,d0.w)) with its sprite queued 158.
    {"area4_boss_overlays", "the glow wraps to frame 7, the flash counts", area4s::start,
     [] {
       sw(46, 0x8000);
       sw(48, 0x8203);
     },
     area4s::overlays, 804},
    // the row above - 270: the glow's divider counting (26 less than the wrap); the flash at its end (22 more in its
    // step, no words nor sprite: 108 and 158 less).
    {"area4_boss_overlays", "the glow counts, the flash ends", area4s::start,
     [] {
       sw(46, 0x8100);
       sw(48, 0x8000);
     },
     area4s::overlays, 534},
    // 7,138: the set-up's steps 1,316 (the flags, 18 slot words cleared, 26 positions by move.l 20, move.l d16(An),Dn
    // 16 and 26 x (move.l 16, lea 8, dbra 10) - 10 + 14, the counts and pools) and the template and placement 5,822:
    // load_type_template 4,044 (moveq, move.w, lea, bsr 46; 39 records in load_part_sprites, 39 x (seven move.l 84, lea
    // 8, dbra 10) - 10 + 14, rts 16) and place_object 1,778 (jsr and rts 36; place_enemy 1,742: the placement word,
    // andi.w #$3FF,Dn and the override's test 46, the two stage tables' longs 2 x 44 by move.l d8(An,Xn) 18, the
    // record's offset word by move.w d8(An,Xn) 14 and lea d8(An,Xn) 12 with the add 30, two coordinates 2 x 34 with
    // cmpi.w #limit,Dn 8, the prefix's tests 44 with two cmpi.b #,Dn 8, the script and the y 112, the count's test 26,
    // 38 entries 38 x (lea 8, move.l 16, dbra 10) - 10 + 14, move.b #1,d16(An) 16 and rts 16).
    {"area4_boss_init", "the set-up", area4s::start_idle, [] {}, area4s::init, 7138},
    // ---- large_enemy_update_258d4
    // travelling + 382: entering as well: the motion script's jsr and tests 62 (btst to d16(An) 16) with the script 236
    // and its move 84 (move_by_heading 40 with andi.b #$3F,Dn 8, then speed 0: 44 in move_in_direction) (its hold
    // ends the entry).
    {"large_enemy_update_258d4", "the script holds: the entry ends", companion::start_entering,
     [] { wr(object_run_flags, slot(), static_cast<u8>(rd(object_run_flags, slot()) | object_motion_holding)); },
     companion::update, 4392},
    // 4,010: the frame's tests 226 (the pairs' times by cmpi.w to d16(An) 16, btst to d16(An) 16), the time limit 26;
    // the travel toward waypoint 0 354 here (the tests, the target from the waypoint table by move.w (a0,d0.w),Dn 14,
    // the positions by move.w d16(An),Dn 12, the move, the window) with the aim 244 and the move 174 (move_by_heading
    // 40 with andi.b #$3F,Dn 8; move_in_direction 134 with add_velocity's two add.w Dn,d16(An) 16); the sway 112 (its
    // half bit by btst #n,Dn 10); 12 entries placed 832; the view test 108; the core's rest colours 94 and its wrecks'
    // tests 52 (cmpi.w #$08B8,d16(An) 16); the side parts' tests 284; the warning's 104; the gun's 74; the drawing's
    // tests 148 with five entries queued 1,030 (28 here and 178 in queue_draw_entry_b each); the arms' tests 148.
    {"large_enemy_update_258d4", "travelling", companion::start, [] { wr(objects_frozen, u16{0}); },
     companion::update, 4010},
    // travelling + 1,314: waypoint 4 reached: the hold set and the index back to 0 58 (bset to d16(An) 20) with a
    // shorter aim (180 less) and move (16 more); holding, both arms wind up from their start: their tests 96, the
    // wind-up 384 (four move.w d16(An),d16(An) 20 from the record, subi.w #$300,d16(An) 20) with two sounds 612, the
    // records 284 (record_due: subq.b to d16(An), and the due record's frames by move.w (a0,d0.w),d16(An) 22) and the
    // draws' tests 44.
    {"large_enemy_update_258d4", "the last waypoint reached: holding, back to the first", companion::start,
     [] {
       wr(objects_frozen, u16{0});
       scene::set_word(1, 22, 4);
       wr(body_y, body(), u16{0x1C00 - 0x0A00});
     },
     companion::update, 5324},
    // travelling - 10: frozen: no time limit (26) and 90 less in the move (84: move_in_direction stops at its frozen
    // test), 116 less; the pair at 3400 32 (lea, moveq, jsr) with push_pair 74.
    {"large_enemy_update_258d4", "frozen, the pair at 3400", companion::start, [] { sw(26, 3400); },
     companion::update, 4000},
    // travelling + 132: frozen (116 less); the pairs at 3380 64 with push_pair 2 x 92.
    {"large_enemy_update_258d4", "the pairs at 3380", companion::start, [] { sw(26, 3380); }, companion::update, 4142},
    // ---- the core and its stages
    // travelling + 482: entering, not travelling: the travel's 228 here, its aim 244 and its move 174 left out for the
    // motion script's jsr and tests 46, the script 236 and its move 84 (280 less); the core hit: its hit path 138
    // (andi.b and cmpi.b to d16(An), two eori.b to d16(An) 20, move.b d16(An),d16(An) 20) with award_hit 608; side part
    // 2's wreck takes the colour 16.
    {"large_enemy_update_258d4", "a hit on the entering core, a wreck beside it", companion::start_entering,
     [] {
       hit(0, 0x0800);
       wr(body_sprite_code, entry(2), u16{0x08B8});
     },
     companion::update, 4492},
    // travelling + 746: frozen (116 less: the time limit, the move); a hit on the core in the warning colour: its hit
    // path 170 with award_hit 608, the wrecks' colours taken twice 84 more (entry 3 a wreck).
    {"large_enemy_update_258d4", "a hit on the warning colour", companion::start,
     [] {
       hit(0, 0x0800);
       wr(body_attributes_high, entry(1), u8{0x35});
       wr(body_sprite_code, entry(3), u16{0x08B8});
     },
     companion::update, 4756},
    // travelling + 3,466: frozen (116 less); the health run out with the reserve standing: the hit 144 with award_hit
    // 608; the second stage 128 (the cap's pair and wreck, the reserve taken) with push_pair 74, the sound 306 and four
    // blast objects 2,232; the reserve spent, the gun's step runs 90 (its cmpi.w to d16(An) 16).
    {"large_enemy_update_258d4", "the second stage", companion::start, [] { hit(0, 0xFFF0); }, companion::update, 7476},
    // travelling + 10,852: frozen (116 less); the kill: the hit 144 with award_hit 608 and the kill 488; the defeat 216
    // with its fan 1,644 here (its set-up with the positions by four move.w d16(An),Dn 12, and 16 x (the pattern's
    // test, the direction with andi.w #63,Dn 8, jsr 20, addi.w #,Dn 8, dbra 10) - 10 + 14), the aim 354 and 16 bullets'
    // zone tests 1,376 (held while frozen), its sound 306 and seven blast objects 4,316; the core and both side parts
    // stopped and blasting 2,028 in their scripts (start_blast_script's andi.b #$9F,(a0) 16, bset #0,(a0) 16, the
    // health by move.w d8(An,Xn),d16(An) 22, the script by move.l d8(An,Xn) 18, move.w #1,d16(An) 16 and clr.w d16(An)
    // 16 of the code; run_body_script's btst #0,(a0) 12) with three sprites 564; the side parts', gun's and draw's
    // tests 66 less, the hold released 20; the core and its parts not queued (1,030).
    {"large_enemy_update_258d4", "the defeat", companion::start,
     [] {
       scene::set_word(12, 20, 0);
       hit(0, 0xFFF0);
     },
     companion::update, 14862},
    // 4,928: the frame's tests 188 (frozen), the core's blast at its end 106 in run_body_script (its btst #0,(a0) 12),
    // damage_all_bodies 4,140 (lea, moveq and move.w 24, 100 x (btst #5,(a0) 12, beq 10, lea 8), 99 x dbra 10 and 14,
    // rts 16, and three hittable entries 3 x 32: ori.b #$18,(a0) 16, sub.w Dn,d16(An) 16), and the end 40 with
    // end_object 454.
    {"large_enemy_update_258d4", "the core's blast ends", companion::start,
     [] {
       set_flags(0, body_script_running);
       hide(0);
       wr(body_attributes, body(), u16{0});
     },
     companion::update, 4928},
    // ---- the side parts
    // travelling + 1,196: entering, not travelling (280 less); both side parts hit: 276 more here (part 2's warning
    // colour reset, both held at 0x0FFF while entering: andi.b, cmpi.b and eori.b to d16(An), tst.b) with award_hit 2 x
    // 600.
    {"large_enemy_update_258d4", "side hits while entering: one on the warning colour, one held",
     companion::start_entering,
     [] {
       hit(2, 0x0050);
       wr(body_attributes_high, entry(2), u8{0x35});
       hit(3, 0xFFFF);
     },
     companion::update, 5206},
    // travelling + 33,608: frozen (116 less); side part 3 shot down: its hit 114 more with award_hit 608 and the kill
    // 488; the hold released 20; the destruction 422 (the arm and extras off by eight bclr to d16(An) 20, five debris
    // calls 5 x (jsr 20 + dbra 10) - 10 + 14, the wreck) with five debris bursts 29,840 (their 25 random_byte calls
    // each reading the table byte by move.b d8(An,Xn),Dn 14) and four blast objects 2,232.
    {"large_enemy_update_258d4", "a side part shot down while travelling", companion::start,
     [] { hit(3, 0xFFFF); }, companion::update, 37618},
    // travelling - 158: frozen (116 less); side part 2's blast at its end 106 in run_body_script (its btst #0,(a0) 12)
    // and part 3 done: 148 less in their tests.
    {"large_enemy_update_258d4", "the side parts' blasts, one ends; the other done", companion::start,
     [] {
       set_flags(2, body_script_running);
       wr(body_attributes, entry(2), u16{0});
       scene::set_byte(3, 29, 0xFF);
     },
     companion::update, 3852},
    // ---- the gun
    // travelling + 888: holding and frozen: no travel (228 here, 244 in the aim, 174 in the move) nor time limit (26);
    // the second stage: its warning's five colours 80 and the gun's pause counting 60 (subq.w to d16(An) 16); the arms
    // wind up from their start 1,420 (their tests 96, the wind-up 384, two sounds 612, the records 284, the draws'
    // tests 44).
    {"large_enemy_update_258d4", "the gun's pause", companion::start_holding,
     [] {
       companion::second_stage();
       scene::set_word(12, 16, 3);
     },
     companion::update, 4898},
    // the gun's pause + 942: the gun out, its timer run out: its steps 122 more and the shot 286 (the offsets by addi.w
    // and subi.w to d16(An) 20, the positions by move.w d16(An),Dn 12, the kind by the pattern, the rank) with the
    // target picks 188, the aim 244, its bullet held while frozen 86 and the rank back 16.
    {"large_enemy_update_258d4", "the gun's shot", companion::start_holding,
     [] {
       companion::second_stage();
       scene::set_word(12, 18, 0x600);
     },
     companion::update, 5840},
    // travelling + 238: frozen (116 less); the second stage's warning 80; the gun's cycle at 224 while travelling 274
    // (the pause, the pattern, a burst of 32: clr.w, addq.w and btst to d16(An)).
    {"large_enemy_update_258d4", "the gun's cycle: a burst while travelling", companion::start,
     [] {
       companion::second_stage();
       scene::set_word(12, 18, 0x600);
       scene::set_word(11, 16, 223);
     },
     companion::update, 4248},
    // the gun's pause + 220: the gun out, its cycle at 224 while holding with no burst left: its tests and stores 220
    // more.
    {"large_enemy_update_258d4", "the gun's cycle, holding, no burst left", companion::start_holding,
     [] {
       companion::second_stage();
       scene::set_word(12, 18, 0x600);
       scene::set_word(11, 16, 223);
     },
     companion::update, 5118},
    // travelling + 486: holding and frozen (672 less, as the gun's pause row); both sides down: their tests 92 less,
    // the hold released 20; the gun's cycle 302 and its shot of pattern 3 330 with the target picks 188, the aim 244,
    // the random rank 64, the bullet held 86 and the rank back 16.
    {"large_enemy_update_258d4", "both sides down: pattern 3's random rank", companion::start_holding,
     [] {
       companion::both_down();
       scene::set_word(12, 18, 0x600);
       scene::set_word(11, 16, 223);
       scene::set_word(11, 18, 2);
     },
     companion::update, 4496},
    // ---- the arms
    // the gun's pause - 422: not the second stage: no warning (80) nor gun step (60); the arms near their wind-up's
    // end: arm 4's 32nd record starts its extension (one sound, 306 less than the two first ones; the wind-up 66 and
    // the records 116 less, arm 5's timer running); arm 4 drawn 28 with 178 queued.
    {"large_enemy_update_258d4", "the arms' last wind-up records", companion::start_holding,
     [] {
       for (const u32 k : {4u, 5u}) {
         scene::set_byte(k, 26, 31);
         scene::set_byte(k, 27, 0);
         scene::set_word(k, 4, 0x0901);
       }
       scene::set_byte(5, 27, 3);
     },
     companion::update, 4476},
    // the gun's pause + 156: not the second stage (140 less); both arms extended: their steps 920 (the reach and extra
    // records of both: moves from the record by move.w d16(An),d16(An) 20, the step's index in a register) with
    // record_due 284 and the draws' tests 132, for the wind-up's 384 and sounds 612; the arms' tests 44 less.
    {"large_enemy_update_258d4", "the arms extended: the records due", companion::start_holding,
     [] {
       sb(25, 0x03);
       scene::set_byte(8, 28, 9);
       scene::set_word(4, 4, 0x0A00);
       scene::set_word(8, 4, 0x0B00);
       scene::set_word(6, 4, 0x0C00);
     },
     companion::update, 5054},
    // the records due - 1,040: arm 4's 89th reach ends its extension 100 (move.b d16(An),d16(An) 20, the offsets by
    // move.l #,d16(An)); the other records' timers running: 678 less in extended, 374 in record_due, 88 in the draws'
    // tests.
    {"large_enemy_update_258d4", "the arms extended: the last record, the timers running", companion::start_holding,
     [] {
       sb(25, 0x03);
       scene::set_byte(8, 26, 88);
       scene::set_byte(11, 29, 4);
       scene::set_byte(5, 29, 4);
     },
     companion::update, 4014},
    // travelling - 544: holding and frozen (672 less); side part 3 down (46 less); arm 4's rest ends 106 with the hold
    // released 20 (the other part down); the arms' tests 48 more.
    {"large_enemy_update_258d4", "the arms resting, one lets the core go", companion::start_holding,
     [] {
       scene::set_byte(4, 30, 1);
       scene::set_byte(5, 30, 4);
       companion::side_down(3);
     },
     companion::update, 3466},
    // 2,986: the set-up's steps 700 (the slot's clear by lea 8 and 9 x clr.l (a0)+ 20, the tracked body, 12 positions
    // by move.l 20, move.l d16(An),Dn 16 and 12 x (move.l 16, lea 8, dbra 10) - 10 + 14, the timer) and the template
    // and placement 2,286 (place_enemy with the index by andi.w #$3FF,Dn 8, the stage's two table longs by move.l
    // d8(An,Xn) 18, the record's offset by move.w d8(An,Xn),Dn 14 and lea d8(An,Xn) 12, two coordinates' cmpi.w
    // #limit,Dn 8, the prefix's cmpi.b #$83 and #$82 8 each, move.b #1,d16(An) 16).
    {"large_enemy_init_25862", "the set-up", companion::start_entering, [] {}, companion::init, 2986},
    // ---- large_enemy_update_15ba2
    // 6,668: the frame's tests 118, the motion script 320 (its move by move_by_heading 40 with andi.b #$3F,Dn 8), the
    // view test 108, the hit test 78 (five or.b d16(An),Dn 12), ten colours 160, the stage tests 110, the overlays 230
    // (the positions by move.l d16(An),Dn 16, the codes by move.w (a0,d0.w),Dn 14), the hatches' tests 64, nine entries
    // placed 456 (place_entries_by_offsets: two move.w d16(An),Dn 24, 9 x (two move.w, two addi.w #,Dn 8, two move.w
    // Dn,d16(An) 12) 48), the turrets 2,408 (their target picks 238, their steps 400 with the cooldowns' subq.b to
    // d16(An) 16, three aims 1,278, three turns 492), the drawing's tests 292 with 12 entries queued 2,136 (178 each),
    // the blasts' and pods' tests 188.
    {"large_enemy_update_15ba2", "the first stage, the hatches resting", e15ba2::start, [] {}, e15ba2::update, 6668},
    // the first stage + 172: the hatch delay out: the timer and index run out 52 in count_was_zero, the step 120 (the
    // index 9 again, the delay reloaded, the codes by move.w (a0,d0.w),Dn 14, the launch test).
    {"large_enemy_update_15ba2", "the hatches' last step: the delay reloaded", e15ba2::start,
     [] {
       scene::set_byte(0, 30, 0);
       sw(28, 0);
     },
     e15ba2::update, 6840},
    // the first stage + 2,890: the hatches' step at index 5 136 (with its counts) launches side B's pod: launch_pod
    // 142, its two entries 678 (alloc_body_run's claim of each by move.w #$8000,(a0) 12), their template 262, the
    // set-up 270 (the owner's position by move.l d16(An),Dn 16 and move.w d16(An),Dn 12) with random 64 and the sound
    // 306; the new pod runs at once 676 and both its entries are queued 356.
    {"large_enemy_update_15ba2", "a pod launched from side B", e15ba2::start,
     [] {
       scene::set_byte(0, 30, 0);
       sw(28, 6);
     },
     e15ba2::update, 9558},
    // the first stage + 5,518: 200 frames on, the turrets aimed: each fires at its burst's end, 314 more in turret (the
    // cooldowns, the shots reloaded, the shots by move.l d16(An),Dn 16) with their counts 78 and three bullets 5,196
    // (spawn_enemy_bullet 432 as its row derives it, with the slots taken before; the parts' shifts by move.l
    // d8(An,Xn),Dn 18); the motion script 70 less (the kept velocity 72: two move.w d16(An),Dn 24, add_velocity's two
    // add.w Dn,d16(An) 32, rts 16; for the first frame's 142 with move_by_heading).
    {"large_enemy_update_15ba2", "the turrets' bursts end", e15ba2::start,
     [] {
       e15ba2::turrets_aligned();
       for (const u32 k : {5u, 6u, 7u}) {
         scene::set_byte(k, 30, 0);
         scene::set_word(k, 16, 0);
       }
     },
     e15ba2::update, 12186},
    // the first stage + 4,802: the first health run out: the hit 380 (its steps: five andi.b and an eori.b to d16(An)
    // 20; the sensors' losses 208, the stage test) with award_hit 608 and the change's points 524; the change 130 (its
    // counts with count_was_zero 26, the blast sound 28) with its sound 306; the turrets blown 4,004 (stop_and_blast 2
    // x 30: clr.w d16(An) 16, moveq, bra; start_blast_script 3 x 168 as its row derives it; their blasts' scripts 3 x
    // 660 and, in run_turret_blasts, 3 x 468 with three sprites, each with btst #0,(a0) 12; 56 here) and 84 more in
    // run_turret_blasts; three effects 1,602 (fill_effect_entry 394 each: the template long by move.l d8(An,Xn),An 18,
    // ori.w #$8000,Dn 8, sub.w Dn,d16(An) 16 and andi.w #3,Dn 8); the turrets' steps, aims, turns and draws gone
    // (2,836).
    {"large_enemy_update_15ba2", "the stage change", e15ba2::start, [] { hit(2, 0x6000); }, e15ba2::update, 11470},
    // the first stage - 1,648: the second stage: no turrets (2,836 as above, three entries fewer queued among them);
    // the burst's last shot 238 (the count with count_was_zero 26, the burst of 32 again, the sweep wrapping) with the
    // target pick 86, the aim 432 and its bullet 432 (spawn_enemy_bullet's row).
    {"large_enemy_update_15ba2", "the burst's last shot, the sweep wraps", e15ba2::start,
     [] {
       e15ba2::second_stage();
       sw(48, 0x0004);
       sw(50, 1);
       sw(46, 0x0F80);
     },
     e15ba2::update, 5020},
    // 36,918: the frame's tests 102, the motion script 320 and the view test 108; the hit 458 (five or.b d16(An),Dn 12,
    // five andi.b and an eori.b to d16(An) 20, the sensors' losses 208) with award_hit 608, the kill's points 524 and
    // the blow-up's sound 334; the hull's five entries 80 (their colours) with burst_and_blast 30,140 (its jsr, clr.w
    // d16(An), moveq and jsr 5 x 60; five debris bursts 29,840, each with five random_byte calls reading the table byte
    // by move.b d8(An,Xn),Dn 14), start_blast_script 840 (5 x 168) and five blasts 3,300 in their scripts (btst
    // #0,(a0) 12) with their sprites queued; the pod let go 104 (move.l d16(An),Dn 16).
    {"large_enemy_update_15ba2", "the kill, a pod out", e15ba2::start,
     [] {
       e15ba2::second_stage();
       hit(2, 0x6000);
       sw(32, 0x8000);
       ram_write32(slot() + 34, e15ba2::pod);
     },
     e15ba2::update, 36918},
    // 2,044: the time limit's and the blast's tests 52; the hull's five blasts and turret 5's 1,442 (run_blast_scripts
    // and their scripts: the running ones' btst #0,(a0) 12; the four idle entries put to rest, 80 each with clr.w
    // d16(An) 16, andi.b #$E7,(a0) 16, move.w #$7FFF,d16(An) 16, bset #0,(a0) 16 and rts); the rest test 22; the
    // turrets' blast tests 172; two sprites queued 356.
    {"large_enemy_update_15ba2", "blasting, a turret's blast with it", e15ba2::start,
     [] {
       set_flags(0, body_script_running);
       set_flags(5, body_script_running);
     },
     e15ba2::update, 2044},
    // the first stage + 1,410: two pods out: the pods' steps 156 more (move.l d16(An),Dn 16); pod A launching 618 (its
    // update, view test, path record and flash) with its entries queued 356; pod B leaving the view 236, both its
    // entries freed 44.
    {"large_enemy_update_15ba2", "a pod run, one finished", e15ba2::start_pod,
     [] {
       sw(32, 0x8000);
       ram_write32(slot() + 34, e15ba2::pod);
       sw(38, 0x8001);
       ram_write32(slot() + 40, e15ba2::pod + 64);
       wr(body_flags, e15ba2::pod + 64, u16{0x8000});
       wr(body_y, e15ba2::pod + 64, u16{0x7000});
     },
     e15ba2::update, 8078},
    // 2,620: the set-up's steps 1,228 (the count, three turrets' and four parts' words, the slot's fields) and the
    // parts and placement 1,392 (the parts 568; place_enemy 824 with andi.w #$3FF,Dn 8, the record's offset by move.w
    // d8(An,Xn),Dn 14 and lea d8(An,Xn), two cmpi.w #limit,Dn 8 in decode_coordinate, the prefix's cmpi.b #$83 and
    // #$82 8, stage_long's two move.l d8(An,Xn),Dn 18 and move.b #1,d16(An) 16).
    {"large_enemy_init_159ca", "the set-up", e15ba2::start, [] {}, e15ba2::init, 2620},
    // ---- the pods
    // 882: the set-up 250 (the counts, the place by the owner: move.l d16(An),Dn 16 and move.w d16(An),Dn 12; the
    // random rise, the sound's test) with the two entries' template 262, random_byte_3daa 64 and the sound 306.
    {"large_enemy_15ba2_pod_init_16346", "side A", e15ba2::start_pod, [] {}, e15ba2::pod_init_a, 882},
    // 634: the update's steps 310 (the scroll by move.w abs.l,Dn and two add.w Dn,d16(An) 16, the view, the colour, the
    // rise's move and code with its cmpi.w to d16(An) 16) with the view test 100, the flash tail 46 (no steps left) and
    // the pod queued 178.
    {"large_enemy_15ba2_pod_update", "the rise, its flash done", e15ba2::start_rising, [] {}, e15ba2::pod_update, 634},
    // 2,604: the update's steps 246 (the scroll, the view, the hit, the kill test) with the view test 100; the hit and
    // the kill 1,324 (the bits and colour by andi.b and eori.b to d16(An) 20, award_hit, 0x390 points, their sounds);
    // the blast 934 in stop_and_blast and its script with the pod's sprite (start_blast_script 168 as its row derives
    // it, the script's btst #0,(a0) 12).
    {"large_enemy_15ba2_pod_update", "shot down", e15ba2::start_rising,
     [] {
       wr(body_flags_high, e15ba2::pod, static_cast<u8>(rd(body_flags_high, e15ba2::pod) | 0x10));
       wr(body_health, e15ba2::pod, u16{0xFF00});
     },
     e15ba2::pod_update, 2604},
    // 552: the blast test and its jsr 58 with the script 316 (its btst #0,(a0) 12) and the pod queued 178.
    {"large_enemy_15ba2_pod_update", "blasting", e15ba2::start_rising,
     [] { wr(body_flags, e15ba2::pod, u16{0x8100}); }, e15ba2::pod_update, 552},
    // 786: the update's steps 224 with the view test 100; after the rise, the burst's frame 248 (the counter by addi.w
    // and cmpi.w to d16(An), the colour, code, size and offsets by move.w (a0,d0.w),Dn 14, the frame's end at 8) and
    // the dead health 16; the pod drawn 20 and queued 178.
    {"large_enemy_15ba2_pod_update", "the burst's last frame", e15ba2::start_after_rise, [] { e15ba2::phase(0, 7); },
     e15ba2::pod_update, 786},
    // the burst's last frame - 12: a loop step instead: its tests, the frame back to 0, the delay and the code (236 for
    // 248).
    {"large_enemy_15ba2_pod_update", "the loop's step", e15ba2::start_after_rise, [] { e15ba2::phase(1, 4); },
     e15ba2::pod_update, 774},
    // the burst's last frame + 14: the life over with the loop's frame at 4: the end starts (262 for 248).
    {"large_enemy_15ba2_pod_update", "the life over: the end starts", e15ba2::start_after_rise,
     [] {
       e15ba2::phase(1, 4);
       ram_write16(e15ba2::pod + 32 + 16, 0x6300);
     },
     e15ba2::pod_update, 800},
    // the burst's last frame + 24: the life over, the loop's frame at 3: the loop goes on (272 for 248).
    {"large_enemy_15ba2_pod_update", "the life over, the loop's frame not yet 4", e15ba2::start_after_rise,
     [] {
       e15ba2::phase(1, 3);
       ram_write16(e15ba2::pod + 32 + 16, 0x6300);
     },
     e15ba2::pod_update, 810},
    // the life over, the loop's frame not yet 4, at its first count: the counter reaches 0x6400 exactly, and the
    // life's end is tested as above.
    {"large_enemy_15ba2_pod_update", "the life just over, the loop's frame not yet 4", e15ba2::start_after_rise,
     [] {
       e15ba2::phase(1, 3);
       ram_write16(e15ba2::pod + 32 + 16, 0x6280);
     },
     e15ba2::pod_update, 810},
    // the burst's last frame - 210: the end's 8th frame clears the attributes (236 for 248), no draw (198).
    {"large_enemy_15ba2_pod_update", "the end's last frame", e15ba2::start_after_rise,
     [] {
       e15ba2::phase(2, 7);
       ram_write16(e15ba2::pod + 32 + 16, 0x6300);
     },
     e15ba2::pod_update, 576},
    // ---- large_enemy_update_2075e
    // 2,310: the frame's tests 238 (the scroll step by add.w Dn,d16(An) 16, the view test's call, four emits' calls);
    // the view test 108; five entries on the second scroll 420 (lea and jsr 28, follow_second_scroll 56: move.w
    // abs.l,Dn 16, andi.w #$FFC0,Dn 8, sub.w Dn,d16(An) 16, rts 16); the core's rest colours 162 (with
    // blink_low_health 26: cmpi.w #,d16(An) 16, bcc);
    // the parts' standing tests 154 and their rest colours 90 (move.b d16(An),Dn 12, andi.b #,Dn 8); the animations 408
    // (entry 3's test, the gun's and fan's counters by subq.b and cmpi.w to d16(An) 16, their codes by move.w
    // (a0,d0.w),Dn 14); three entries emitted 552 (184 each) and one queued 178.
    {"large_enemy_update_2075e", "standing, frame 1", e2075e::start, [] { wr(frame_count, u16{1}); },
     e2075e::update, 2310},
    // standing + 2,538: frame 0: entry 3 steps 122 (with count_was_zero 26); the gun at 6: the twin gun's pair 136
    // here, its origins 136 (move.l d16(An),d16(An) 28 and two addi.w to d16(An) 20), the target pick 224, two aims 562
    // (the positions by move.w d16(An),Dn 12), two shots 88 (move.l d16(An),Dn 16) with two bullets 1,280 (622 and 658
    // in spawn_enemy_bullet_in_zone, one slot more taken for the second); the
    // counters' steps 64 less, the fan's frame 18 waiting 3 (16 more), the gun's code 16; entry 1's standing test 22.
    {"large_enemy_update_2075e", "the animations step, the twin gun's pair, the fan's frame 18 waits", e2075e::start,
     [] {
       sw(30, 20);
       sw(32, 8);
     },
     e2075e::update, 4848},
    // standing + 7,238: frame 0: entry 3 steps 122; the twin gun's pair 136 and the fan from muzzle A 286 (fire_fan 56,
    // fan_from 230 with five passes 5 x (add.w 4, subq to abs.l 20, dbra 10) - 10 + 14), three origins 204 (3 x 68),
    // their target picks 346 and aims 872, seven shots 308 with seven bullets 5,110 (622 and 36 more for each slot
    // taken before: 7 x 622 + 21 x 36) and the rank back 16; the counters' steps 162 less.
    {"large_enemy_update_2075e", "the fan from muzzle A, the twin gun's pair", e2075e::start,
     [] {
       sw(30, 12);
       sw(32, 6);
       sw(28, 1);
     },
     e2075e::update, 9548},
    // standing + 16,832: frame 0: entry 3 steps 96; the double fan: both muzzles, eight each from rank 15 down, 738
    // (fire_fan 26, fan_from 712 with two fans of 8 x (add.w 4, subq to abs.l 20, dbra 10) - 10 + 14) with two origins
    // 136, their target picks 244 and aims 620, 16 shots 704 with 16 bullets 14,272 (16 x 622 + 120 x 36) and the
    // ranks back 32; the counters
    // 32 less, entry 1's standing test 22.
    {"large_enemy_update_2075e", "a double fan", e2075e::start,
     [] {
       sw(30, 12);
       sb(25, 0x01);
     },
     e2075e::update, 19142},
    // 93,872: the frame's tests and the scroll steps 968 (its own 326: the scroll step, the view test's call, four
    // standing tests 22, four emits' lea and jsr, rts; the view test 108, five entries on the second scroll 5 x 84, the
    // core's rest colours 114 with blink_low_health 26); three parts shot down 1,328 (their steps 620: the hits by
    // andi.b and eori.b to d16(An) 20, the down mark, the wreck codes, sizes and offsets, entry 1's lift and entry 4's
    // y moved for its pickup by addi.w and subi.w to d16(An) 20; shot_down 3 x 22; the wreck flags 3 x 40; 15 debris
    // calls, three times 5 x (move 4, jsr 20, dbra 10) - 10 + 14) with their hits and kills 5,964 (award_hit 608, 496
    // and 496, award_kill_points 524, 1,464 and 1,374 as the chain goes on, three blast sounds 3 x 334), 15 debris
    // bursts 75,680 (spawn_debris_burst 4,964, 5,864, 6,764 and 7,664 while the pool takes pieces, then 11 x 4,584 with
    // it full; its five random_byte calls read the table byte by move.b d8(An,Xn),Dn 14), 12 blast objects 8,386
    // (2,172, 2,818 and 3,396 in spawn_blast_objects) and entry 4's pickup 338 (drop_pickup); the animations 472
    // (entry 3's 152, the gun's 140, the twin gun's test 22, the fan's 158); four entries emitted 736.
    {"large_enemy_update_2075e", "the parts shot down", e2075e::start,
     [] {
       for (const u32 k : {0u, 1u, 4u}) hit(k, 0xFFFF);
     },
     e2075e::update, 93872},
    // 132,824: the core shot down takes the parts with it: the frame's tests and the scroll steps 854 (as in the parts
    // shot down, less the core's rest colours); the core's death 840 (its steps 316: the hit test, andi.b and two
    // eori.b to d16(An) 20, the down mark and the destroyed word, the hand-over to every part by three or.b Dn,d16(An)
    // 16 and move.w #$FFFF,d16(An) 16, the colour, the wreck code; show_damage 78, shot_down 22, live_ship_hit_bits
    // 108, eight debris calls 8 x (move 4, jsr 20, dbra 10) - 10 + 14, the wreck flags 40); the parts shot down by the
    // hand-over 1,288 (their steps 580 with no pickup, shot_down 3 x 22, the wreck flags 3 x 40, 15 debris calls 522);
    // the hits 2,096 (award_hit 608 for the core, 3 x 496 for the parts), the core's points 524 and four blast sounds
    // 1,336 (the parts' points not paid); 23 debris bursts 112,352 (4,964, 5,864, 6,764 and 7,664, then 19 x 4,584
    // with the pool full) and 16 blast objects 12,326 (2,172, 2,818, 3,396 and 3,940); the animations 472; four
    // entries emitted 736.
    {"large_enemy_update_2075e", "the core shot down", e2075e::start, [] { hit(2, 0xFFFF); }, e2075e::update, 132824},
    // 390: the scroll steps and the view test's call 122 (add.w Dn,d16(An) 16), the view test 54 and end_object 214.
    {"large_enemy_update_2075e", "gone from the view", e2075e::start, [] { wr(body_x, body(), u16{0x7800}); },
     e2075e::update, 390},
    // 1,722: the set-up's steps 344 (the slot's clear by lea 8, moveq 4 and 9 x clr.l (a0)+ 20, the tracked body, four
    // entries' y less scroll_base by sub.w Dn,d16(An) 16, the timer) with the template and placement 1,162
    // (place_enemy 586, 30 more by its andi.w, cmpi and indexed forms as in large_enemy_init_159ca's row) and four
    // entries placed 216 (two move.w d16(An),Dn 24 and 4 x 48).
    {"large_enemy_init_206d2", "the set-up", e2075e::start, [] {}, e2075e::init, 1722},
    // ---- the set-up, the part objects and the flash
    // 5,004: the set-up's steps 546 (the flags, the loop test, the slot's clear by lea 8 and 9 x clr.l (a0)+ 20, the
    // links, the y by subi.w to d16(An) 20, the sway and counts, two palette copies' calls) with the template and
    // placement 3,102 (place_enemy 30 more by its andi.w, cmpi and indexed forms as in large_enemy_init_159ca's row),
    // 18 entries placed 1,228 and copy_palette_rows 2 x 64.
    {"area1_boss_init", "the first loop", area1::start_arriving, [] {}, area1::init, 5004},
    // the first loop + 16: the reserve at 0x7FFF (move.w #).
    {"area1_boss_init", "the second loop: the reserve at 0x7FFF", area1::start_arriving, [] { wr(loop, u16{1}); },
     area1::init, 5020},
    // 530: the placement's steps 252 with the template 278.
    {"area1_boss_part_init_20e52", "placed at gun 4", area1::start_part, [] {}, area1::part_init, 530},
    // 1,320: the four entries cleared 964 (32 x (clr.l (a0)+ 20 + dbra 10) - 10 + 14), the heading 20, four flags and
    // attributes 128, the every-frame mark 16, four places 160, the frame cleared 32.
    {"area1_boss_attachment_init", "the four entries", area1::start_flash, [] {}, area1::flash_init, 1320},
    // 1,306: the three positions 60, the record 106 (mulu #20, lea, two words), four entries' words 4 x 52, the count
    // and its tests 64, the core's link cleared 28, four entries queued 4 x 28 here and 4 x 178, the rts 16.
    {"area1_boss_attachment_update", "the 15th record releases the core", area1::start_flash,
     [] { scene::set_slot_word(22, 14); }, area1::flash_update, 1306},
    // the 15th record - 672: the 16th ends the flash: the jmp 12 and end_object 184, no link cleared (28), no queue
    // (112 and 712), no rts (16).
    {"area1_boss_attachment_update", "the end", area1::start_flash, [] { scene::set_slot_word(22, 15); },
     area1::flash_update, 634},
};

class Bosses1Cycles : public testing::TestWithParam<Row> {};

TEST_P(Bosses1Cycles, TheRoutineChargesItsCase) {
  const Row& r = GetParam();
  r.start();
  r.set_up();
  EXPECT_EQ(r.run(), r.cycles) << r.routine << ": " << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, Bosses1Cycles, testing::ValuesIn(rows), [](const testing::TestParamInfo<Row>& info) {
  return cycle_count::row_name(info.index, info.param.name);
});

}  // namespace bosses1_cycles_test
