// What the fifth block's update handlers, phase routines and shared steps
// charge, case by case, on the program fiber: a frame cut where its clock
// crosses the deadline shows a player any charge that is off. Each row pins
// one routine's case, as the cycles of the update less those of a twin run
// (the same scene set up again) that stands for what the case shares: the
// body-script interpreter alone on the entries it runs, the draw-list requests
// alone, or the same update in the neighbouring case; a phase routine or step
// called alone is pinned whole, less the services it asks measured alone. The
// pin is the sum of the instructions that the row's comment names.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies5/enemies5.h"
#include "game/enemies5/ground_steps.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "game/players/players.h"
#include "game/weapons/weapons.h"
#include "support/cycle_table.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace enemies5_cycles_test {

namespace scene = object_scene;
using enemy_rom::TemplateRecord;

constexpr u8 type = 0x43;
using Update = void (*)(u32, u32);

struct TypeScene {
  u32 init;
  u32 update;
  u32 records;
  std::vector<TemplateRecord> parts;
  Update handler;
};

void start(const TypeScene& t) {
  TestRom rom;
  scene::put_type(rom, type, t.init, t.update, t.records, t.parts);
  scene::start(rom, {});
  scene::begin(type);
}


// The blast scripts of the entries given started (a destruction's blast), and
// the attribute words of the entries listed as finished set to 0.
void blasts(const std::vector<u32>& running, const std::vector<u32>& finished) {
  on_fiber::run([&] {
    for (const u32 k : running) start_blast_script<version_us>(0, scene::entry(k), scene::slot());
  });
  for (const u32 k : finished) wr(body_attributes, scene::entry(k), u16{0});
}

// A blast frame of the type's update less, on a twin, the interpreter's frame
// on each entry that still runs (and the end of the object when none does).
u64 blast_frame(const TypeScene& t, const std::vector<u32>& running = {0}, const std::vector<u32>& finished = {}) {
  start(t);
  blasts(running, finished);
  EXPECT_NE(rd(body_flags, scene::body()) & body_script_running, 0);
  const u64 whole = scene::cycles(t.handler);
  start(t);
  blasts(running, finished);
  std::vector<u32> live;
  for (const u32 k : running)
    if (std::find(finished.begin(), finished.end(), k) == finished.end()) live.push_back(k);
  const u64 scripts = scene::cycles([&](u32 s, u32) {
    for (const u32 k : live) run_body_script<version_us>(s, scene::entry(k), object_lock_word(s));
    if (live.empty()) end_object(s);
  });
  return whole - scripts;
}

// ---- The types -------------------------------------------------------------------------------

constexpr u16 resting = 0xA080;  // in use, hittable, rests at its blast's end
TemplateRecord entry(u16 attribute = 0x3000) { return {.flags = resting, .attribute = attribute, .health = 0x1000}; }
std::vector<TemplateRecord> entries(u32 n) { return std::vector<TemplateRecord>(n, entry()); }

const TypeScene enemy_43240{0x431C8, 0x43240, 0x43208, entries(2), &enemy_update_43240<version_us>};
const TypeScene escort_pod{0x3CC0A, 0x3CC62, 0x3CC34, entries(1), &enemy_update_3cc62<version_us>};
const TypeScene homing_gunner{0x3FC26, 0x3FC74, 0x3FC58, entries(1), &enemy_update_3fc74<version_us>};
const TypeScene turning_part{0x3FD72, 0x3FDC8, 0x3FD90, entries(2), &enemy_update_3fdc8<version_us>};
constexpr Update turret_3ceb0 = &boss_turret_update_3ceb0<version_us>;
constexpr Update escort = &large_enemy_update_3bf68<version_us>;
constexpr Update covered = &enemy_update_3a39e<version_us>;
const TypeScene boss_turret{0x3CE40, 0x3CEB0, 0x3CE78, entries(2), &boss_turret_update_3ceb0<version_us>};
const TypeScene gun_ring{0x3C63E, 0x3C68E, 0x3C672, entries(1), &large_enemy_update_3c68e<version_us>};
const TypeScene orbiter{0x404F8, 0x40568, 0x40530, entries(2), &enemy_update_40568<version_us>};
const TypeScene spinner{0x3F906, 0x3F9B6, 0x3F99A, entries(1), &enemy_update_3f9b6<version_us>};
const TypeScene volley_hatch{0x3C7B0, 0x3C804, 0x3C7D6, entries(1), &large_enemy_update_3c804<version_us>};
const TypeScene aimed_hatch{0x3CA02, 0x3CA5A, 0x3CA3E, entries(1), &enemy_update_3ca5a<version_us>};
const TypeScene parts_7{0x42BAA, 0x42CC0, 0x42BFC, entries(7), &large_enemy_update_42cc0<version_us>};
const TypeScene static_object{0x3F812, 0x3F8D6, 0x3F84A, entries(5), nullptr};

// The static object's frame less its five draw-list requests made alone.
u64 static_frame() {
  start(static_object);
  const u64 whole = scene::cycles([](u32, u32 b) { static_object_update_3f8d6(b); });
  EXPECT_EQ(draw_fixture::list_b().size(), 5u);
  const u64 requests = scene::cycles([](u32, u32) {
    for (u32 k = 0; k < 5; k++) queue_draw_entry_b(scene::entry(k));
  });
  return whole - requests;
}

// The update's cycles on the scene that start sets up and `with` changes, less
// those on a twin that `without` changes instead.
u64 twin(const std::function<void()>& start, const std::function<void()>& with,
         const std::function<void()>& without, Update update) {
  return case_less_twin(start, with, without, [update] { return scene::cycles(update); });
}
const std::function<void()> as_set_up = [] {};
// The update's cycles on one scene less those on its twin, each set up anew.
u64 twin(const std::function<void()>& case_scene, const std::function<void()>& twin_scene, Update update) {
  return twin(as_set_up, case_scene, twin_scene, update);
}
constexpr u16 x0 = 0x3000, y0 = 0x1000;

// The ground types' shared steps on a scene's body: the wait counter at
// count, entry 0 at x. The wait less the services it asks (the fire zone, and
// with the range tests the stage's range) measured alone on a twin.
void ground_wait_at(u8 count, u16 x) {
  start(static_object);
  scene::set_byte(0, 30, count);
  scene::set_byte(0, 31, 40);
  wr(body_x, scene::body(), x);
}
u64 ground_wait(u8 count, u16 x, WaitTests tests) {
  ground_wait_at(count, x);
  const u64 whole = scene::cycles([tests](u32 s, u32 b) { wait_then_advance(s, b, tests); });
  if (count != 1) return whole;
  ground_wait_at(count, x);
  return whole - scene::cycles([tests](u32 s, u32 b) {
           FireZone zone = is_outside_fire_zone(b);
           if (!zone.flags.c && tests == WaitTests::stage_range) is_target_in_stage_range(s, b, zone.word);
         });
}
u64 flip(u32 count) {
  start(static_object);
  return scene::cycles([count](u32, u32 b) { flip_entries(b, count); });
}
// The leave test out of view, for a large type or not.
u64 leave_out_of_view(bool large) {
  start(static_object);
  wr(body_x, scene::body(), u16{0x7000});
  return scene::cycles([large](u32 s, u32 b) { follow_and_leave(s, b, large); });
}

// The chain exploder on its parent (entry 80 of pool A), chain index 2, its
// delay table {10, 0, 30}; in its first form with five frames of it left.
constexpr u32 chain_parent = body_pool_a + 80 * body_entry_size;
constexpr u32 chain_delays = 0x031200;
void chain_exploder() {
  TestRom rom;
  scene::put_type(rom, type, 0x3A744, 0x3A7C0, 0x3A788,
                  {{.flags = 0x8000, .attribute = 0x2900, .code = 0x0C90, .health = 0x0010, .speed = 0x08,
                    .bytes = {0, 5, 0, 0}},
                   {.flags = 0x8000, .attribute = 0x3000, .code = 0x0F6E, .timer = 40}});
  const u16 table[3] = {10, 0, 30};
  for (u32 i = 0; i < 3; i++) rom.put16(chain_delays + 2 * i, table[i]);
  scene::start(rom, {}, x0, 0x3800);
  for (const RamWord w : {large_enemy_count, escort_blowup_signal, loop}) wr(w, u16{0});
  wr(boss_flags, u8{0});
  wr(body_x, chain_parent, x0);
  wr(body_y, chain_parent, y0);
  const u32 p = chain_parent, d = chain_delays;
  scene::begin_spawned(type,
                       {u8(p >> 24), u8(p >> 16), u8(p >> 8), u8(p), 0, 0, 0, 0, 0, 0, 0x18, 40, u8(d >> 24),
                        u8(d >> 16), u8(d >> 8), u8(d), 0, 2, 0, 0},
                       0x40);
}

// A hatch type open and firing, its shot due this frame, the period word at p.
void hatch_firing(const TypeScene& t, u16 p) {
  start(t);
  scene::set_byte(0, 28, 0);
  scene::set_byte(0, 30, 1);
  scene::set_byte(0, 31, 1);
  scene::set_slot_word(26, p);
}

// The homing turret homing, its delay over, unfolded, at health h and life l.
void homing_turret(u16 h, u16 l, u16 frame = 0) {
  start(boss_turret);
  scene::set_slot_word(22, l);
  scene::set_slot_word(24, 1);
  scene::set_slot_word(28, 0);
  scene::set_byte(0, 28, 0);
  scene::set_hp(0, h);
  wr(frame_count, frame);
}

// A phase or step routine of a ground type called alone on the static
// object's slot and body, after `set` has put its words; the 0x42CC0 parts'
// delay word (ROM 0x43084) is 5.
constexpr u32 part_delays = 0x43084;
u64 alone(const std::function<void()>& set, const std::function<void(u32 slot, u32 body)>& routine) {
  TestRom rom;
  scene::put_type(rom, type, static_object.init, static_object.update, static_object.records, static_object.parts);
  rom.put16(part_delays, 5);
  scene::start(rom, {});
  scene::begin(type);
  set();
  return scene::cycles(routine);
}
// The slot's slide word (+24 for 0x42734, +28 for 0x43240), entry 2's code, the frame.
std::function<void()> slide_at(u32 offset, u16 s, u16 code, u16 frame = 0) {
  return [=] {
    scene::set_slot_word(offset, s);
    wr(body_sprite_code, scene::entry(2), code);
    wr(frame_count, frame);
  };
}
std::function<void()> fire_count_at(u16 count, u16 frame = 0) {
  return [=] {
    scene::set_slot_word(26, count);
    wr(frame_count, frame);
  };
}
// 0x42CC0's part word k (slot +30 on) and entry k + 1's code.
std::function<void()> part_at(u16 word, u16 code, u16 frame = 0) {
  return [=] {
    scene::set_slot_word(30, word);
    wr(body_sprite_code, scene::entry(1), code);
    wr(frame_count, frame);
  };
}
void part_step(void (*step)(u32, u32, u32, u32), u32 slot) {
  step(slot, rom_address<version_us>(part_delays), scene::entry(1), slot + 30);
}

// The spinning enemy past its spin, cruising, in the band, on an even frame
// (no shadow); a fold step left in its phase word keeps it from moving.
void spinner_cruising() {
  start(spinner);
  scene::set_slot_byte(32, 0);
  scene::set_slot_byte(33, 1);
  scene::set_slot_byte(34, 1);
  scene::set_slot_word(40, 1);
  wr(frame_count, u16{0});
}

// The escort pod waiting for its group's release, its cycle's wait at 100.
void pod_waiting() {
  start(escort_pod);
  for (const RamWord w : {late_boss_phase, late_boss_last_phase, escort_blowup_signal, escort_down_a, escort_down_b,
                          objects_frozen, boss_gun_open})
    wr(w, u16{0});
  scene::set_slot_word(22, 1);
  scene::set_word(0, 28, 100);
}
// The pod released, its cycle's wait at 100.
void pod_cycle() {
  pod_waiting();
  scene::set_slot_word(22, 0);
}

// The sliding escort with the sequence of its own test (records of action 3
// and 10 frames from record 20); the slide's words given (its far wait, index,
// outwards and step toggle), the slide moving when phase is not 0.
void sliding_escort(u16 phase, u16 wait, u16 index, u8 outwards, u8 toggle) {
  TestRom rom;
  const u32 past = scene::put_type(
      rom, type, 0x3BEDC, 0x3BF68, 0x3BF02,
      {{.flags = 0xA000, .attribute = 0x1000, .health = 0x2000, .bytes = {0, 0, 5, 0}},
       {.flags = 0x8000, .attribute = 0x1000, .code = 0x7F98, .scroll_step = 0x0303, .script = 0x00050014,
        .health = 4, .bytes = {0, 0, 16, 0}},
       {.flags = 0x8000, .attribute = 0x1000, .script = 0x01010000}});
  rom.put16(past, 0xFFFF);  // an empty damage list
  for (u32 r = 0; r < 6; r++) rom.put32(0x3C206 + 4 * r, 0x0303000A);
  scene::start(rom, {.x = x0, .y = y0}, x0 + 0x100, 0x3800);
  for (const RamWord w : {late_boss_last_phase, escort_blowup_signal, boss_gun_open, objects_frozen})
    wr(w, u16{0});
  scene::begin(type);
  wr(late_boss_phase, phase);
  const u32 slider = scene::entry(2);
  scene::set_word(2, 16, wait);
  scene::set_word(2, 18, index);
  wr(Field<u8>{20}, slider, outwards);
  wr(Field<u8>{21}, slider, u8{0});
  wr(Field<u8>{22}, slider, toggle);
  scene::set_slot_word(22, 1);  // the hull shown already
}
// The escort's gun running (the slide at home), its animation countdown at a.
void escort_gun(u8 a) {
  sliding_escort(0, 0, 0, 1, 0);
  scene::set_byte(1, 19, a);
}

// The covered gun placed low, its start delay over; with the cover gone (its
// blast running) the gun's steps run.
void covered_gun(bool uncovered, u16 y = 0x2000) {
  TestRom rom;
  scene::put_type(rom, type, 0x3A2F4, 0x3A39E, 0x3A338,
                  {{.flags = 0x8000, .attribute = 0x2500, .timer = 5, .health = 0x7000, .bytes = {0, 0, 9, 0}},
                   {.flags = 0x8000, .attribute = 0x3400, .health = 0x0400, .bytes = {1, 3, 16, 0}},
                   {.flags = 0x8000, .attribute = 0x2900, .health = 0x0100}});
  scene::start(rom, {.x = x0, .y = y}, x0 + 0x640, 0x3800);
  for (const RamWord w : {loop, bomb_flags, late_boss_phase, escort_blowup_signal}) wr(w, u16{0});
  wr(boss_flags, u8{0});
  scene::begin(type);
  scene::set_word(0, 16, 0);
  if (uncovered) scene::set_byte(2, 0, 0x81);
}
// The uncovered gun with its hold word and its shot countdown.
void covered_gun_steps(u16 hold, u8 countdown) {
  covered_gun(true);
  scene::set_word(1, 26, hold);
  scene::set_byte(1, 28, countdown);
}

// 0x3F9B6's nearest ship along x with the ships in play given, called alone.
u64 nearest_along_x(bool p1, bool p2) {
  start(spinner);
  wr(ship_flags, p1_ship, static_cast<u16>(p1 ? 0x8000 : 0));
  wr(ship_flags, p2_ship, static_cast<u16>(p2 ? 0x8000 : 0));
  return scene::cycles([](u32, u32 b) { enemy_3f9b6_nearest_ship(b, 0, p1_ship); });
}
// 0x3FDC8's picture by the direction, called alone.
u64 picture_by_direction(u8 direction) {
  start(turning_part);
  return scene::cycles(
      [direction](u32, u32 b) { enemy_3fdc8_pattern_from_direction(direction, rom_address<version_us>(0x3FED2), b); });
}

// The turret as a parent's spawn template starts it (colour 0x30, no travel,
// the side stream), its hatch shut and waiting for its step.
void turret() {
  TestRom rom;
  const u32 past = scene::put_type(
      rom, type, 0x3FF44, 0x4000C, 0x3FFA6,
      {{.flags = 0xA000, .code = 0x7000, .health = 3000, .speed = 0x20, .bytes = {0, 5, 0, 0}},
       {.flags = 0x8080, .code = 0x7357, .timer = 3},
       {.flags = 0x8080, .code = 0x735B, .timer = 3}});
  rom.put16(past, 0xFFFF);  // an empty damage list
  scene::start(rom, {}, 0x2400, 0x3800);
  for (const RamWord w : {late_boss_last_phase, escort_blowup_signal, boss_gun_open, boss_turret_count, loop,
                          objects_frozen})
    wr(w, u16{0});
  scene::begin_spawned(type, {0x30, 0x2F, 0, 0, 0x18, 0x00, 0, 0}, 0x40);
}
// The hatch's words: its step timer, closing, wait, shot timer, volleys left, firing.
void hatch_words(u16 step, u16 closing, u16 wait, u16 shot, u16 volleys, u16 firing) {
  const u16 words[] = {step, closing, wait, shot, volleys, firing};
  for (u32 i = 0; i < 6; i++) scene::set_word(2, 16 + 2 * i, words[i]);
}
// Bit 8 of the hatch's flags: its programme has begun.
void programme_begun() {
  wr(body_flags, scene::entry(2), static_cast<u16>(rd(body_flags, scene::entry(2)) | body_script_running));
}
u32 turret_blast_frame() {
  turret();
  blasts({0, 1, 2}, {});
  const u64 whole = scene::cycles(&boss_turret_update_4000c<version_us>);
  turret();
  blasts({0, 1, 2}, {});
  return static_cast<u32>(whole - scene::cycles([](u32 s, u32) {
                            for (const u32 k : {2u, 1u, 0u})
                              run_body_script<version_us>(s, scene::entry(k), object_lock_word(s));
                          }));
}

// The homing enemy launched at (x0, y0), the ship far below; its picture
// timer at t, its code c.
void homing(u8 t, u16 c) {
  TestRom rom;
  scene::put_type(rom, type, 0x407D6, 0x4084C, 0x40830,
                  {{.flags = 0xA000, .attribute = 0x3600, .code = 0x5A5A, .health = 3000, .bytes = {3, 0, 0, 0}}});
  enemy_rom::put_bytes(rom, 0x3C99, {0});
  scene::start(rom, {}, x0, 0x3800);
  scene::begin_spawned(type, {u8{x0 >> 8}, u8{x0 & 0xFF}, u8{y0 >> 8}, u8{y0 & 0xFF}, 0, 0, 0, 0});
  scene::set_byte(0, 28, t);
  wr(body_sprite_code, scene::body(), c);
}
void homing_blast(u8 t) {
  homing(t, 0x5A7E);
  wr(body_flags, scene::body(), static_cast<u16>(rd(body_flags, scene::body()) | body_script_running));
}

// The missile launched at (x0, y0) with three dive frames, its flip timer at t.
void missile(u8 locked, u16 dive_frames, u8 t = 2) {
  TestRom rom;
  scene::put_type(rom, type, 0x4041C, 0x40452, 0x40436,
                  {{.flags = 0xA000, .attribute = 0x4000, .code = 0x5555, .health = 100, .bytes = {2, 0, 0, 3}}});
  scene::start(rom, {}, x0, 0x3800);
  scene::begin_spawned(type, {u8{x0 >> 8}, u8{x0 & 0xFF}, u8{y0 >> 8}, u8{y0 & 0xFF}});
  scene::set_byte(0, 28, t);
  scene::set_byte(0, 29, locked);
  scene::set_word(0, 30, dive_frames);
  scene::set_slot_word(22, 0x0200);
}

// ---- The table -------------------------------------------------------------------------------


// The blast test: btst #8 of the flags, bne taken, jmp to the interpreter.
constexpr Cost blast_test = cost::btst_d + cost::bcc_taken + cost::jmp_a;
// The blast test of the types with several entries (btst #0,(a0), bne taken);
// at each entry tst.w 2(a0) of its attribute word and beq, and for a live one
// moveq, lea and jsr to the interpreter; after them tst of the count and bne,
// and with none run, jmp to end_object.
u32 live_blasts(u32 entries, u32 live) {
  const Cost head = cost::btst_i + cost::bcc_taken;
  const Cost test = cost::tst_w_d + cost::bcc_taken;
  const Cost run = cost::moveq + cost::lea_d + cost::jsr_a;
  const Cost tail = cost::tst_w_r + cost::bcc_taken;
  return head.cycles + entries * test.cycles + live * run.cycles + tail.cycles + (live == 0 ? cost::jmp_a.cycles : 0);
}

constexpr Cost wait_count_down = cost::addq_w_d + cost::alu_w_rr + cost::bcc_taken;
constexpr Cost wait_held = cost::move_w_md + cost::jsr_a + cost::bcc_taken;
constexpr Cost wait_ends = cost::move_w_dd + cost::addq_w_d;
u32 flip_cycles(u32 n) {
  return n * (cost::alu_w_md + cost::lea_d).cycles + (n - 1) * cost::dbra_loop.cycles + cost::dbra_exit.cycles;
}

// The stepped phases' frame test (move.w frame_count, andi, bne); 0x42CC0's
// part delay (addq.b, moveq, move.w, cmp.w, bne).
constexpr Cost every_fourth = cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken;
constexpr Cost part_delay = cost::addq_w_d + cost::moveq + cost::move_w_ir + cost::alu_w_mr + cost::bcc_taken;

// 0x3F9B6's x distance to one ship (move.w of the ship's x and of the
// entry's, sub.w, bpl, neg, lsr #1, rts).
constexpr Cost x_distance = cost::move_w_dr * 2 + cost::alu_w_rr + cost::bcc_taken + cost::alu_w_rr +
                            cost::shift_w_by(1) + cost::rts;
u32 picture_by_direction_cycles(bool mirrored) {
  const Cost head = cost::bset_d + cost::addq_w_r + cost::alu_w_mr * 2 + cost::bcc_taken;
  const Cost tail = cost::shift_w_by(1) + cost::move_w_xr + cost::move_w_rd + cost::rts;
  return (head + tail).cycles + (mirrored ? (cost::bset_d + cost::alu_w_rr + cost::alu_w_mr).cycles : 0);
}

std::vector<CycleCase> cases() {
  std::vector<CycleCase> c = {
      // Five jsr to the request, a lea of 32 between two of them, the rts.
      {"3F8D6 frame", static_frame, (cost::jsr_a * 5 + cost::lea_d * 4 + cost::rts).cycles},
      // Seven entries, all, some or none of them still blasting.
      {"42CC0 blast, all live", [] { return blast_frame(parts_7, {0, 1, 2, 3, 4, 5, 6}); }, live_blasts(7, 7)},
      {"42CC0 blast, three live", [] { return blast_frame(parts_7, {0, 1, 2, 3, 4, 5, 6}, {1, 3, 4, 6}); },
       live_blasts(7, 3)},
      {"42CC0 blast, none live", [] { return blast_frame(parts_7, {0}, {0, 1, 2, 3, 4, 5, 6}); }, live_blasts(7, 0)},
      // The ground types' wait: subq.b of the count, cmp with 1, bne. At 1 it
      // stays at 1 (move.b #1) and asks the fire zone (jsr, bcs); with the
      // range tests the stage's range too (jsr, bcs); passed, the reload
      // (move.b d16,d16) and the phase moved on (addq.w #4).
      {"ground wait counts", [] { return ground_wait(5, x0, WaitTests::fire_zone); }, wait_count_down.cycles},
      {"ground wait, outside the zone", [] { return ground_wait(1, 0x6000, WaitTests::fire_zone); },
       (wait_count_down + wait_held).cycles},
      {"ground wait ends", [] { return ground_wait(1, x0, WaitTests::fire_zone); },
       (wait_count_down + wait_held + wait_ends).cycles},
      {"ground wait ends, range tested", [] { return ground_wait(1, x0, WaitTests::stage_range); },
       (wait_count_down + wait_held + cost::jsr_a + cost::bcc_taken + wait_ends).cycles},
      // The upside-down set-up over n entries: ori.w #4, lea and the dbra at each.
      {"flip 2 entries", [] { return flip(2); }, flip_cycles(2)},
      {"flip 7 entries", [] { return flip(7); }, flip_cycles(7)},
      // A large type out of view clears large_enemy_count first (clr.w).
      {"ground leave, large", [] { return leave_out_of_view(true) - leave_out_of_view(false); },
       cost::clr_w_a.cycles},
      // The chain exploder's timer: armed from the delay table once a chain
      // has begun (move.l of the table, add.l of the count, subq.l, move.w
      // (a0) and the move into the timer); running, subq.w and bne, against
      // the count's move.w and beq while none is armed.
      {"3A7C0 timer armed",
       [] {
         return twin(chain_exploder, [] { wr(large_enemy_count, u16{1}); }, as_set_up,
                     &enemy_update_3a7c0<version_us>);
       },
       (cost::move_l_dr + cost::alu_l_rr + cost::addq_l_r + cost::move_w_ir + cost::move_w_rd).cycles},
      {"3A7C0 timer runs",
       [] {
         return twin(chain_exploder, [] { scene::set_slot_word(34, 5); }, as_set_up,
                     &enemy_update_3a7c0<version_us>);
       },
       (cost::addq_w_d + cost::bcc_taken).cycles - (cost::move_w_ar + cost::bcc_taken).cycles},
      // Its first form's pictures come round after 0x0C94: move.w #0x0C90.
      {"3A7C0 pictures wrap",
       [] {
         return twin(chain_exploder, [] { wr(body_sprite_code, scene::body(), u16{0x0C94}); },
                     [] { wr(body_sprite_code, scene::body(), u16{0x0C91}); }, &enemy_update_3a7c0<version_us>);
       },
       cost::move_w_md.cycles},
      // The hatches' firing periods end (three move.w: closing, the period
      // word, the countdown word); the aimed hatch's last shot also writes
      // the muzzle's high byte (move.b).
      {"3C804 last volley",
       [] {
         return twin([] { hatch_firing(volley_hatch, 6); }, [] { hatch_firing(volley_hatch, 78); },
                     &large_enemy_update_3c804<version_us>);
       },
       (cost::move_w_md * 3).cycles},
      {"3CA5A last shot",
       [] {
         return twin([] { hatch_firing(aimed_hatch, 1); }, [] { hatch_firing(aimed_hatch, 2); },
                     &enemy_update_3ca5a<version_us>);
       },
       (cost::move_w_md * 4).cycles},
      // The homing turret's second look at full health: near the end of its
      // life on a fourth frame, move.w frame_count, andi #3, beq and addq #4
      // to the code; on another frame the test alone. Worn down, a fourth
      // frame adds the addq.
      {"3CEB0 late look, fourth frame",
       [] { return twin([] { homing_turret(0x1000, 60); }, [] { homing_turret(0x1000, 100); }, turret_3ceb0); },
       (cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken + cost::addq_w_d).cycles},
      {"3CEB0 late look, other frame",
       [] {
         return twin([] { homing_turret(0x1000, 60, 1); }, [] { homing_turret(0x1000, 100, 1); }, turret_3ceb0);
       },
       (cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken).cycles},
      {"3CEB0 worn, fourth frame",
       [] { return twin([] { homing_turret(0x80, 100); }, [] { homing_turret(0x80, 100, 1); }, turret_3ceb0); },
       cost::addq_w_d.cycles},
      // The overlay's picture due: move.w #2 of its timer, the code one up
      // (addq, cmpi, bne); coming round, move.w of the first.
      {"3CEB0 overlay step",
       [] {
         return twin([] { homing_turret(0x1000, 100); }, [] { scene::set_word(1, 16, 1); },
                     [] { scene::set_word(1, 16, 5); }, turret_3ceb0);
       },
       (cost::move_w_md + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken).cycles},
      {"3CEB0 overlay wraps",
       [] {
         return twin(
             [] {
               homing_turret(0x1000, 100);
               scene::set_word(1, 16, 1);
             },
             [] { wr(body_sprite_code, scene::entry(1), u16{0x740A}); },
             [] { wr(body_sprite_code, scene::entry(1), u16{0x7408}); }, turret_3ceb0);
       },
       cost::move_w_md.cycles},
      // The ground types' phases, called alone. The frame test of the
      // stepped ones: move.w frame_count, andi, bne.
      {"42734 open, between steps",
       [] { return alone(slide_at(24, 0, 961, 1), large_enemy_42734_open_phase); }, every_fourth.cycles},
      // Slide and hatch short of open: cmpi, bne and addi #64 of the slide;
      // cmpi, beq and addq #6 of the code; open, the phase on (addq) and the
      // fire count (move.w #15).
      {"42734 open, both move",
       [] { return alone(slide_at(24, 0, 961), large_enemy_42734_open_phase); },
       (every_fourth + cost::alu_w_dr + cost::bcc_taken + cost::alu_w_md + cost::alu_w_dr + cost::bcc_taken +
        cost::addq_w_d)
           .cycles},
      {"42734 open, the hatch moves",
       [] { return alone(slide_at(24, 512, 961), large_enemy_42734_open_phase); },
       (every_fourth + (cost::alu_w_dr + cost::bcc_taken) * 2 + cost::addq_w_d).cycles},
      {"42734 opened", [] { return alone(slide_at(24, 512, 1003), large_enemy_42734_open_phase); },
       (every_fourth + (cost::alu_w_dr + cost::bcc_taken) * 2 + cost::addq_w_d + cost::move_w_md).cycles},
      // Closing: tst.w, beq and subi #64 of the slide; cmpi, beq and subq #6
      // of the code; shut, clr.w of the phase and bchg of the target.
      {"42734 close, both move", [] { return alone(slide_at(24, 512, 1003), large_enemy_42734_close_phase); },
       (every_fourth + cost::tst_w_d + cost::bcc_taken + cost::alu_w_md + cost::alu_w_dr + cost::bcc_taken +
        cost::addq_w_d)
           .cycles},
      {"42734 closed", [] { return alone(slide_at(24, 0, 961), large_enemy_42734_close_phase); },
       (every_fourth + cost::tst_w_d + cost::bcc_taken + cost::alu_w_dr + cost::bcc_taken + cost::clr_w_d +
        cost::bset_d)
           .cycles},
      // A fire frame with no fan: the count's move, cmpi #1 and #3 with their
      // bne, subq and bne.
      {"42734 fire, no fan", [] { return alone(fire_count_at(5), large_enemy_42734_fire_phase<version_us>); },
       (cost::move_w_dr + (cost::alu_w_mr + cost::bcc_taken) * 2 + cost::addq_w_d + cost::bcc_taken).cycles},
      // 0x43240: the slide opens by addi.w #64,28(a5) (cmpi.w #1024,28(a5),
      // bne before it); open, the phase on (addq.w #4,22(a5)), the fire count
      // 9, the health's lsr #2 (move, lsr, move) and the open word by the flip
      // (btst, beq, move.w).
      {"43240 slide opens", [] { return alone(slide_at(28, 0, 0), enemy_43240_open_phase); },
       (cost::cmpi_w_d + cost::bcc_taken + cost::alu_w_md).cycles},
      {"43240 opened", [] { return alone(slide_at(28, 1024, 0), enemy_43240_open_phase); },
       (cost::cmpi_w_d + cost::bcc_taken + cost::addq_w_d + cost::move_w_md + cost::move_w_dr + cost::shift_w_by(2) +
        cost::move_w_rd + cost::btst_d + cost::bcc_taken + cost::move_w_md)
           .cycles},
      // Its fire frames: between steps the frame test alone; a count with no
      // shot, the count's move and four compares with their branches, subq,
      // bne; at 7 the target switched besides (bchg).
      {"43240 fire, between steps", [] { return alone(fire_count_at(5, 1), enemy_43240_fire_phase<version_us>); },
       every_fourth.cycles},
      {"43240 fire, no shot", [] { return alone(fire_count_at(5), enemy_43240_fire_phase<version_us>); },
       (every_fourth + cost::move_w_dr + (cost::alu_w_mr + cost::bcc_taken) * 4 + cost::addq_w_d + cost::bcc_taken)
           .cycles},
      {"43240 fire, target switch", [] { return alone(fire_count_at(7), enemy_43240_fire_phase<version_us>); },
       (every_fourth + cost::move_w_dr + (cost::alu_w_mr + cost::bcc_taken) * 4 + cost::bset_d + cost::addq_w_d +
        cost::bcc_taken)
           .cycles},
      // Closing: tst, beq and subi #64 of the slide; shut, the health back
      // (move, add.w twice, move) and clr.w of the phase.
      {"43240 slide closes", [] { return alone(slide_at(28, 512, 0), enemy_43240_close_phase); },
       (cost::tst_w_d + cost::bcc_taken + cost::alu_w_md).cycles},
      {"43240 closed", [] { return alone(slide_at(28, 0, 0), enemy_43240_close_phase); },
       (cost::tst_w_d + cost::bcc_taken + cost::move_w_dr + cost::alu_w_rr * 2 + cost::move_w_rd + cost::clr_w_d)
           .cycles},
      // 0x42CC0's part steps. The delay: addq.b of the counter, the compare
      // with the delay word (moveq, move.w, cmp, bne); reached, the state
      // (move.w). The opening every fourth frame: addq of the code, cmpi,
      // bls; open, the state and shots (move.w). The closing: cmpi, beq and
      // subq of the code; closed, the state (move.w).
      {"42CC0 part waits",
       [] { return alone(part_at(0x0000, 0), [](u32 s, u32) { part_step(large_enemy_42cc0_step_a, s); }); },
       part_delay.cycles},
      {"42CC0 part's delay ends",
       [] { return alone(part_at(0x0004, 0), [](u32 s, u32) { part_step(large_enemy_42cc0_step_a, s); }); },
       (part_delay + cost::move_w_mi).cycles},
      {"42CC0 part opens a step",
       [] { return alone(part_at(0x0400, 200), [](u32 s, u32) { part_step(large_enemy_42cc0_step_b, s); }); },
       (every_fourth + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken).cycles},
      {"42CC0 part opened",
       [] { return alone(part_at(0x0400, 218), [](u32 s, u32) { part_step(large_enemy_42cc0_step_b, s); }); },
       (every_fourth + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken + cost::move_w_mi).cycles},
      {"42CC0 part closes a step",
       [] { return alone(part_at(0x0C00, 220), [](u32 s, u32) { part_step(large_enemy_42cc0_step_c, s); }); },
       (every_fourth + cost::alu_w_dr + cost::bcc_taken + cost::addq_w_d).cycles},
      {"42CC0 part closed",
       [] { return alone(part_at(0x0C00, 214), [](u32 s, u32) { part_step(large_enemy_42cc0_step_c, s); }); },
       (every_fourth + cost::alu_w_dr + cost::bcc_taken + cost::move_w_mi).cycles},
      // The parts' phase with all six done: lea twice, moveq; at each part
      // tst.w (a0), bmi, two addq.l, lea and the dbra; the six words and-ed
      // (move, five and.w, bpl) and clr.w of the phase.
      {"42CC0 parts all done",
       [] {
         return alone(
             [] {
               for (u32 k = 0; k < 6; k++) scene::set_slot_word(30 + 2 * k, 0xFF00);
             },
             large_enemy_42cc0_parts_phase<version_us>);
       },
       (cost::lea_a * 2 + cost::moveq + (cost::tst_w_i + cost::bcc_taken + cost::addq_l_r * 2 + cost::lea_d) * 6 +
        cost::dbra_loop * 5 + cost::dbra_exit + cost::move_w_dr + cost::alu_w_dr * 5 + cost::bcc_taken +
        cost::clr_w_d)
           .cycles},
      // The gun ring's burst ends with its shot: the reload word into the
      // burst word (move.w d16,d0; move.w d0,d16).
      {"3C68E burst ends",
       [] {
         return twin(
             [] {
               start(gun_ring);
               scene::set_slot_byte(24, 1);
             },
             [] { scene::set_slot_byte(25, 1); }, [] { scene::set_slot_byte(25, 5); },
             &large_enemy_update_3c68e<version_us>);
       },
       (cost::move_w_dr + cost::move_w_rd).cycles},
      // The spinning enemy, its phase word set (no motion). Cruising, the
      // picture due: move.b #2 of the timer, the code's eor with the mask
      // (move.w, eor, move.w).
      {"3F9B6 cruising picture",
       [] {
         return twin(spinner_cruising, [] { scene::set_byte(0, 28, 1); }, [] { scene::set_byte(0, 28, 5); },
                     &enemy_update_3f9b6<version_us>);
       },
       (cost::move_w_md + cost::move_w_dr + cost::alu_w_rr + cost::move_w_rd).cycles},
      // Folding, the step due: move.b #5, cmpi.b of the fold step, bne; subq
      // #4 of the code, cmp.w with the fold's end, bne.
      {"3F9B6 folding step",
       [] {
         return twin(
             [] {
               spinner_cruising();
               scene::set_slot_byte(34, 0);
               scene::set_slot_byte(33, 1);
               scene::set_slot_word(28, 0x0100);  // the fold's end far off
             },
             [] { scene::set_byte(0, 28, 1); }, [] { scene::set_byte(0, 28, 5); }, &enemy_update_3f9b6<version_us>);
       },
       (cost::move_w_md + cost::cmpi_w_d + cost::bcc_taken + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken)
           .cycles},
      // Unfolded back to the cruising code: the fold step and the done mark (move.b twice).
      {"3F9B6 unfolded",
       [] {
         return twin(
             [] {
               spinner_cruising();
               scene::set_slot_byte(34, 0);
               scene::set_slot_byte(33, 0xFF);
               scene::set_byte(0, 28, 1);
               scene::set_slot_word(36, 0x0810);
             },
             [] { wr(body_sprite_code, scene::body(), u16{0x080C}); },
             [] { wr(body_sprite_code, scene::body(), u16{0x0800}); }, &enemy_update_3f9b6<version_us>);
       },
       (cost::move_w_md * 2).cycles},
      // Not yet in the band: y plus the scroll base plus 0xA00 (move, add,
      // addi, cmpi, bcc) and, inside it, the mark (move.w #1).
      {"3F9B6 comes into the band",
       [] {
         return twin(spinner_cruising, [] { scene::set_slot_word(40, 0); }, as_set_up,
                     &enemy_update_3f9b6<version_us>);
       },
       (cost::move_w_dr + cost::alu_w_ar + cost::alu_w_mr * 2 + cost::bcc_taken + cost::move_w_md).cycles},
      // The escort pod: released by phase 2 outside group 4, the cycle's wait
      // set (move.w #32) besides clr.w of the release wait.
      {"3CC62 released, other group",
       [] {
         return twin(
             [] {
               pod_waiting();
               wr(late_boss_phase, u16{2});
             },
             [] { scene::set_slot_byte(36, 0); }, [] { scene::set_slot_byte(36, 4); },
             &enemy_update_3cc62<version_us>);
       },
       cost::move_w_md.cycles},
      // Its cycle's wait counts down unless the boss's last phase runs: subq.w.
      {"3CC62 cycle wait counts",
       [] {
         return twin(pod_cycle, as_set_up, [] { wr(late_boss_last_phase, u16{1}); },
                     &enemy_update_3cc62<version_us>);
       },
       cost::addq_w_d.cycles},
      // An opening step due: move.b #5, tst.b of closing, bne; subq #2 of the
      // code, cmpi, bne; open, the open mark and the flags (move.b twice)
      // and the marker's test (tst.w, bne: pushed already).
      {"3CC62 opening step",
       [] {
         return twin(
             [] {
               pod_cycle();
               scene::set_word(0, 28, 0);
             },
             [] { scene::set_slot_byte(25, 1); }, [] { scene::set_slot_byte(25, 3); },
             &enemy_update_3cc62<version_us>);
       },
       (cost::move_w_md + cost::tst_w_d + cost::bcc_taken + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken)
           .cycles},
      {"3CC62 opens",
       [] {
         return twin(
             [] {
               pod_cycle();
               scene::set_word(0, 28, 0);
               scene::set_slot_byte(25, 1);
               scene::set_slot_word(28, 1);
             },
             [] { wr(body_sprite_code, scene::body(), u16{0x7FFA}); },
             [] { wr(body_sprite_code, scene::body(), u16{0x7FFE}); }, &enemy_update_3cc62<version_us>);
       },
       (cost::move_w_md * 2 + cost::tst_w_d + cost::bcc_taken).cycles},
      // Open, the volley's last launch ends it: four move.w.
      {"3CC62 last launch",
       [] {
         return twin(
             [] {
               pod_cycle();
               scene::set_word(0, 28, 0);
               scene::set_word(0, 30, 0x0101);
             },
             [] { scene::set_slot_byte(27, 1); }, [] { scene::set_slot_byte(27, 3); },
             &enemy_update_3cc62<version_us>);
       },
       (cost::move_w_md * 4).cycles},
      // The sliding escort's slide: the wait at the far end over, the index
      // 0x46 (move.w); a step on every other frame (tst.b of outwards, bne,
      // addq.w #2 and cmpi.w #$48 of the index word, bne); out at 0x48, the index, the mode, the wait and
      // the flags (three move.w, clr.w); home again, the mode (move.w) and the
      // hull's shown mark tested (tst.w, bne) before its hittable bit (bset
      // #n,(a0) of the flags' high byte).
      {"3BF68 far wait ends",
       [] { return twin([] { sliding_escort(1, 1, 0x44, 0, 0); }, [] { sliding_escort(1, 5, 0x44, 0, 0); }, escort); },
       cost::move_w_md.cycles},
      {"3BF68 slide step",
       [] { return twin([] { sliding_escort(1, 0, 2, 1, 1); }, [] { sliding_escort(1, 0, 2, 1, 0); }, escort); },
       (cost::tst_w_d + cost::bcc_taken + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken).cycles},
      {"3BF68 slide out",
       [] { return twin([] { sliding_escort(1, 0, 0x46, 1, 1); }, [] { sliding_escort(1, 0, 2, 1, 1); }, escort); },
       (cost::move_w_md * 3 + cost::clr_w_d).cycles},
      {"3BF68 slide home",
       [] { return twin([] { sliding_escort(1, 0, 2, 0, 1); }, [] { sliding_escort(1, 0, 4, 0, 1); }, escort); },
       (cost::move_w_md + cost::tst_w_d + cost::bcc_taken + cost::bset_i).cycles},
      // Its gun: the picture's step coming round (move.w #0x7F98); the next
      // sequence record due (move.w, lea, move.l (a0,d0), move.l, cmpi.b #2,
      // bne; subq #4 of the index, bpl).
      {"3BF68 gun pictures wrap",
       [] {
         return twin([] { escort_gun(1); }, [] { wr(body_sprite_code, scene::entry(1), u16{0x7FA4}); },
                     [] { wr(body_sprite_code, scene::entry(1), u16{0x7F9C}); }, escort);
       },
       cost::move_w_md.cycles},
      {"3BF68 next record",
       [] {
         return twin([] { escort_gun(5); }, [] { scene::set_word(1, 20, 1); }, as_set_up, escort);
       },
       (cost::move_w_dr + cost::lea_a + cost::move_l_xr + cost::move_l_rd + cost::cmpi_w_d + cost::bcc_taken +
        cost::addq_w_d + cost::bcc_taken)
           .cycles},
      // A volley's last shot: the pause and the shots back (move.w, move.b), clr.b of the volley mark.
      {"3BF68 last shot",
       [] {
         return twin(
             [] {
               escort_gun(5);
               scene::set_byte(1, 31, 1);
               scene::set_word(1, 24, 1);
             },
             [] { scene::set_byte(1, 30, 1); }, [] { scene::set_byte(1, 30, 3); }, escort);
       },
       (cost::move_w_md * 2 + cost::clr_w_d).cycles},
      // The orbiter's entry phase, called alone: an opening step due, its
      // reload (move.b d16,d16), subq #4 of the code, cmpi, beq.
      {"40568 enter, opening step",
       [] {
         return twin(
             [] {
               start(orbiter);
               wr(objects_frozen, u16{0});
               wr(body_sprite_code, scene::body(), u16{0x5A80});
             },
             [] { scene::set_byte(0, 28, 1); }, [] { scene::set_byte(0, 28, 5); },
             &enemy_40568_phase_enter<version_us>);
       },
       (cost::move_w_dd + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken).cycles},
      // The covered gun: placed above the line, base and gun lifted (subi
      // twice); its start delay running, subq.w and bne.
      {"3A39E upper placement",
       [] {
         return twin([] { covered_gun(false); }, [] { scene::set_slot_word(24, 1); }, as_set_up, covered);
       },
       (cost::alu_w_md * 2).cycles},
      {"3A39E start delay",
       [] { return twin([] { covered_gun(false); }, [] { scene::set_word(0, 16, 5); }, as_set_up, covered); },
       (cost::addq_w_d + cost::bcc_taken).cycles},
      // Uncovered: while late_boss_phase runs the gun re-arms (clr.w of the
      // hold, move.b d16,d16 of the reload) instead of testing its hold (tst.w, bne);
      // not held, the countdown (subq.b #1,d16(a0), bne).
      {"3A39E gun re-arms",
       [] {
         return twin([] { covered_gun_steps(1, 5); }, [] { wr(late_boss_phase, u16{1}); }, as_set_up, covered);
       },
       (cost::clr_w_d + cost::move_w_dd).cycles - (cost::tst_w_d + cost::bcc_taken).cycles},
      {"3A39E gun counts down",
       [] { return twin([] { covered_gun_steps(0, 5); }, [] { covered_gun_steps(1, 5); }, covered); },
       (cost::addq_w_d + cost::bcc_taken).cycles},
      // A burst's last shot: the shots back (move.b), the target switched
      // (bchg #0,d16(a5)), the hold set (move.w).
      {"3A39E burst's last shot",
       [] {
         return twin([] { covered_gun_steps(0, 1); }, [] { scene::set_byte(1, 30, 1); },
                     [] { scene::set_byte(1, 30, 3); }, covered);
       },
       (cost::move_w_md + cost::bset_d + cost::move_w_md).cycles},
      // A bomb going off wears the hit gun down: subi of its health, bcc and
      // the health's test (tst.w, bpl).
      {"3A39E bomb wear",
       [] {
         return twin(
             [] {
               covered_gun_steps(1, 5);
               scene::set_byte(1, 0, static_cast<u8>(scene::byte_of(1, 0) | 0x10));
             },
             [] { wr(bomb_flags, u16{bomb_flag_going_off}); }, as_set_up, covered);
       },
       (cost::alu_w_md + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken).cycles},
      // 0x3F9B6's nearest ship along x: move.w #$7FFF twice, and for each ship its
      // in-play test (tst.w, bpl); for one in play the distance (lea, bsr; the
      // two x, sub.w, bpl, neg, lsr, rts); for player 2 after player 1 the
      // compare (cmp.w, bls) besides the move of player 1's.
      {"3F9B6 nearest ship, none", [] { return nearest_along_x(false, false); },
       (cost::move_w_mr * 2 + (cost::tst_w_a + cost::bcc_taken) * 2 + cost::rts).cycles},
      {"3F9B6 nearest ship, player 1", [] { return nearest_along_x(true, false); },
       (cost::move_w_mr * 2 + (cost::tst_w_a + cost::bcc_taken) * 2 + cost::lea_a + cost::bsr + x_distance +
        cost::rts)
           .cycles},
      {"3F9B6 nearest ship, both", [] { return nearest_along_x(true, true); },
       (cost::move_w_mr * 2 + (cost::tst_w_a + cost::bcc_taken) * 2 + cost::lea_a + cost::bsr + x_distance +
        cost::lea_a + cost::move_rr + cost::bsr + x_distance + cost::alu_w_rr + cost::bcc_taken + cost::rts)
           .cycles},
      // 0x3FDC8's picture: bclr #n,3(a0) of the flip, addq.b #2,d0, andi.b
      // #$3C,d0, cmpi.b #$20,d0, bls; the other half turn sets the flip and
      // negates (bset #n,3(a0), neg.b d0, andi.b #$3C,d0); lsr.b #1,d0, the
      // table's word (move.w (a0,d0.w),d1), its move into the entry, rts.
      {"3FDC8 picture, first half", [] { return picture_by_direction(8); }, picture_by_direction_cycles(false)},
      {"3FDC8 picture, mirrored half", [] { return picture_by_direction(40); }, picture_by_direction_cycles(true)},
      // The inits, called again on their begun objects. The turret's travel
      // off direction 16 sets the hull's word +30 and the part's three
      // animation words (four move.w); the covered gun placed above the line
      // sets its placement word and flips base and cover (move.w, two addq.b);
      // the chain exploder without its no-flip word flips (addq.b).
      {"3FF44 travel off direction 16",
       [] {
         return twin(
             [] {
               turret();
               scene::set_slot_byte(18, 0);
             },
             [] {
               turret();
               scene::set_slot_byte(18, 16);
             },
             &boss_turret_init_3ff44<version_us>);
       },
       (cost::move_w_md * 4).cycles},
      {"3A2F4 placed above the line",
       [] {
         return twin([] { covered_gun(false, 0x1000); }, [] { covered_gun(false, 0x2000); },
                     &enemy_init_3a2f4<version_us>);
       },
       (cost::move_w_md + cost::addq_w_d * 2).cycles},
      {"3A744 flipped",
       [] {
         return twin(chain_exploder, [] { scene::set_slot_word(24, 0); }, [] { scene::set_slot_word(24, 1); },
                     &enemy_init_3a744<version_us>);
       },
       cost::addq_w_d.cycles},
      // Travelling: the hull's flicker due (move.w #5, eori.w #0x71), also
      // frozen; unfrozen, the part's picture due (move.w #3, the step added:
      // move, add.w, move; cmp.w with the wrap code, bne) and at the wrap code
      // its move (move.w d16,d16).
      {"4000C travel flicker",
       [] {
         return twin(
             [] {
               turret();
               scene::set_slot_byte(19, 3);
               wr(objects_frozen, u16{1});
             },
             [] { scene::set_word(0, 28, 1); }, [] { scene::set_word(0, 28, 5); },
             &boss_turret_update_4000c<version_us>);
       },
       (cost::move_w_md + cost::alu_w_md).cycles},
      {"4000C part animates",
       [] {
         return twin(
             [] {
               turret();
               scene::set_slot_byte(19, 3);
             },
             [] { scene::set_word(1, 16, 1); }, [] { scene::set_word(1, 16, 5); },
             &boss_turret_update_4000c<version_us>);
       },
       (cost::move_w_md + cost::alu_w_dr + cost::move_w_rd + cost::alu_w_dr + cost::bcc_taken).cycles},
      {"4000C part wraps",
       [] {
         return twin(
             [] {
               turret();
               scene::set_slot_byte(19, 3);
               scene::set_word(1, 16, 1);
             },
             [] { wr(body_sprite_code, scene::entry(1), u16{0x735A}); },
             [] { wr(body_sprite_code, scene::entry(1), u16{0x7357}); }, &boss_turret_update_4000c<version_us>);
       },
       cost::move_w_dd.cycles},
      // The low-health colour shown: back to the normal one (move.b).
      {"4000C blink ends",
       [] {
         return twin(turret, [] { wr(body_attributes_high, scene::body(), u8{0x35}); }, as_set_up,
                     &boss_turret_update_4000c<version_us>);
       },
       cost::move_w_rd.cycles},
      // The sliding escort of variant 4 blown up marks escort_down_a (move.w #1).
      {"3BF68 variant 4's blow-up",
       [] {
         return twin(
             [] {
               sliding_escort(0, 0, 0, 1, 0);
               wr(escort_blowup_signal, u16{1});
             },
             [] { scene::set_slot_byte(36, 4); }, [] { scene::set_slot_byte(36, 0); }, escort);
       },
       cost::move_w_ma.cycles},
      // The turret's blast frame: btst, bne and its three entries' scripts (lea, jsr each).
      {"4000C blast frame", turret_blast_frame,
       (cost::btst_d + cost::bcc_taken + (cost::lea_d + cost::jsr_a) * 3).cycles},
      // Not frozen, its life counts down: subq.w, bne; tst.b of the travel, beq.
      {"4000C life",
       [] {
         return twin(turret, [] { wr(boss_gun_open, u16{1}); },
                     [] {
                       wr(boss_gun_open, u16{1});
                       wr(objects_frozen, u16{1});
                     },
                     &boss_turret_update_4000c<version_us>);
       },
       (cost::addq_w_d + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken).cycles},
      // The hatch's wait ends: move.w #3 of the step timer.
      {"4000C wait ends",
       [] {
         return twin(turret, [] { hatch_words(5, 0, 1, 0, 0, 0); }, [] { hatch_words(5, 0, 5, 0, 0, 0); },
                     &boss_turret_update_4000c<version_us>);
       },
       cost::move_w_md.cycles},
      // The opening step due: move.w #3, move.w of the code, tst.w, beq,
      // addq.w #4 of the code, cmpi.w, bne.
      {"4000C opening step",
       [] {
         return twin(turret, [] { hatch_words(1, 0, 0, 0, 0, 0); }, [] { hatch_words(5, 0, 0, 0, 0, 0); },
                     &boss_turret_update_4000c<version_us>);
       },
       (cost::move_w_md + cost::tst_w_d + cost::bcc_taken + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken)
           .cycles},
      // Opened: closing, the shot timer and firing set (three move.w).
      {"4000C opens",
       [] {
         return twin(
             turret,
             [] {
               hatch_words(1, 0, 0, 0, 0, 0);
               wr(body_sprite_code, scene::entry(2), u16{0x7363});
             },
             [] { hatch_words(1, 0, 0, 0, 0, 0); }, &boss_turret_update_4000c<version_us>);
       },
       (cost::move_w_md * 3).cycles},
      // Shut again: clr.w of closing, move.w #128 of the wait.
      {"4000C shuts",
       [] {
         return twin(
             turret,
             [] {
               hatch_words(1, 1, 0, 0, 0, 0);
               wr(body_sprite_code, scene::entry(2), u16{0x735F});
             },
             [] {
               hatch_words(1, 1, 0, 0, 0, 0);
               wr(body_sprite_code, scene::entry(2), u16{0x7367});
             },
             &boss_turret_update_4000c<version_us>);
       },
       (cost::clr_w_d + cost::move_w_md).cycles},
      // A programme's first frame: bset #0,d16(a0) (the hatch's bit 8), move.w of the volleys.
      {"4000C programme starts",
       [] {
         return twin(
             turret, [] { hatch_words(0, 1, 0, 5, 12, 1); },
             [] {
               hatch_words(0, 1, 0, 5, 12, 1);
               programme_begun();
             },
             &boss_turret_update_4000c<version_us>);
       },
       (cost::bset_d + cost::move_w_md).cycles},
      // The programme's last volley: the volleys and the wait (move.w twice), clr.w of firing.
      {"4000C last volley",
       [] {
         return twin(
             [] {
               turret();
               programme_begun();
             },
             [] { hatch_words(0, 1, 0, 1, 1, 1); }, [] { hatch_words(0, 1, 0, 1, 3, 1); },
             &boss_turret_update_4000c<version_us>);
       },
       (cost::move_w_md * 2 + cost::clr_w_d).cycles},
      // A blast picture due: move.b #3 of the timer, addq of the code, cmpi, beq.
      {"4084C blast picture",
       [] { return twin([] { homing_blast(1); }, [] { homing_blast(3); }, &enemy_update_4084c<version_us>); },
       (cost::move_w_md + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken).cycles},
      // The fourth flying picture comes round to the first: move.w of the code.
      {"4084C flying pictures wrap",
       [] {
         return twin([] { homing(1, 0x5A5D); }, [] { homing(1, 0x5A5B); }, &enemy_update_4084c<version_us>);
       },
       cost::move_w_md.cycles},
      // The charge's last frame: move.b of the speed after it.
      {"4084C charge ends",
       [] {
         return twin([] { homing(3, 0x5A5A); }, [] { scene::set_slot_word(24, 1); },
                     [] { scene::set_slot_word(24, 5); }, &enemy_update_4084c<version_us>);
       },
       cost::move_w_md.cycles},
      // Locked and not frozen, a dive frame: subq.w of the frames, move.w and add.w of the y step.
      {"40452 dive frame",
       [] {
         return twin([] { missile(1, 3); }, as_set_up, [] { wr(objects_frozen, u16{1}); },
                     &homing_missile_update_40452<version_us>);
       },
       (cost::addq_w_d + cost::move_w_dr + cost::alu_w_rd).cycles},
      // Dive frames left, locked, frozen: tst.b of the lock, bne; tst.w of frozen, bne.
      {"40452 frozen dive",
       [] {
         return twin([] { missile(1, 3); }, [] { wr(objects_frozen, u16{1}); },
                     [] {
                       wr(objects_frozen, u16{1});
                       scene::set_word(0, 30, 0);
                     },
                     &homing_missile_update_40452<version_us>);
       },
       (cost::tst_w_d + cost::bcc_taken + cost::tst_w_a + cost::bcc_taken).cycles},
      // The flip due: move.b #2 of the timer, bchg of the attribute's flip bit.
      {"40452 flip",
       [] {
         return twin([] { missile(0, 0, 1); }, [] { missile(0, 0, 3); }, &homing_missile_update_40452<version_us>);
       },
       (cost::move_w_md + cost::bset_d).cycles},
      // A hit that leaves it flying: andi.b of the hit bits, the health's tst.w and bpl.
      {"40452 hit",
       [] {
         return twin([] { missile(0, 0); }, [] { scene::hit(0x10, 1); }, as_set_up,
                     &homing_missile_update_40452<version_us>);
       },
       (cost::alu_w_mi + cost::tst_w_d + cost::bcc_taken).cycles},
  };
  // The types whose blast frame is the first entry's script alone, through
  // the interpreter's first entry.
  const std::pair<const char*, const TypeScene*> first_entry[] = {
      {"43240 blast frame", &enemy_43240}, {"3CC62 blast frame", &escort_pod},  {"3FC74 blast frame", &homing_gunner},
      {"3FDC8 blast frame", &turning_part}, {"3CEB0 blast frame", &boss_turret}, {"3C68E blast frame", &gun_ring},
      {"40568 blast frame", &orbiter},      {"3F9B6 blast frame", &spinner},     {"3C804 blast frame", &volley_hatch},
      {"3CA5A blast frame", &aimed_hatch},
  };
  for (const auto& [name, t] : first_entry) c.push_back({name, [t = t] { return blast_frame(*t); }, blast_test.cycles});
  return c;
}

class Cycles : public testing::TestWithParam<CycleCase> {};

TEST_P(Cycles, EachCaseChargesItsInstructions) { EXPECT_EQ(GetParam().measure(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Routines, Cycles, testing::ValuesIn(cases()),
                         [](const auto& info) { return cycle_case_name(info.param); });

}  // namespace enemies5_cycles_test
