// What the fifth block's update handlers charge, case by case, on the program
// fiber: a frame cut where its clock crosses the deadline shows a player any
// charge that is off. Each row pins one routine's case, as the cycles of the
// update less those of a twin run (the same scene set up again) that stands
// for what the case shares: the body-script interpreter alone on the entries
// it runs, or the draw-list requests alone. The pin is the sum of the
// instructions that the row's comment names.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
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

// ---- The table -------------------------------------------------------------------------------


// The blast test: btst #8 of the flags, bne taken, jmp to the interpreter.
constexpr Cost blast_test = cost::btst_d + cost::bcc_taken + cost::jmp_a;
// The blast test of the types with several entries (btst, bne taken); at each
// entry tst.w of its attribute word and beq, and for a live one moveq, lea and
// jsr to the interpreter; after them tst of the count and bne, and with none
// run, jmp to end_object.
u32 live_blasts(u32 entries, u32 live) {
  const Cost head = cost::btst_d + cost::bcc_taken;
  const Cost test = cost::tst_w_d + cost::bcc_taken;
  const Cost run = cost::moveq + cost::lea_d + cost::jsr_a;
  const Cost tail = cost::tst_w_r + cost::bcc_taken;
  return head.cycles + entries * test.cycles + live * run.cycles + tail.cycles + (live == 0 ? cost::jmp_a.cycles : 0);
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
  };
  // The types whose blast frame is the first entry's script alone, through
  // the interpreter's first entry.
  const std::pair<const char*, const TypeScene*> first_entry[] = {
      {"43240 blast frame", &enemy_43240}, {"3CC62 blast frame", &escort_pod},  {"3FC74 blast frame", &homing_gunner},
      {"3FDC8 blast frame", &turning_part}, {"3CEB0 blast frame", &boss_turret}, {"3C68E blast frame", &gun_ring},
      {"40568 blast frame", &orbiter},      {"3F9B6 blast frame", &spinner},     {"3C804 blast frame", &volley_hatch},
      {"3CA5A blast frame", &aimed_hatch},
  };
  for (const auto& [name, t] : first_entry) c.push_back({name, [t] { return blast_frame(*t); }, blast_test.cycles});
  return c;
}

class Cycles : public testing::TestWithParam<CycleCase> {};

TEST_P(Cycles, EachCaseChargesItsInstructions) { EXPECT_EQ(GetParam().measure(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Routines, Cycles, testing::ValuesIn(cases()),
                         [](const auto& info) { return cycle_case_name(info.param); });

}  // namespace enemies5_cycles_test
