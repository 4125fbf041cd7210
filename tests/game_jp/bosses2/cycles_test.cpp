// The cycles of the steps that only the Japanese program takes in the bosses
// of areas 3 and 5, the true last boss and the blast groups: one case played
// in each program (the same scene at each version's places) and the Japanese
// routine's cycles less the US one's, which is the Japanese step's own
// instructions (the US routines' cycles are pinned in
// tests/game/bosses2_cycles_test.cpp).
#include <gtest/gtest.h>

#include <array>

#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/area5_boss_scene.h"
#include "support/cycle_count.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/late_boss_parts.h"
#include "support/object_twins.h"
#include "support/services_rom.h"

namespace cycles_test {

using Row = cycle_count::VersionCase;

constexpr u32 slot = task_slot_address(5);
u32 body() { return rd(object_body, slot); }
u32 entry(u32 k) { return body() + k * body_entry_size; }
void sw(u32 o, u16 v) { ram_write16(slot + o, v); }
void eb(u32 k, u32 o, u8 v) { ram_write8(entry(k) + o, v); }
void ew(u32 k, u32 o, u16 v) { ram_write16(entry(k) + o, v); }

// Play cleared, player 1's ship in play, the object of the type in slot 5 run
// once (its set-up) by the version's runner.
void begin(int v, u8 type) {
  enemy_twins::start_scene(0, 0, 0, 1, 0x3000, false);
  enemy_twins::start_object(type);
  if (v == version_us)
    object_twins::run_slots<version_us>();
  else
    object_twins::run_slots<version_jp>();
}
template <void (*Us)(u32, u32), void (*Jp)(u32, u32)>
u64 run(int v) {
  services_rom::new_output();
  return cycle_count::in_action([v] { v == version_us ? Us(slot, body()) : Jp(slot, body()); });
}

// ---- The area-5 boss: the scene's records and tables at the version's places ------------

void put_area5(GameRom& rom) {
  enemy_twins::put_common(rom);
  object_twins::put_type(rom, area5_scene::type, 0x3AEA8, 11, 0x3B0F4);
  enemy_rom::put_template(rom, rom.at(0x3AF34), area5_scene::part_records({}));
  area5_scene::put_tables(rom, [&rom](u32 us) { return rom.at(us); });
}
// Arrived, the fight timer at the value.
void start_area5(int v, u16 timer) {
  begin(v, area5_scene::type);
  sw(26, 0);
  sw(22, timer);
}
constexpr auto area5 = run<area5_boss_update<version_us>, area5_boss_update<version_jp>>;

// ---- The true last boss's cross --------------------------------------------------------

void put_true_boss(GameRom& rom) {
  enemy_twins::put_common(rom);
  object_twins::put_type(rom, 0x7C, 0x3E358, 14, 0x3E5C8);
  enemy_rom::put_template(rom, rom.at(0x3E40E), true_boss_part_records(0x00030000));
}
constexpr auto cross = run<true_boss_cross_attack<version_us>, true_boss_cross_attack<version_jp>>;

// ---- The blast cluster ----------------------------------------------------------------------

void put_cluster(GameRom& rom) {
  enemy_twins::put_common(rom);
  object_twins::put_type(rom, 0x50, 0x22ED2, 19, 0x23046);
}
constexpr auto cluster = run<boss_part_update_23046<version_us>, boss_part_update_23046<version_jp>>;

const Row rows[] = {
    // +376: the Japanese boss first works out the timer's phases: their tests 130 (30, 18, 18, and below 10080 the
    // health's 40 and 24: move.l 16, cmpi.l #$19FFF,d0 14, bcc 10 and cmpi.l #149091,d0 14, bcc 10), phases 1 and 2
    // written 40 and the health held at 149,091 24 (move.l #imm,d16(An)); the ground's step 160 (move.w abs,d0 16 and
    // nine sub.w d0,d16(An) 16 each); then the run-out's test 22 before the destruction.
    {"area5_boss_update", "the fight timer runs out", put_area5, [](int v) { start_area5(v, 1); }, area5, 376},
    // -30: phases 1 and 2 written without the US test (cmp.w and bcc, 2 x 26 less); the Japanese frame's test of
    // the timer's run-out 22.
    {"area5_boss_update", "the timer's phases 1 and 2", put_area5, [](int v) { start_area5(v, 15000); }, area5, -30},
    // 0: the volley at the stored direction, turned for the next, costs what the US volley at the turned one
    // does.
    {"true_boss_cross_attack", "a volley at the stored direction", put_true_boss,
     [](int v) {
       begin(v, 0x7C);
       ew(4, 24, 1);
       eb(4, 27, 5);
       eb(4, 26, 3);
       wr(frame_count, u16{0});
     },
     cross, 0},
    // -100: entries 3 and 5's blasts started with option 0 (the US program's -2 keeps byte +3): 2 x 50 less in
    // start_blast_script's option steps (the US steps: not.w, two btst #n,Dn 20, their bcc, the cmpi and bcc) and
    // the script's first pass.
    {"boss_part_update_23046", "entries 3 and 5 start their blasts with option 0", put_cluster,
     [](int v) {
       begin(v, 0x50);
       for (u32 k = 0; k < 20; k++) ew(k, 30, k == 3 || k == 5 ? 1 : 0);
     },
     cluster, -100},
};

class JapaneseBosses2Cycles : public testing::TestWithParam<Row> {};

TEST_P(JapaneseBosses2Cycles, TheJapaneseStepCostsItsInstructions) {
  const Row& r = GetParam();
  const std::array<u64, 2> cycles = cycle_count::in_each_version(r);
  EXPECT_EQ(static_cast<i64>(cycles[version_jp]) - static_cast<i64>(cycles[version_us]), r.jp_minus_us)
      << r.routine << ": " << r.name << " (US " << cycles[version_us] << ")";
}

INSTANTIATE_TEST_SUITE_P(Rows, JapaneseBosses2Cycles, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row>& info) {
                           return cycle_count::row_name(info.index, info.param.name);
                         });

}  // namespace cycles_test
