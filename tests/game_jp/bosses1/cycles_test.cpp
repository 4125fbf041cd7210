// The cycles of the steps that only the Japanese program takes in the bosses
// of areas 1, 2 and 4 and the large enemy 0x15BA2's pods: one case played in
// each program (the same scene at each version's places) and the Japanese
// routine's cycles less the US one's, which is the Japanese step's own
// instructions (the US routines' cycles are pinned in
// tests/game/bosses1_cycles_test.cpp).
#include <gtest/gtest.h>

#include <array>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/boss_twins.h"
#include "support/cycle_count.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"

namespace cycles_test {

using Row = cycle_count::VersionCase;

constexpr u32 slot = boss_twins::boss_slot;
u32 body() { return rd(object_body, slot); }
u32 entry(u32 k) { return body() + k * body_entry_size; }
void sb(u32 o, u8 v) { ram_write8(slot + o, v); }
void sw(u32 o, u16 v) { ram_write16(slot + o, v); }
void eb(u32 k, u32 o, u8 v) { ram_write8(entry(k) + o, v); }
void ew(u32 k, u32 o, u16 v) { ram_write16(entry(k) + o, v); }
void set_flags(u32 k, u16 bits) { wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | bits)); }

// Play cleared, player 1's ship in play.
void play() { enemy_twins::start_scene(0, 0, 0, 1, 0x3000, false); }
template <void (*Us)(u32, u32), void (*Jp)(u32, u32)>
u64 run(int v) {
  services_rom::new_output();
  return cycle_count::in_action([v] { v == version_us ? Us(slot, body()) : Jp(slot, body()); });
}

// ---- The area-1 boss: its set-up left by the twins' start, arrived -------------------

void put_area1(GameRom& rom) {
  enemy_twins::put_common(rom);
  std::vector<enemy_rom::TemplateRecord> parts(19);
  for (u32 k = 0; k < 19; k++) {
    parts[k].flags = 0x8081;
    parts[k].attribute = 0x2E00;
  }
  parts[1].health = 0x5FFF;
  object_twins::put_type(rom, 49, 0x211FA, 18, 0x213B8);
  enemy_rom::put_template(rom, rom.at(0x20FE4), parts);
}
void start_area1(int v) {
  play();
  if (v == version_us)
    boss_twins::start_boss<version_us>(49, 18, 0x20FE4, 0x3000, 0x1000, 18);
  else
    boss_twins::start_boss<version_jp>(49, 18, 0x20FE4, 0x3000, 0x1000, 18);
  sw(38, 0x7000);
  sw(40, 0x7000);
}
constexpr auto area1 = run<area1_boss_update<version_us>, area1_boss_update<version_jp>>;

// ---- The area-2 boss: standing, its weapons idle ---------------------------------------

void put_area2(GameRom& rom) {
  enemy_twins::put_common(rom);
  object_twins::put_type(rom, 60, 0x26E98, 23, 0x26FA2);
  enemy_rom::put_template(rom, rom.at(0x26BF6), boss_twins::area2_parts());
}
void start_area2(int v) {
  play();
  if (v == version_us)
    boss_twins::start_boss<version_us>(60, 23, 0x26BF6, 0x3000, 0x1000, 23);
  else
    boss_twins::start_boss<version_jp>(60, 23, 0x26BF6, 0x3000, 0x1000, 23);
  wr(object_run_flags, slot, static_cast<u8>(rd(object_run_flags, slot) | object_motion_holding));
  ew(19, 30, 3);
  wr(frame_count, u16{1});  // no facing step
}
constexpr auto area2 = run<area2_boss_update<version_us>, area2_boss_update<version_jp>>;

// ---- The area-4 boss: no companion --------------------------------------------------------

void put_area4(GameRom& rom) {
  enemy_twins::put_common(rom);
  object_twins::put_type(rom, 62, 0x2440E, 38, 0x24582);
  enemy_rom::put_template(rom, rom.at(0x24118), boss_twins::area4_parts());
}
void start_area4(int v) {
  play();
  if (v == version_us)
    boss_twins::start_boss<version_us>(62, 38, 0x24118, 0x3000, 0x1000, 38);
  else
    boss_twins::start_boss<version_jp>(62, 38, 0x24118, 0x3000, 0x1000, 38);
  wr(tracked_companion, u32{0});
  sw(50, 30288);
  sw(54, 30288);
}
constexpr auto area4 = run<area4_boss_update<version_us>, area4_boss_update<version_jp>>;

// ---- The pods of the large enemy 0x15BA2 ---------------------------------------------------

constexpr u32 pod = body_pool_a + 40 * body_entry_size;
void put_pod(GameRom& rom) {
  enemy_twins::put_common(rom);
  object_twins::put_type(rom, 0x50, 0x159CA, 11, 0x15BA2);
  enemy_rom::put_template(rom, rom.at(0x15B16), std::vector<enemy_rom::TemplateRecord>(5));
}
// A pod launching from the owner in slot 5, its flash's step count given.
void start_pod(int v, u16 flash_steps) {
  play();
  if (v == version_us)
    boss_twins::start_boss<version_us>(0x50, 11, 0x15B16, 0x3000, 0x1000, 0);
  else
    boss_twins::start_boss<version_jp>(0x50, 11, 0x15B16, 0x3000, 0x1000, 0);
  wr(body_flags, pod, u16{0x8000});
  wr(body_attributes, pod, u16{0x3B30});
  wr(body_position, pod, u32{0x30001000});
  wr(body_flags, pod + body_entry_size, u16{0x8000});
  ram_write16(pod + body_entry_size + 24, 10);
  ram_write16(pod + body_entry_size + 26, flash_steps);
}
u64 pod_update(int v) {
  services_rom::new_output();
  return cycle_count::in_action([v] {
    v == version_us ? large_enemy_15ba2_pod_update<version_us>(slot, pod)
                    : large_enemy_15ba2_pod_update<version_jp>(slot, pod);
  });
}

const Row rows[] = {
    // +12: the burst's first frame not counted (count_to_zero's tst.b d16(An), beq, subq.b to d16(An), bne: 48 less)
    // and the core's health held and tested without a hit (60: tst.b, beq, move.w #, tst.w, bpl).
    {"area1_boss_update", "a wander burst's start", put_area1,
     [](int v) {
       start_area1(v);
       sb(36, 1);
       wr(body_x, body(), u16{0x3B00});
     },
     area1, 12},
    // +60: the core's health held and tested without a hit: tst.b and beq 22, move.w # 16, tst.w and bpl 22.
    {"area1_boss_update", "no hit on the core", put_area1, start_area1, area1, 60},
    // -80: the scroll stopped once, not every dying frame: clr.w d16(An) and jsr 36 for the four clr.w abs.l, clr.w
    // and jsr 116.
    {"area1_boss_update", "dying", put_area1,
     [](int v) {
       start_area1(v);
       set_flags(1, body_script_running);
       eb(1, 28, 0xFF);
       sw(36, 100);
     },
     area1, -80},
    // +16: launcher 15's delay of 0xFF counted (subq.b and btst to d16(An), beq 42) for the stop test (cmpi.b to
    // d16(An), beq 26).
    {"area2_boss_update", "launcher 15's delay at 0xFF", put_area2,
     [](int v) {
       start_area2(v);
       eb(14, 30, 5);
     },
     area2, 16},
    // -36: cannon 9 fires at the current rank: no rank kept nor stored (move.w abs.l,Dn 16, move.w #,abs.l 20) nor
    // put back (restore_bullet_rank 16); launcher 15's delay counted, +16.
    {"area2_boss_update", "cannon 9 fires", put_area2,
     [](int v) {
       start_area2(v);
       eb(9, 30, 0);
       ew(9, 16, 0x100);
     },
     area2, -36},
    // +38: the burst's second launch taken off only while one is left (tst.b d16(An), beq 22); launcher 15's delay
    // counted, +16.
    {"area2_boss_update", "a burst launched", put_area2,
     [](int v) {
       start_area2(v);
       eb(14, 20, 3);
     },
     area2, 38},
    // +44: the leg's random draw kept in slot word +40 (ext.w 4, asl.w #7 20, addi.w #$2A00,d0 8, move.w 12); the
    // last pool's tests of +50, +54 and +58 (66) for reserves_left's (66).
    {"area4_boss_update", "a leg's start", put_area4,
     [](int v) {
       start_area4(v);
       sb(25, 0x16);
     },
     area4, 44},
    // -490: before the fight the hit step only refills the health: no colours put back (jsr 20, rest_colours
    // 432, rts 16) nor warning (reserves_left 66); the damage effects' tests 66 for reserves_left's 66; a leg's start
    // with its draw kept 44.
    {"area4_boss_update", "not active: the health refilled", put_area4, start_area4, area4, -490},
    // +44: the leg's start with its draw kept 44; the damage effects from entry 0 held by +58: their tests 66 for
    // reserves_left's 66, the three effects costing the same from either entry.
    {"area4_boss_update", "the last pool's damage effects", put_area4,
     [](int v) {
       start_area4(v);
       sb(25, 0x16);
       sw(50, 0);
       sw(54, 0);
       ew(1, 26, 0);
       wr(body_health, body(), u16{0x1000});
     },
     area4, 44},
    // +22: the view test's condition (tst.b, bne) on the flash entry's byte +26.
    {"large_enemy_15ba2_pod_update", "the view test", put_pod, [](int v) { start_pod(v, 5); }, pod_update, 22},
    // -108: the flash's count past 255: the condition 22 and no view test (jsr and bcs 30, is_off_screen_scrolled
    // 100).
    {"large_enemy_15ba2_pod_update", "the flash's count past 255: no view test", put_pod,
     [](int v) { start_pod(v, 0x0105); }, pod_update, -108},
};

class JapaneseBosses1Cycles : public testing::TestWithParam<Row> {};

TEST_P(JapaneseBosses1Cycles, TheJapaneseStepCostsItsInstructions) {
  const Row& r = GetParam();
  const std::array<u64, 2> cycles = cycle_count::in_each_version(r);
  EXPECT_EQ(static_cast<i64>(cycles[version_jp]) - static_cast<i64>(cycles[version_us]), r.jp_minus_us)
      << r.routine << ": " << r.name << " (US " << cycles[version_us] << ")";
}

INSTANTIATE_TEST_SUITE_P(Rows, JapaneseBosses1Cycles, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row>& info) {
                           return cycle_count::row_name(info.index, info.param.name);
                         });

}  // namespace cycles_test
