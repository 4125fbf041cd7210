// What the fourth block's update handlers charge, case by case, on the program
// fiber: a frame cut where its clock crosses the deadline shows a player any
// charge that is off. Each row pins one routine's case, as the cycles of the
// update less those of a twin run (the same scene set up again) that stands
// for what the case shares: the body-script interpreter alone, or the same
// update in the neighbouring case. The pin is the sum of the instructions
// that the row's comment names.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/enemies4/enemies4.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/cycle_table.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace enemies4_cycles_test {

namespace scene = object_scene;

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

void two_kill_parent() {
  TestRom rom;
  scene::put_type(rom, type, 0x1FF60, 0x1FFCE, 0x1FFB2,
                  {{.flags = 0xA000, .attribute = 0x1000, .code = 0x7400, .health = 0x100, .speed = 0x20,
                    .direction = 40}});
  scene::start(rom, {});
  scene::begin(type);
}

// ---- The table -------------------------------------------------------------------------------


// The blast test: btst #8 of the flags, bne taken, jmp to the interpreter.
constexpr Cost blast_test = cost::btst_d + cost::bcc_taken + cost::jmp_a;
// The chain's frame after its own blast test (btst, bne taken): jsr to the
// interpreter; the count against 80 (cmpi, beq); addq to it, btst #0 of it, bne.
constexpr Cost chain_common = cost::btst_d + cost::bcc_taken + cost::jsr_a + cost::alu_w_dr + cost::bcc_taken;
constexpr Cost chain_count = cost::addq_w_a + cost::btst_r + cost::bcc_taken;
// The group byte read (move.b, beq); andi.b, add.b of count >> 3 (lsr).
constexpr Cost chain_group = cost::move_w_dr + cost::bcc_taken;
constexpr Cost chain_tag = cost::alu_w_rr * 2 + cost::shift_w;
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

std::vector<CycleCase> cases() {
  return {
      // The turning shooter's blast frame goes through the interpreter's second
      // entry: its blast test and then that entry's own jmp.
      {"1CF9E blast frame", [] { return blast_frame(turning_shooter, &enemy_update_1cf9e<version_us>); },
       (blast_test + cost::jmp_a).cycles},
      // Phase 1 with turning time left and the turn not due: subq.w of the
      // time, then the turn countdown's subq.b and bcc, against no time left.
      {"1CF9E turning, not due",
       [] {
         own_heading(100, 8);
         const u64 turning = update_cycles(&enemy_update_1cf9e<version_us>);
         own_heading(0, 8);
         return turning - update_cycles(&enemy_update_1cf9e<version_us>);
       },
       (cost::addq_w_a + cost::alu_w_ri + cost::bcc_taken).cycles},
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
      // While the countdown holds the health: subq.w of it, the held health's move.
      {"1FFCE health held",
       [] {
         two_kill_parent();
         wr(Field<u16>{28}, scene::body(), u16{5});
         const u64 held = update_cycles(&enemy_update_1ffce<version_us>);
         two_kill_parent();
         return held - update_cycles(&enemy_update_1ffce<version_us>);
       },
       (cost::addq_w_a + cost::move_w_md).cycles},
  };
}

class Cycles : public testing::TestWithParam<CycleCase> {};

TEST_P(Cycles, EachCaseChargesItsInstructions) { EXPECT_EQ(GetParam().measure(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Routines, Cycles, testing::ValuesIn(cases()),
                         [](const auto& info) { return cycle_case_name(info.param); });

}  // namespace enemies4_cycles_test
