// What the fourth block's update handlers and part routines charge, case by
// case, on the program fiber: a frame cut where its clock crosses the deadline
// shows a player any charge that is off. Each row pins one routine's case, as
// the cycles of the update less those of a twin run (the same scene set up
// again) that stands for what the case shares: the body-script interpreter
// alone, or the same update in the neighbouring case; a part routine called
// alone is pinned whole, less the services it asks measured alone. The pin is
// the sum of the instructions that the row's comment names.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/enemies4/enemies4.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "support/cycle_table.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace enemies4_cycles_test {

namespace scene = object_scene;
using enemy_rom::TemplateRecord;

constexpr u8 type = 0x42;
using Update = void (*)(u32, u32);

u64 update_cycles(Update update) { return scene::cycles(update); }
// The interpreter's frame on the body, as a type's blast frame runs it.
u64 body_script_cycles() {
  return scene::cycles([](u32 s, u32 b) { run_body_script<version_us>(s, b, object_lock_word(s)); });
}
// The kill in one frame: from the next frame on the blast script runs.
void kill() {
  scene::hit(0x10, 0x7FFF);
  scene::frame();
  EXPECT_TRUE(scene::blasting());
}

// The update's cycles on the scene that start sets up and `with` changes, less
// those on a twin that `without` changes instead.
u64 twin(const std::function<void()>& start, const std::function<void()>& with,
         const std::function<void()>& without, Update update) {
  return case_less_twin(start, with, without, [update] { return update_cycles(update); });
}
const std::function<void()> as_set_up = [] {};
// The update's cycles on one scene less those on its twin, each set up anew.
u64 twin(const std::function<void()>& case_scene, const std::function<void()>& twin_scene, Update update) {
  return twin(as_set_up, case_scene, twin_scene, update);
}

// The update of a blast frame less the interpreter's frame on a twin scene.
u64 blast_frame(const std::function<void()>& start, Update update) {
  start();
  kill();
  const u64 whole = update_cycles(update);
  start();
  kill();
  return whole - body_script_cycles();
}

// ---- The scenes ------------------------------------------------------------------------------

void turning_shooter() {
  TestRom rom;
  scene::put_type(rom, type, 0x1CF3E, 0x1CF9E, 0x1CF66,
                  {{.flags = 0xA001, .attribute = 0x3000, .health = 100, .bytes = {0, 0, 200, 200}},
                   {.flags = 0x8000, .attribute = 0x3000, .bytes = {0, 0, 5, 2}}});
  scene::start(rom, {.script = {0x08, 0x00}});
  scene::begin(type);
}
// Phase 1 at once, standing, with the turning time and the direction given.
void own_heading(u16 turning, u8 direction) {
  turning_shooter();
  scene::set_slot_word(48, 0x00FF);
  scene::set_slot_word(36, turning);
  wr(body_speed, scene::body(), u8{0});
  wr(body_direction, scene::body(), direction);
}

void plain_pair(u32 init, u32 update, u32 records) {
  TestRom rom;
  scene::put_type(rom, type, init, update, records,
                  {{.flags = 0xA001, .attribute = 0x2A00, .code = 0x0500, .health = 100, .bytes = {0, 0, 200, 200}}});
  scene::start(rom, {.script = {0xC0, 0x20, 0x10, 0x00}});
  scene::begin(type);
}

// The tag chain with its group tag; its entry 0 rests at its blast's end.
void tag_chain(u8 tag) {
  TestRom rom;
  scene::put_type(rom, type, 0x1DE82, 0x1DEF6, 0x1DEBE,
                  {{.flags = 0xA081, .attribute = 0x2E00, .health = 50, .bytes = {0, 0, tag, 0}},
                   {.flags = 0x8000, .attribute = 0x3400}});
  scene::start(rom, {});
  scene::begin(type);
}
constexpr Field<u16> blast_count{30};
// The chain's blast frame at the count given, less the interpreter's frame
// (and the end, when the count is the last) on a twin.
u64 chain_frame(u8 tag, u16 count, u32 marked, u32 running, bool ends) {
  const auto start = [&] {
    tag_chain(tag);
    kill();
    wr(blast_count, scene::entry(1), count);
    for (u32 k = 0; k < marked + running; k++) {
      const u32 e = body_pool_a + (20 + k) * body_entry_size;
      wr(body_flags, e, static_cast<u16>(k < marked ? body_in_use : body_in_use | body_script_running));
      wr(body_tag, e, static_cast<u8>(tag + (count + 1) / 8));
      ram_write16(e + 20, 0x0240);
    }
  };
  start();
  const u64 whole = update_cycles(&enemy_update_1def6<version_us>);
  start();
  const u64 script = scene::cycles([ends](u32 s, u32 b) {
    run_body_script<version_us>(s, b, object_lock_word(s));
    if (ends) end_object(s);
  });
  return whole - script;
}

void two_kill_parent(u16 y = 0x1000) {
  TestRom rom;
  scene::put_type(rom, type, 0x1FF60, 0x1FFCE, 0x1FFB2,
                  {{.flags = 0xA000, .attribute = 0x1000, .code = 0x7400, .health = 0x100, .speed = 0x20,
                    .direction = 40}});
  scene::start(rom, {.y = y});
  scene::begin(type);
}
// The two-entry set-up 0x1FDCE's object begun in the stage given.
void two_entry(u16 stage_number) {
  TestRom rom;
  scene::put_type(rom, type, 0x1FDCE, 0x1FEAC, 0x1FDFC,
                  {{.flags = 0x8000, .attribute = 0x3030}, {.flags = 0x8000, .attribute = 0x3030, .health = 0x7710}});
  scene::start(rom, {});
  scene::begin(type);
  wr(stage, stage_number);
}

// The gun carriers, the item carrier and the hatch as their own tests set
// them up; the gun of the sliding-gun types out (phase 2, no start delay).
constexpr u16 x0 = 0x3000, y0 = 0x1000;
const std::vector<u8> moving_script = {0xC0, 0x40, 0x10, 0x00};  // speed 0x40 downwards
void gun_out() {
  scene::set_slot_word(24, 2);
  scene::set_slot_word(28, 0x400);
  scene::set_slot_word(32, 0);
}
void cross_gun() {
  TestRom rom;
  scene::put_type(rom, type, 0x1D774, 0x1D810, 0x1D7BC,
                  {{.flags = 0xA081, .attribute = 0x2B00, .health = 0x0300},
                   {.flags = 0x8081, .attribute = 0x2B00},
                   {.flags = 0x8082, .attribute = 0x2B00}});
  scene::start(rom, {.x = x0, .y = y0, .script = {0x50, 0x00}}, x0 + 0x200, 0x3800);
  scene::begin(type);
  gun_out();
}
void row_gun(const std::vector<u8>& script) {
  TestRom rom;
  scene::put_type(rom, type, 0x1E1BE, 0x1E258, 0x1E204,
                  {{.flags = 0xA081, .attribute = 0x3000, .code = 0x0800, .health = 0x0B00, .bytes = {0, 0, 0, 7}},
                   {.flags = 0x8081, .attribute = 0x3000, .bytes = {0, 0, 5, 9}},
                   {.flags = 0x8081, .attribute = 0x3000}});
  scene::start(rom, {.x = x0, .y = y0, .script = script});
  scene::begin(type);
  scene::set_slot_word(32, 0);  // no start delay
}
// The row gun still in phase p with its opening timer due at position o.
void row_phase(u16 p, u16 timer, u16 position) {
  row_gun({0x50, 0x00});
  scene::set_slot_word(24, p);
  scene::set_slot_word(26, timer);
  scene::set_slot_word(28, position);
}
void item_carrier(const std::vector<u8>& script, u16 x = x0) {
  TestRom rom;
  scene::put_type(rom, type, 0x1D1F0, 0x1D2E2, 0x1D256,
                  {{.flags = 0xA081, .attribute = 0x2A00, .health = 0x3000, .bytes = {0, 0, 0, 9}},
                   {.flags = 0x8081, .attribute = 0x2A00},
                   {.flags = 0x8081, .attribute = 0x2A00, .bytes = {0, 0, 200, 5}},
                   {.flags = 0x8081, .attribute = 0x2A00, .bytes = {0, 0, 0, 30}},
                   {.flags = 0x8000, .attribute = 0x2600, .code = 34}});
  scene::start(rom, {.x = x, .y = y0, .script = script}, x0, 0x3800);
  scene::begin(type);
}
void hatch(u16 state, u16 timer, u16 frame) {
  TestRom rom;
  scene::put_type(rom, type, 0x1E038, 0x1E090, 0x1E074,
                  {{.flags = 0xA001, .attribute = 0x2A00, .health = 100, .bytes = {0, 0, 100, 100}}});
  scene::start(rom, {.script = {0x50, 0x00}});
  scene::begin(type);
  scene::set_slot_word(34, state);
  scene::set_slot_word(36, timer);
  scene::set_slot_word(38, frame);
}
// The tag chain at its picture timer and step.
void chain_picture(u16 timer, u16 step) {
  tag_chain(0);
  scene::set_slot_word(34, timer);
  scene::set_slot_word(36, step);
}

void joining_pair(u16 phase, u16 ship_y = 0x3800) {
  TestRom rom;
  scene::put_type(rom, type, 0x1ED50, 0x1EE20, 0x1ED94,
                  {{.flags = 0xA080, .attribute = 0x0330, .health = 0x2000, .bytes = {0, 0, 200, 30}},
                   {.attribute = 0x0330},
                   {.flags = 0xA000, .attribute = 0x0330, .health = 0x7FFF},
                   {.flags = 0xA080, .attribute = 0x0330, .health = 0x2000},
                   {.attribute = 0x0330, .bytes = {200, 5, 200, 5}}});
  const u32 phases[] = {0x1F0D6, 0x1F108, 0x1F12E, 0x1F13E};
  for (u32 i = 0; i < 4; i++) rom.put32(0x1F0C6 + 4 * i, phases[i]);
  scene::start(rom, {.x = x0, .y = y0}, x0 + 0x2000, ship_y);
  scene::begin(type);
  scene::set_slot_word(22, phase);
  scene::set_slot_word(42, 0);  // no start delay
  scene::set_slot_word(56, 0x3000);
}

void pod_carrier() {
  TestRom rom;
  scene::put_type(rom, type, 0x1E584, 0x1E6A2, 0x1E5DE,
                  {{.flags = 0xA080, .attribute = 0x0030, .health = 0x2000, .bytes = {0, 0, 200, 10}},
                   {.bytes = {0, 0, 0, 20}},
                   {},
                   {.code = 0x5B4A},
                   {.code = 0x5B4A},
                   {.flags = 0xA080, .attribute = 0x0030, .health = 0x2000, .bytes = {0, 0, 200, 30}},
                   {}});
  scene::start(rom, {.x = x0, .y = y0});
  scene::begin(type);
  scene::set_slot_byte(31, 11);  // the table guns' twelfth shot due
}

void shedding_enemy() {
  TestRom rom;
  std::vector<TemplateRecord> records(10, TemplateRecord{.attribute = 0x0030});
  records[0] = {.flags = 0xA080, .attribute = 0x0530, .health = 0x2000};
  records[4].bytes[2] = 0;  // the volley timer due
  records[4].bytes[3] = 20;
  for (u32 k = 6; k <= 8; k++) records[k] = {.flags = 0xA000, .attribute = 0x0030, .health = 0x7FFF};
  scene::put_type(rom, type, 0x1F4B8, 0x1F620, 0x1F4EA, records);
  scene::start(rom, {.x = x0, .y = y0});
  scene::begin(type);
  scene::set_byte(4, 29, 4);  // the aim
}
// The shedding enemy's parts all gone, the volley count at n.
void shed_all(u8 count) {
  shedding_enemy();
  for (const u32 w : {32u, 36u, 40u}) scene::set_slot_word(w, 0x8000);
  scene::set_byte(4, 28, count);
}

void stick_enemy(u16 running, u16 timer, u16 step, u16 countdown) {
  TestRom rom;
  scene::put_type(rom, type, 0x1DA94, 0x1DB16, 0x1DADE,
                  {{.flags = 0xA081, .attribute = 0x2330, .code = 0x0600, .health = 0x20, .speed = 0x40},
                   {.flags = 0x8082, .attribute = 0x3830, .code = 0x0700}});
  scene::start(rom, {});
  wr(p2_inputs, u16{0});
  wr(p2_button_edges, u16{0});
  scene::begin(type);
  scene::set_slot_word(34, running);
  scene::set_slot_word(36, timer);
  scene::set_slot_word(38, step);
  scene::set_slot_word(48, countdown);
}
void marker(u8 edges) {
  TestRom rom;
  scene::put_type(rom, type, 0x1FE6E, 0x1FEAC, 0x1FE90, {{.flags = 0x8000, .attribute = 0x3030, .code = 0x0123}});
  scene::start(rom, {});
  wr(p2_inputs, u16{0});
  scene::begin(type);
  wr(p2_button_edges, u16{edges});
}

// 0x1F620's part step on part 6 (state word +32, effect word +44) of the
// shedding enemy, its state, threshold and x given; less is_off_screen on the
// part where the step asks it.
u64 part_step(u16 state, u16 release_below, u16 x, const std::function<void()>& also = [] {}) {
  shedding_enemy();
  const u32 part = scene::entry(6);
  scene::set_slot_word(32, state);
  scene::set_word(6, 26, release_below);
  wr(body_x, part, x);
  also();
  const u32 s = scene::slot();
  const u64 view = on_fiber::cycles([part] { is_off_screen(part); });
  const u64 step = on_fiber::cycles([s, part] { step_parts_1f620(s, part, s + 32, s + 44, 0); });
  return state == 1 ? step - view : step;
}
// Part 6 of the shedding enemy resting at its blast's end, with the attribute
// word given; with blast, its blast script started and run for `frames` frames.
void part_6(bool blast, u16 attribute, u32 frames) {
  shedding_enemy();
  const u32 part = scene::entry(6);
  wr(body_flags, part, u16{0xA080});
  wr(body_attributes, part, attribute);
  if (!blast) return;
  on_fiber::run([part] { start_blast_script<version_us>(0, part, scene::slot()); });
  for (u32 f = 0; f < frames; f++)
    on_fiber::run([part] { run_body_script<version_us>(scene::slot(), part, object_lock_word(scene::slot())); });
}
// The frames of part 6's blast script before the one in which it rests.
u32 frames_before_rest() {
  part_6(true, 0x0030, 0);
  u32 f = 0;
  while (rd(body_attributes, scene::entry(6)) != 0 && f < 100) {
    on_fiber::run([] { run_body_script<version_us>(scene::slot(), scene::entry(6), object_lock_word(scene::slot())); });
    f++;
  }
  return f - 1;
}
// 0x1F620's script step of part 6, less the interpreter's frame on a twin when it runs one.
u64 part_script(bool blast, u16 attribute, u32 frames = 0) {
  part_6(blast, attribute, frames);
  const u64 whole =
      scene::cycles([](u32 s, u32) { large_enemy_1f620_run_part_script<version_us>(s, scene::entry(6)); });
  if (!blast || attribute == 0) return whole;
  part_6(blast, attribute, frames);
  return whole -
         scene::cycles([](u32 s, u32) { run_body_script<version_us>(s, scene::entry(6), object_lock_word(s)); });
}

// The 0x9D child started on its own, its turn timer at t.
void child_9d(u8 t) {
  TestRom rom;
  scene::put_type(rom, 0x9D, 0x201CA, 0x20276, 0x2025A,
                  {{.flags = 0xA000, .attribute = 0x1000, .code = 0x0999, .health = 0x10, .speed = 0x20,
                    .direction = 0x33}});
  scene::start(rom, {});
  const u32 parent = body_pool_a + 0x0800;  // an entry of pool A in view
  wr(body_x, parent, x0);
  wr(body_y, parent, y0);
  scene::begin_started(0x9D, {}, 0x0800, 0);
  scene::set_slot_byte(44, t);
  wr(body_direction, scene::body(), u8{40});  // turned to 39, off the axes as 40 is
}

// ---- The table -------------------------------------------------------------------------------


// The blast test: btst #8 of the flags, bne taken, jmp to the interpreter.
constexpr Cost blast_test = cost::btst_d + cost::bcc_taken + cost::jmp_a;
// The chain's frame after its own blast test (btst, bne taken): jsr to the
// interpreter; the count against 80 (cmpi, beq); addq.w #1 of it in entry 1
// (d16(a1)), btst #0 of it in d0, bne.
constexpr Cost chain_common = cost::btst_d + cost::bcc_taken + cost::jsr_a + cost::alu_w_dr + cost::bcc_taken;
constexpr Cost chain_count = cost::addq_w_d + cost::btst_mr + cost::bcc_taken;
// The group byte read (move.b, beq); andi.b #$F0, add.b of count >> 3 (lsr #3).
constexpr Cost chain_group = cost::move_w_dr + cost::bcc_taken;
constexpr Cost chain_tag = cost::alu_w_mr + cost::alu_w_rr + cost::shift_w_by(3);
// The marking pass over the 100 entries of pool A: the hits, lea, moveq; at
// each entry cmp.b of the tag, bne, lea to the next and the dbra; on a tag
// match btst #8, bne; on a not-running one cmpi.w of +20, bne; on a mark the
// health move and the or.b of the hits.
u32 marking_pass(u32 marked, u32 running) {
  const u32 entries = body_pool_a_entries;
  const Cost per_entry = cost::alu_w_dr + cost::bcc_taken + cost::lea_d;
  const Cost tag_match = cost::btst_d + cost::bcc_taken;
  const Cost not_running = cost::alu_w_dr + cost::bcc_taken;
  const Cost mark = cost::move_w_md + cost::alu_w_ri;
  return (cost::move_w_dr + cost::lea_a + cost::moveq).cycles + entries * per_entry.cycles +
         (entries - 1) * cost::dbra_loop.cycles + cost::dbra_exit.cycles +
         (marked + running) * tag_match.cycles + marked * (not_running.cycles + mark.cycles);
}

// The part step's state test (tst.w (a0), bmi); the hit bits of a part that
// is not gone (move.w #rest to the health, move.b (a1), andi, andi.b to (a1),
// cmpi of the state, bne); a released part's speed (addq.w #6,2(a0), tst.b,
// beq, the move, sub.w from 6(a1), jsr to is_off_screen, bcc).
constexpr Cost part_state_test = cost::tst_w_i + cost::bcc_taken;
constexpr Cost part_hits =
    cost::move_w_md + cost::move_w_ir + cost::alu_w_rr + cost::alu_w_mi + cost::alu_w_dr + cost::bcc_taken;
constexpr Cost part_speed = cost::addq_w_d + cost::tst_w_r + cost::bcc_taken + cost::move_w_dr + cost::alu_w_rd +
                            cost::jsr_a + cost::bcc_taken;

std::vector<CycleCase> cases() {
  return {
      // The turning shooter's blast frame goes through the interpreter's second
      // entry: its blast test and then that entry's own jmp.
      {"1CF9E blast frame", [] { return blast_frame(turning_shooter, &enemy_update_1cf9e<version_us>); },
       (blast_test + cost::jmp_a).cycles},
      // Phase 1 with turning time left and the turn not due: subq.w #1,36(a5)
      // of the time, then the turn countdown's subq.b #1,30(a0) and bcc, against
      // no time left.
      {"1CF9E turning, not due",
       [] {
         own_heading(100, 8);
         const u64 turning = update_cycles(&enemy_update_1cf9e<version_us>);
         own_heading(0, 8);
         return turning - update_cycles(&enemy_update_1cf9e<version_us>);
       },
       (cost::addq_w_d * 2 + cost::bcc_taken).cycles},
      // Directions 34 on are drawn mirrored: bset on both entries and neg/add
      // of the folded angle; direction 40 folds to the angle of direction 24.
      {"1CF9E mirrored picture",
       [] {
         own_heading(0, 40);
         const u64 mirrored = update_cycles(&enemy_update_1cf9e<version_us>);
         own_heading(0, 24);
         return mirrored - update_cycles(&enemy_update_1cf9e<version_us>);
       },
       (cost::bset_d * 2 + cost::alu_w_rr * 2).cycles},
      // The plain pair and the hatch keep a blast going through the second entry too.
      {"1DD00 blast frame",
       [] {
         return blast_frame([] { plain_pair(0x1DCAC, 0x1DD00, 0x1DCE4); }, &enemy_update_1dd00<version_us>);
       },
       (blast_test + cost::jmp_a).cycles},
      {"1DDE8 blast frame",
       [] {
         return blast_frame([] { plain_pair(0x1DD94, 0x1DDE8, 0x1DDCC); }, &enemy_update_1dde8<version_us>);
       },
       (blast_test + cost::jmp_a).cycles},
      {"1E090 blast frame",
       [] {
         return blast_frame([] { plain_pair(0x1E038, 0x1E090, 0x1E074); }, &enemy_update_1e090<version_us>);
       },
       (blast_test + cost::jmp_a).cycles},
      // The tag chain's blast frames by the count: odd counts stop after the
      // count, even ones read the group; the last count ends the object (jmp).
      {"1DEF6 blast, odd count", [] { return chain_frame(0x30, 0, 0, 0, false); },
       (chain_common + chain_count).cycles},
      {"1DEF6 blast, no group", [] { return chain_frame(0, 1, 0, 0, false); },
       (chain_common + chain_count + chain_group).cycles},
      {"1DEF6 blast, group marks", [] { return chain_frame(0x30, 1, 3, 2, false); },
       (chain_common + chain_count + chain_group + chain_tag).cycles + marking_pass(3, 2 + 1)},
      {"1DEF6 blast, last count", [] { return chain_frame(0x30, 80, 0, 0, true); },
       (chain_common + cost::jmp_a).cycles},
      // The two-kill parent's blast goes straight to the interpreter's first entry.
      {"1FFCE blast frame",
       [] {
         return blast_frame(
             [] {
               two_kill_parent();
               scene::set_slot_byte(32, 1);  // the first kill taken: the next one blasts
             },
             &enemy_update_1ffce<version_us>);
       },
       blast_test.cycles},
      // While the countdown holds the health: subq.w #1,28(a6) of it, the held health's move.
      {"1FFCE health held",
       [] {
         two_kill_parent();
         wr(Field<u16>{28}, scene::body(), u16{5});
         const u64 held = update_cycles(&enemy_update_1ffce<version_us>);
         two_kill_parent();
         return held - update_cycles(&enemy_update_1ffce<version_us>);
       },
       (cost::addq_w_d + cost::move_w_md).cycles},
      // 0x1F620's part routines, called alone. The script step: tst.w of the
      // attribute word, btst #8 of the flags and their beq/bne; with the script
      // run, jsr to it and tst.w, bne of the attribute after it; addq.w #1,28(a5)
      // of the finished count when the script has just rested the part.
      {"1F620 part script, no attribute", [] { return part_script(false, 0); },
       (cost::tst_w_d + cost::btst_d + cost::bcc_taken * 2).cycles},
      {"1F620 part script, not blasting", [] { return part_script(false, 0x0030); },
       (cost::tst_w_d + cost::btst_d + cost::bcc_taken * 2).cycles},
      {"1F620 part script runs", [] { return part_script(true, 0x0030); },
       (cost::tst_w_d + cost::btst_d + cost::bcc_taken * 2 + cost::jsr_a + cost::tst_w_d + cost::bcc_taken).cycles},
      {"1F620 part script rests", [] { return part_script(true, 0x0030, frames_before_rest()); },
       (cost::tst_w_d + cost::btst_d + cost::bcc_taken * 2 + cost::jsr_a + cost::tst_w_d + cost::bcc_taken +
        cost::addq_w_d)
           .cycles},
      // The part step: tst.w (a0) of the state and bmi; a gone part stops there.
      {"1F620 part step, gone", [] { return part_step(0x8000, 0, x0); }, part_state_test.cycles},
      // A hanging part: the health back at rest, the hit bits taken (move.w
      // #, move.b, andi, andi, cmpi of the state, bne), its threshold compared
      // (cmp, bcc); below it, the state and the effect set (two move.w #1 to (a0)).
      {"1F620 part step, hanging", [] { return part_step(0, 0, x0); },
       (part_state_test + part_hits + cost::alu_w_dr + cost::bcc_taken).cycles},
      {"1F620 part step, released", [] { return part_step(0, 0x8000, x0); },
       (part_state_test + part_hits + cost::alu_w_dr + cost::bcc_taken + cost::move_w_mi * 2).cycles},
      // A released part in view: the speed (addq, tst.b of the hits, beq, the
      // move), subtracted from x, jsr to is_off_screen and its bcc.
      {"1F620 part step, speeding off", [] { return part_step(1, 0, x0); },
       (part_state_test + part_hits + part_speed).cycles},
      // Carrying hits it gains 3 less: subq.w #3,2(a0) of the speed.
      {"1F620 part step, speeding off hit",
       [] {
         return part_step(1, 0, x0, [] { scene::set_byte(6, 0, static_cast<u8>(scene::byte_of(6, 0) | 0x10)); });
       },
       (part_state_test + part_hits + part_speed + cost::addq_w_d).cycles},
      // Out of view: btst #8 of its flags and bne; blasting, it stays. Else
      // with the other parts still there: addq.w #1,28(a5) of the finished
      // count, move.w #$8000 to the state (a0); the parts' states tested (tst, bmi, twice a part) until
      // one is not gone: part 6's, then part 7's.
      {"1F620 part step, out blasting",
       [] {
         return part_step(1, 0, 0x7000, [] { wr(body_flags, scene::entry(6), u16{0xA180}); });
       },
       (part_state_test + part_hits + part_speed + cost::btst_d + cost::bcc_taken).cycles},
      {"1F620 part step, out", [] { return part_step(1, 0, 0x7000); },
       (part_state_test + part_hits + part_speed + cost::btst_d + cost::bcc_taken + cost::addq_w_d +
        cost::move_w_mi + (cost::tst_w_d + cost::bcc_taken) * 4)
           .cycles},
      // The last part out halves the core's health: move.l of the body, lsr.w #1, the move back.
      {"1F620 part step, last out",
       [] {
         return part_step(1, 0, 0x7000, [] {
           scene::set_slot_word(36, 0x8000);
           scene::set_slot_word(40, 0xFFFF);
         });
       },
       (part_state_test + part_hits + part_speed + cost::btst_d + cost::bcc_taken + cost::addq_w_d +
        cost::move_w_mi + (cost::tst_w_d + cost::bcc_taken) * 6 + cost::move_l_dr + cost::shift_w_by(1) +
        cost::alu_w_ri)
           .cycles},
      // The inits, called again on their begun objects. 0x1FF60 placed at y
      // 0x1E00 or below: heading 60 for the children and the body (two
      // move.b) and the vertical flip (bset).
      {"1FF60 placed low",
       [] {
         return twin([] { two_kill_parent(0x2000); }, [] { two_kill_parent(0x1000); }, &enemy_init_1ff60<version_us>);
       },
       (cost::move_w_md * 2 + cost::bset_d).cycles},
      // The two-entry set-up after stage 2: clr.b of entry 1's health high byte.
      {"1FDCE after stage 2",
       [] { return twin([] { two_entry(3); }, [] { two_entry(2); }, &enemy_init_1fdce<version_us>); },
       cost::clr_w_d.cycles},
      // The alive frames.
      // The aimed shot due outside the fire zone: the reload (move.b
      // 31(a0),30(a0)) and the zone's jsr and bcs, the zone's answer measured alone.
      {"1D2E2 aimed shot outside the zone",
       [] {
         const auto at = [](u8 timer) {
           item_carrier({0x50, 0x00}, 0x5400);
           scene::set_byte(2, 30, timer);
         };
         at(0);
         const u64 due = update_cycles(&large_item_carrier_update_1d2e2<version_us>);
         at(5);
         const u64 not_due = update_cycles(&large_item_carrier_update_1d2e2<version_us>);
         const u64 zone = scene::cycles([](u32, u32) { is_outside_fire_zone(scene::entry(2)); });
         return due - not_due - zone;
       },
       (cost::move_w_dd + cost::jsr_a + cost::bcc_taken).cycles},
      // The eighth pair burst's end: clr.b of the bursts, addi.b #32,30(a6) to the timer.
      {"1E6A2 eighth pair burst",
       [] {
         return twin(
             [] {
               pod_carrier();
               scene::set_byte(0, 30, 0);
               scene::set_slot_byte(30, 5);
             },
             [] { scene::set_slot_byte(51, 7); }, [] { scene::set_slot_byte(51, 0); },
             &large_enemy_update_1e6a2<version_us>);
       },
       (cost::clr_w_d + cost::alu_w_md).cycles},
      // Joined, the first side gun's seventh shot: clr.b of its shots, addi.b #32,30(a0) to its countdown.
      {"1F12E side gun's seventh shot",
       [] {
         return twin(
             [] {
               joining_pair(2);
               scene::set_byte(4, 30, 0);
             },
             [] { scene::set_slot_byte(40, 6); }, [] { scene::set_slot_byte(40, 0); },
             &large_enemy_update_1ee20<version_us>);
       },
       (cost::clr_w_d + cost::alu_w_md).cycles},

      // A volley on a turned frame (bit 0 of byte +52): addq #8 to the direction.
      {"1D810 volley, turned",
       [] {
         return twin(cross_gun, [] { scene::set_slot_byte(52, 1); }, [] { scene::set_slot_byte(52, 0); },
                     &enemy_update_1d810<version_us>);
       },
       cost::addq_w_r.cycles},
      // Moving, the picture toggle due: move.b #4 of the timer, eori.w #0x71,4(a6) of the code.
      {"1E258 picture toggle",
       [] {
         return twin([] { row_gun(moving_script); }, [] { scene::set_slot_word(46, 0x0005); },
                     [] { scene::set_slot_word(46, 0x0305); }, &enemy_update_1e258<version_us>);
       },
       (cost::move_w_md + cost::alu_w_md).cycles},
      // Moving, the tail's step due: move.b #2 of the timer, tst.w of the y
      // step, bpl, addq/subq and andi.w #3 of the picture word 48(a5), the
      // code's look-up (move.w, add.w, lea, move.w (a0,d0.w)) and its move.
      {"1E258 tail step",
       [] {
         return twin([] { row_gun(moving_script); }, [] { scene::set_slot_word(46, 0x0500); },
                     [] { scene::set_slot_word(46, 0x0503); }, &enemy_update_1e258<version_us>);
       },
       (cost::move_w_md + cost::tst_w_d + cost::bcc_taken + cost::addq_w_d + cost::alu_w_md + cost::move_w_dr +
        cost::alu_w_rr + cost::lea_a + cost::move_w_xr + cost::move_w_rd)
           .cycles},
      // Firing, the twentieth frame of the eleventh tick: clr.b of the frames,
      // the ticks raised (addq.b #1 and cmpi.b #11 to 31(a5), bne) and phase 3 (move.w #3).
      {"1E258 last tick",
       [] {
         return twin([] { row_phase(2, 0, 0); }, [] { scene::set_slot_word(30, 0x130A); },
                     [] { scene::set_slot_word(30, 0x000A); }, &enemy_update_1e258<version_us>);
       },
       (cost::clr_w_d + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken + cost::move_w_md).cycles},
      // Opening, the step due: move.w #2 of the timer, the position raised
      // (addq.w #1 and cmpi.w #3 to 28(a5), bne) and the picture's look-up
      // (move.w, add.w, lea, move.w (a0,d0.w)) and move.
      {"1E258 opening step",
       [] {
         return twin([] { row_phase(1, 0, 0); }, as_set_up, [] { scene::set_slot_word(26, 5); },
                     &enemy_update_1e258<version_us>);
       },
       (cost::move_w_md + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken + cost::move_w_dr + cost::alu_w_rr +
        cost::lea_a + cost::move_w_xr + cost::move_w_rd)
           .cycles},
      // Closing down to position 0: clr.w of the phase.
      {"1E258 shut",
       [] {
         return twin([] { row_phase(3, 0, 1); }, as_set_up, [] { scene::set_slot_word(28, 2); },
                     &enemy_update_1e258<version_us>);
       },
       cost::clr_w_d.cycles},
      // Moving, the wheel's timer due: move.w #4, tst.w of the x step, bpl,
      // the code's move, addq/subq, cmpi #,d0, bne and its move back.
      {"1D2E2 wheel step",
       [] {
         return twin([] { item_carrier(moving_script); }, as_set_up, [] { scene::set_slot_word(30, 5); },
                     &large_item_carrier_update_1d2e2<version_us>);
       },
       (cost::move_w_md + cost::tst_w_d + cost::bcc_taken + cost::move_w_dr + cost::addq_w_r + cost::alu_w_mr +
        cost::bcc_taken + cost::move_w_rd)
           .cycles},
      // The fourth spread of the gun: clr.w 28(a0) of the count and the timer
      // reloaded (move.b 31(a0),30(a0)).
      {"1D2E2 fourth spread",
       [] {
         return twin(
             [] {
               item_carrier({0x50, 0x00});
               gun_out();
             },
             [] { scene::set_word(3, 28, 3); }, [] { scene::set_word(3, 28, 0); },
             &large_item_carrier_update_1d2e2<version_us>);
       },
       (cost::clr_w_d + cost::move_w_dd).cycles},
      // The hatch's closing step due: move.w #2 of the timer, cmpi and bne of
      // the state, the frame lowered (subq.w #1 and cmpi.w #0 to 38(a5), bne),
      // the picture's look-up (move.w, add.w, lea, move.w (a0,d0.w)) and move.
      {"1E090 attack step",
       [] {
         return twin([] { hatch(2, 0, 4); }, as_set_up, [] { scene::set_slot_word(36, 5); },
                     &enemy_update_1e090<version_us>);
       },
       (cost::move_w_md + cost::alu_w_dr + cost::bcc_taken + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken +
        cost::move_w_dr + cost::alu_w_rr + cost::lea_a + cost::move_w_xr + cost::move_w_rd)
           .cycles},
      // Closed again at frame 0: clr.w of the state and of the timer.
      {"1E090 shut",
       [] {
         return twin([] { hatch(2, 0, 1); }, as_set_up, [] { scene::set_slot_word(38, 4); },
                     &enemy_update_1e090<version_us>);
       },
       (cost::clr_w_d * 2).cycles},
      // The tail's picture due: move.w #3 of the timer, the step raised
      // (addq.w #1 and cmpi.w #8 to 36(a5), bne), add.w, lea, move.w (a0,d0.w)
      // and the move.
      {"1DEF6 picture step",
       [] {
         return twin([] { chain_picture(0, 2); }, as_set_up, [] { scene::set_slot_word(34, 2); },
                     &enemy_update_1def6<version_us>);
       },
       (cost::move_w_md + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken + cost::alu_w_rr + cost::lea_a +
        cost::move_w_xr + cost::move_w_rd)
           .cycles},
      // The eighth step goes back to 0: clr of the step.
      {"1DEF6 picture wraps",
       [] {
         return twin([] { chain_picture(0, 7); }, as_set_up, [] { scene::set_slot_word(36, 2); },
                     &enemy_update_1def6<version_us>);
       },
       cost::move_w_md.cycles},
      // Waiting with the start delay over, the ship level: phase 1 (move.w #1).
      {"1F0D6 ship level",
       [] {
         return twin([] { joining_pair(0, y0); }, as_set_up, [] { wr(ship_y, p1_ship, u16{0x3800}); },
                     &large_enemy_update_1ee20<version_us>);
       },
       cost::move_w_md.cycles},
      // Closing in short of 0xF00: addi.w #0x40,32(a5) to the offset.
      {"1F108 offset grows",
       [] {
         return twin([] { joining_pair(1); }, [] { scene::set_slot_word(32, 0xE00); },
                     [] { scene::set_slot_word(32, 0xF00); }, &large_enemy_update_1ee20<version_us>);
       },
       cost::alu_w_md.cycles},
      // Joined with part B still off its place: subi.w #0x100,32(a5) from the offset.
      {"1F12E offset shrinks",
       [] {
         return twin([] { joining_pair(2); }, [] { scene::set_slot_word(32, 0x100); },
                     [] { scene::set_slot_word(32, 0); }, &large_enemy_update_1ee20<version_us>);
       },
       cost::alu_w_md.cycles},
      // The twelfth table shot of the fifth burst: clr.b of the bursts, the
      // pod's mark tested (tst, bmi) and addi.b #64,30(a0) to the timer.
      {"1E6A2 fifth table burst",
       [] {
         return twin(pod_carrier, [] { scene::set_slot_byte(50, 4); }, [] { scene::set_slot_byte(50, 0); },
                     &large_enemy_update_1e6a2<version_us>);
       },
       (cost::clr_w_d + cost::tst_w_d + cost::bcc_taken + cost::alu_w_md).cycles},
      // A part hanging, the eighth volley: clr.b of the count, tst.b of the
      // aim, beq, subq.b #1,29(a0) of it and the timer reloaded (move.b d16,d16).
      {"1F620 eighth volley",
       [] {
         return twin(shedding_enemy, [] { scene::set_byte(4, 28, 7); }, [] { scene::set_byte(4, 28, 3); },
                     &large_enemy_update_1f620<version_us>);
       },
       (cost::clr_w_d + cost::tst_w_d + cost::bcc_taken + cost::addq_w_d + cost::move_w_dd).cycles},
      // No part hanging, the third volley: move.b #4 of the timer, clr.b of
      // the count, subq.b #2,29(a0) of the aim, cmp and bgt of its wrap.
      {"1F620 third free volley",
       [] {
         return twin([] { shed_all(2); }, as_set_up, [] { scene::set_byte(4, 28, 0); },
                     &large_enemy_update_1f620<version_us>);
       },
       (cost::move_w_md + cost::clr_w_d + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken).cycles},
      // The animation's countdown running: subq.w #1,48(a5) and its bne.
      {"1DB16 countdown",
       [] {
         return twin([] { stick_enemy(0, 0, 0, 5); }, as_set_up, [] { scene::set_slot_word(48, 0); },
                     &enemy_update_1db16<version_us>);
       },
       (cost::addq_w_d + cost::bcc_taken).cycles},
      // The top's animation running between steps: move.w 36(a5),d0 and
      // subq.w #1,36(a5) of the timer, bcc; lea, move.w of the step, add.w,
      // move.w (a0,d0.w),d16(a1).
      {"1DB16 top animates",
       [] {
         return twin([] { stick_enemy(1, 3, 2, 0); }, as_set_up, [] { scene::set_slot_word(34, 0); },
                     &enemy_update_1db16<version_us>);
       },
       (cost::move_w_dr + cost::addq_w_d + cost::bcc_taken + cost::lea_a + cost::move_w_dr + cost::alu_w_rr +
        cost::move_w_xd)
           .cycles},
      // The top's step due: move.w #1 of the timer, the step raised (addq.w #1
      // and cmpi.w #7 to 38(a5), bne).
      {"1DB16 top steps",
       [] {
         return twin([] { stick_enemy(1, 0, 2, 0); }, as_set_up, [] { scene::set_slot_word(36, 3); },
                     &enemy_update_1db16<version_us>);
       },
       (cost::move_w_md + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken).cycles},
      // Its seventh step ends it: clr.w of the step and of the running word.
      {"1DB16 top's last step",
       [] {
         return twin([] { stick_enemy(1, 0, 6, 0); }, as_set_up, [] { scene::set_slot_word(38, 2); },
                     &enemy_update_1db16<version_us>);
       },
       (cost::clr_w_d * 2).cycles},
      // The marker's bomb and third-button edges: addq or subq #1,32(a5) of its value each.
      {"1FEAC bomb edge",
       [] { return twin([] { marker(0x20); }, [] { marker(0); }, &boss_offset_tool_update<version_us>); },
       cost::addq_w_d.cycles},
      {"1FEAC third edge",
       [] { return twin([] { marker(0x40); }, [] { marker(0); }, &boss_offset_tool_update<version_us>); },
       cost::addq_w_d.cycles},
      // Moving with the turn due: move.b of the reload, move.b of the
      // direction, cmpi.b #32, bcs, addq/subq and its move back.
      {"1FFCE turn due",
       [] {
         return twin(
             [] {
               two_kill_parent();
               scene::set_slot_word(32, 0x0001);  // moving
             },
             [] { scene::set_slot_byte(44, 0); }, [] { scene::set_slot_byte(44, 5); },
             &enemy_update_1ffce<version_us>);
       },
       (cost::move_w_md + cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken + cost::addq_w_r + cost::move_w_rd)
           .cycles},
      // A child's turn keeps the direction to 0-63 besides: andi.b #0x3F.
      {"20276 turn due",
       [] { return twin([] { child_9d(0); }, [] { child_9d(5); }, &enemy_update_20276<version_us>); },
       (cost::move_w_md + cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken + cost::addq_w_r + cost::move_w_rd +
        cost::alu_w_mr)
           .cycles},
      // The second kill of the parent in its second picture turns the
      // children's direction word: cmpi.w of the code, bne, addq #1.
      {"1FFCE second kill, second picture",
       [] {
         return twin(
             [] {
               two_kill_parent();
               scene::set_slot_byte(32, 1);
               scene::hit(0x10, 0x7FFF);
             },
             [] { wr(body_sprite_code, scene::body(), u16{0x74A3}); },
             [] { wr(body_sprite_code, scene::body(), u16{0x7493}); }, &enemy_update_1ffce<version_us>);
       },
       cost::addq_w_r.cycles},
  };
}

class Cycles : public testing::TestWithParam<CycleCase> {};

TEST_P(Cycles, EachCaseChargesItsInstructions) { EXPECT_EQ(GetParam().measure(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Routines, Cycles, testing::ValuesIn(cases()),
                         [](const auto& info) { return cycle_case_name(info.param); });

}  // namespace enemies4_cycles_test
