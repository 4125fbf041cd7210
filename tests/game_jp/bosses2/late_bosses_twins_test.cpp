// The late bosses over the version: the area-3 boss, the area-5 boss and the
// true last boss, each scene (type table, part records, tables, ships and
// what the frames do to the boss) at the US places of a US ROM and at their
// Japanese images in a Japanese ROM, each run through its own program's
// object runner, gives the same work RAM, sprite RAM, register writes and
// clock. The Japanese ROM holds decoys at the US places of the boss's tables,
// and the US program's tables are not copied in the Japanese run. Then the
// labels and the address pairs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/area5_boss_scene.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/late_boss_parts.h"
#include "support/object_twins.h"
#include "support/register_log.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace late_bosses_twins_test {

using action_program::run;
using enemy_rom::TemplateRecord;
using object_twins::put_type;
using object_twins::run_slots;

constexpr u32 first_slot = task_slot_address(5);

// One boss: its type, labels, part records (entries less one), the records
// and tables it reads (put at the version's places) and the US addresses of
// those tables, where the Japanese ROM gets decoys.
struct Boss {
  u8 type;
  u32 init;
  u32 update;
  u32 records;
  u8 count;
  std::function<std::vector<TemplateRecord>()> parts;
  std::function<void(GameRom&)> tables;
  std::vector<u32> decoys;
  std::vector<u32> counter_entries = {};
};

struct Scene {
  u16 x = 0x3000, y = 0x1000;
  std::vector<u8> script = {0x10, 0x00};  // still
  u16 ships = 1;                          // 0: none in play, 1: player 1, 2: both
  u16 ship_x = 0x3400;                    // player 1's (player 2's 0x1000 further)
  u16 loop_value = 0;
  u16 stage_value = 0;
  u32 frames = 1;
  // Before the slots run in each frame (0: the first run, before the init).
  std::function<void(u32 frame)> each = {};
};

u32 body() { return rd(object_body, first_slot); }
u32 entry(u32 k) { return body() + body_entry_size * k; }
u16 slot_word(u32 o) { return ram_read16(first_slot + o); }
void set_slot_word(u32 o, u16 v) { ram_write16(first_slot + o, v); }
bool boss_lives() { return rd(task_status, first_slot) != 0; }
// The objects of the type that the boss started (task slots from 7 on).
u32 objects_of_type(u8 type) {
  u32 n = 0;
  for (u32 i = spawn_first_slot; i < task_slots.count; i++) {
    const u32 s = task_slot_address(i);
    n += (rd(task_status, s) & 0x8000) != 0 && rd(object_type, s) == type;
  }
  return n;
}
void hit(u32 k, u16 bits, u16 damage) {
  wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | bits));
  wr(body_health, entry(k), static_cast<u16>(rd(body_health, entry(k)) - damage));
}

void clear_late_boss_words() {
  for (const RamWord w : {late_boss_phase, boss_turret_count, escort_blowup_signal, escort_down_a, escort_down_b,
                          boss_gun_open, late_boss_last_phase, objects_frozen, fire_off_timer,
                          bullet_rank, homing_bullet_speed, large_enemy_count})
    wr(w, u16{0});
  wr(boss_flags, u8{0});
}

template <int V>
void play(const Boss& boss, const Scene& sc) {
  if constexpr (V == version_jp) {
    // The bosses run on the Japanese copies alone.
    EXPECT_EQ(program_tables<version_us>().rom_003EBE.data, nullptr);
    EXPECT_EQ(program_tables<version_us>().rom_001304.data, nullptr);
  }
  run([&] {
    enemy_rom::clear_play();
    services_rom::new_output();
    clear_late_boss_words();
    wr(loop, sc.loop_value);
    wr(stage, sc.stage_value);
    enemy_rom::place_ship(p1_ship, sc.ship_x, 0x4800, sc.ships == 0 ? 0 : 0x8000);
    enemy_rom::place_ship(p2_ship, static_cast<u16>(sc.ship_x + 0x1000), 0x4000, sc.ships == 2 ? 0x8000 : 0);
    wr(task_status, first_slot, u16{0x8005});
    wr(object_run_flags, first_slot, u8{0});
    wr(object_type, first_slot, boss.type);
    if (sc.each) sc.each(0);
    run_slots<V>();
  });
  enemy_twins::run_frames<V>(sc.frames, [&](u32 f) {
    if (sc.each) sc.each(f);
  });
}

// The ROM addresses that work RAM keeps, moved to the Japanese program's: the
// blast scripts' pointers (but in the boss's entries that keep counters in
// their longs +20), the slots' damage lists and the fade's source.
void relate_pointers(const Boss& boss) {
  const auto relate = [](u32 cell) {
    const u32 v = ram_read32(cell);
    if (v != 0 && v < 0x050000) ram_write32(cell, rom_address<version_jp>(v));
  };
  for (u32 e = 0; e < body_pool_a_entries; e++) {
    const u32 entry = body_pool_a + e * body_entry_size;
    bool counter = false;
    for (const u32 k : boss.counter_entries) counter = counter || entry == body() + body_entry_size * k;
    const u32 v = rd(body_script_pointer, entry);
    if (!counter && v >= services_rom::script_base && v < services_rom::script(16))
      relate(entry + body_script_pointer.offset);
  }
  for (u32 s = 0; s < task_slots.count; s++) relate(task_slot_address(s) + object_rom_data.offset);
  if (rd(fade_source) != 0) wr(fade_source, rom_address<version_jp>(rd(fade_source)));
}

TwinOutcome run_twin(const Boss& boss, const Scene& sc, int version) {
  GameRom rom(version);
  if (version == version_jp)
    for (const u32 us : boss.decoys) {
      rom.put16(us, 0x7E5A);
      rom.put16(us + 2, 0x5A7E);
    }
  enemy_twins::put_common(rom);
  // The turrets and launches stay where the tests can count them.
  for (const u8 t : {0x1F, 0x6C}) put_type(rom, t, 0x0D128, 0, 0x117A0);
  enemy_rom::put_placement(rom, sc.x, sc.y, sc.script);
  put_type(rom, boss.type, boss.init, boss.count, boss.update);
  enemy_rom::put_template(rom, rom.at(boss.records), boss.parts());
  boss.tables(rom);
  action_program::start_version(rom, version);
  RegisterLog log;
  if (version == version_us) {
    play<version_us>(boss, sc);
    relate_pointers(boss);
  } else {
    play<version_jp>(boss, sc);
  }
  return capture_twin_outcome(log);
}

// japanese: what the Japanese run leaves otherwise, written into the US outcome.
void expect_twins(const Boss& boss, const std::string& what, const Scene& sc,
                  const std::function<void(TwinOutcome&)>& japanese = {}) {
  SCOPED_TRACE(what);
  TwinOutcome us = run_twin(boss, sc, version_us);
  if (japanese) japanese(us);
  expect_same_outcome(us, run_twin(boss, sc, version_jp));
}

// A damage list behind the records: one effect at the health and below, then its end.
void put_damage_list(GameRom& rom, u32 at, u32 threshold) {
  rom.put32(at, threshold);
  rom.put16(at + 4, 2);
  rom.put32(at + 6, 0);
  rom.put16(at + 10, 0x8000);
}

// The shower's blast words, told apart.
void put_blast_words(GameRom& rom) {
  for (u32 i = 0; i < 4; i++) rom.put16(rom.at(0x3A08C) + 2 * i, static_cast<u16>(0x2301 + 0x101 * i));
}

// Every frame from `from` on, an action at the frames listed.
std::function<void(u32)> at_frames(std::vector<std::pair<u32, std::function<void()>>> steps) {
  return [steps](u32 f) {
    for (const auto& [frame, step] : steps)
      if (frame == f) step();
  };
}

// ---- The area-3 boss --------------------------------------------------------------------

constexpr u32 area3_start_health = 0x00010000;

struct Area3Setup {
  u8 arm1_rest = 0xFF;  // long rests: the arms idle
  u8 arm2_rest = 0xFF;
  u8 turret_count = 5;
  u8 volley_period = 4;
  u8 next_volley_index = 4;
};

Boss area3_boss(const Area3Setup& s = {}) {
  const auto parts = [s] {
    std::vector<TemplateRecord> parts(9);
    for (u32 k = 0; k < 9; k++) {
      parts[k].attribute = (k == 3 || k == 5) ? 0x2900 : 0x2500;
      parts[k].code = static_cast<u16>(0x300 + k);
    }
    for (const u32 k : {0u, 4u, 6u}) parts[k].health = 0x7FFF;
    parts[1].timer = static_cast<u16>(area3_start_health >> 16);
    parts[1].scroll_step = static_cast<u16>(area3_start_health);
    parts[1].script = u32{s.turret_count} << 24 | u32{3} << 16;
    parts[3].speed = s.arm1_rest;
    parts[5].speed = s.arm2_rest;
    parts[3].direction = parts[5].direction = 0x80;
    parts[8].code = 0x574;
    parts[8].health = 0x7000;  // the gun opening
    parts[8].bytes[1] = s.next_volley_index;
    parts[8].bytes[2] = 16;
    parts[8].bytes[3] = s.volley_period;
    return parts;
  };
  const auto tables = [](GameRom& rom) {
    put_damage_list(rom, rom.at(0x396B8) + 9 * 28, 0x8000);
    for (u32 i = 0; i < 4; i++) rom.put16(rom.at(0x3A21C) + 2 * i, static_cast<u16>(0x0E00 + i));
    put_blast_words(rom);
    for (u32 i = 0; i < 3; i++) rom.put32(rom.at(0x3984C) + 4 * i, 0x10000000u * (i + 1) + 0x0100u * (i + 1));
    for (u32 w1 = 0; w1 <= 66; w1 += 2) rom.put16(rom.at(0x3A094) + w1, static_cast<u16>(0x0100 + 8 * w1));
    for (u32 w2 = 0; w2 <= 24; w2 += 2) {
      rom.put16(rom.at(0x39E9A) + w2, static_cast<u16>(0x0700 | (3 + w2)));
      rom.put32(rom.at(0x3A224) + 2 * w2, 0x01000000 + w2);
      rom.put32(rom.at(0x3A258) + 2 * w2, 0x02000000 + w2);
    }
    // The gun's volley lists {count less one, direction steps}, by index.
    const u32 list_a = rom.at(0x031A00), list_b = rom.at(0x031A40);
    for (u32 i = 0; i <= 0x44; i += 4) {
      rom.put32(rom.at(0x3A108) + i, list_a);
      rom.put32(rom.at(0x3A0D8) + i, list_b);
    }
    rom.put16(list_a, 0);
    rom.put16(list_a + 2, 50);
    rom.put16(list_b, 2);
    rom.put16(list_b + 2, 0);
    rom.put16(list_b + 4, 4);
    rom.put16(list_b + 6, 4);
    for (u32 i = 0; i < 8; i++) rom.put16(rom.at(0x28B64) + 2 * i, static_cast<u16>(0x0100 * i));
  };
  return {0x4B, 0x39652, 0x3985C, 0x396B8, 8, parts, tables,
          {0x396B8 + 9 * 28, 0x3A21C, 0x3A08C, 0x3984C, 0x3A094, 0x39E9A, 0x3A224, 0x3A258, 0x3A0D8, 0x3A108}};
}

void area3_arrived() { set_slot_word(34, 1); }
void area3_set_health(u32 v) { ram_write32(entry(1) + 16, v); }

TEST(Area3BossTwins, ArrivalAndDamage) {
  expect_twins(area3_boss(), "the arrival to frame 300 and after", {.frames = 306});
  EXPECT_EQ(slot_word(34), 0);
  EXPECT_NE(rd(body_flags, entry(4)) & body_hittable, 0);
  // The damage long with the core moving left, standing and moving right.
  const struct {
    const char* way;
    std::vector<u8> script;
  } moves[] = {{"left", {0xC0, 2, 0x20, 0x00}}, {"nowhere", {0x10, 0x00}}, {"right", {0xC0, 2, 0x00, 0x00}}};
  for (const auto& move : moves)
    for (const u32 k : {0u, 4u}) {
      expect_twins(area3_boss(), "a hit on entry " + std::to_string(k) + " moving " + move.way,
                   {.script = move.script, .frames = 8, .each = at_frames({{1, area3_arrived}, {4, [k] {
                                                                   hit(k, body_hit_by_p1, 0x0123);
                                                                 }}})});
    }
}

TEST(Area3BossTwins, ArmCycleAndLatePhase) {
  // Both arms swing out, fire and swing back; arm 2's return starts the late phase.
  u32 late_from = 0;
  expect_twins(area3_boss({.arm1_rest = 12, .arm2_rest = 2}), "an arm cycle",
               {.ships = 2, .frames = 420, .each = [&late_from](u32 f) {
                  if (f == 1) area3_arrived();
                  if (late_from == 0 && rd(late_boss_phase) != 0) late_from = f;
                }});
  EXPECT_EQ(late_from, 108u);  // set by arm 2's return in frame 107
  EXPECT_EQ(rd(homing_bullet_speed), 0);  // -2 raised by 2
}

TEST(Area3BossTwins, GunEscortsAndTurret) {
  for (const u8 period : {u8{4}, u8{5}})
    expect_twins(area3_boss({.volley_period = period, .next_volley_index = 0x44}),
                 "the gun, escorts and turret, period " + std::to_string(period),
                 {.ships = 2, .frames = 560, .each = at_frames({{1, [] {
                                                                  area3_arrived();
                                                                  wr(late_boss_phase, u16{1});
                                                                }},
                                                                {40, [] { wr(boss_turret_count, u16{1}); }},
                                                                {90, [] { wr(boss_turret_count, u16{0}); }}})});
  EXPECT_GE(objects_of_type(0x1F), 2u);
}

TEST(Area3BossTwins, KillTimeoutAndTheWholeEnd) {
  expect_twins(area3_boss(), "a kill",
               {.ships = 2, .frames = 240, .each = at_frames({{1, area3_arrived}, {3, [] {
                                                               area3_set_health(0x40);
                                                               hit(0, body_hit_by_p1, 0x0100);
                                                             }}})});
  EXPECT_NE(rd(boss_flags) & 0x02, 0);
  for (const u16 ships : {u16{1}, u16{0}})
    expect_twins(area3_boss(), "a time-out with ships " + std::to_string(ships),
                 {.ships = ships, .frames = 240, .each = at_frames({{1, [] {
                                                                      area3_arrived();
                                                                      wr(late_boss_phase, u16{1});
                                                                      set_slot_word(22, 3);
                                                                    }}})});
}

// ---- The area-5 boss --------------------------------------------------------------------

Boss area5_boss(const area5_scene::BossSetup& s = {}) {
  const auto tables = [](GameRom& rom) {
    area5_scene::put_tables(rom, [&rom](u32 us) { return rom.at(us); });
    for (u32 i = 0; i < 8; i++) rom.put16(rom.at(0x28B74) + 2 * i, static_cast<u16>(0x0100 * i));
  };
  return {area5_scene::type, 0x3AEA8, 0x3B0F4, 0x3AF34, 11, [s] { return area5_scene::part_records(s); }, tables,
          {area5_scene::damage_list, 0x3A08C, 0x3BE42, 0x3BDA2, 0x3BDAE, 0x3BDB4, 0x3BDBA, 0x3BDDA, 0x3BDFA},
          {6}};
}

void area5_arrived() { set_slot_word(26, 1); }
void area5_set_health(u32 v) { ram_write32(body() + 28, v); }

TEST(Area5BossTwins, ArrivalPhasesAndTheProximityVolley) {
  expect_twins(area5_boss(), "the arrival", {.frames = 304});
  struct Phase {
    u32 health;
    u16 timer;
    u16 japanese_phase = 0;  // 0: as the US program's
  };
  // One frame on each side of every edge (the timer counts before it is read).
  // Where the timer's phase 2 meets a health at or below 149092 the Japanese
  // program's health phase writes 1 over it.
  const Phase phases[] = {{149092, 25000},    {149093, 25000},    {85196, 25000},     {85197, 25000},
                          {42596, 25000},     {42595, 25000},     {0x30000, 20160},   {0x30000, 20161},
                          {0x30000, 15120},   {0x30000, 15121},   {0x30000, 10080, 1}, {0x30000, 10081},
                          {0x19000, 5040, 1}, {0x19000, 5041, 1}};
  for (const Phase& p : phases)
    expect_twins(
        area5_boss(), "health " + std::to_string(p.health) + " timer " + std::to_string(p.timer),
        {.frames = 2, .each = at_frames({{1, [p] {
                                          area5_arrived();
                                          area5_set_health(p.health);
                                          set_slot_word(22, p.timer);
                                        }}})},
        [p](TwinOutcome& us) {
          if (p.japanese_phase != 0) us.ram[(late_boss_phase.address - 0x100000) / 2] = p.japanese_phase;
        });
  EXPECT_EQ(rd(late_boss_last_phase), 0);  // 5041 counted to 5040
  std::vector<size_t> fired;
  for (const u16 x : {u16{0x29BF}, u16{0x29C0}}) {
    expect_twins(area5_boss(), "the proximity volley for a ship at x " + std::to_string(x),
                 {.ship_x = x, .frames = 40, .each = at_frames({{1, area5_arrived}})});
    fired.push_back(enemy_rom::bullets().size());
  }
  EXPECT_EQ(fired[0], 0u);
  EXPECT_GT(fired[1], 0u);
}

TEST(Area5BossTwins, WeaponsInTurnsAndWaves) {
  for (const u16 ships : {u16{1}, u16{2}})
    expect_twins(area5_boss({.gun_wait = 4, .gun_wait_reload = 3, .launch_count = 20}),
                 "the weapons with ships " + std::to_string(ships),
                 {.ships = ships, .frames = 600, .each = at_frames({{1, area5_arrived}, {300, [] {
                                                                      wr(p1_ship_lost, u16{1});
                                                                    }}})});
  EXPECT_GT(objects_of_type(0x6C) + objects_of_type(0x0D), 0u);
}

TEST(Area5BossTwins, KillAndTimeoutToTheirEndInBothLoops) {
  for (const u16 loop_value : {u16{0}, u16{1}}) {
    expect_twins(area5_boss(), "a kill in loop " + std::to_string(loop_value + 1),
                 {.loop_value = loop_value, .frames = 420, .each = at_frames({{1, area5_arrived}, {3, [] {
                                                                                area5_set_health(0x40);
                                                                                hit(0, body_hit_by_p1, 0x0100);
                                                                              }}})});
    EXPECT_EQ(boss_lives(), loop_value == 0);  // the second loop's boss ends itself
    expect_twins(area5_boss(), "a time-out in loop " + std::to_string(loop_value + 1),
                 {.loop_value = loop_value, .frames = 420, .each = at_frames({{1, [] {
                                                                                area5_arrived();
                                                                                set_slot_word(22, 2);
                                                                              }}})});
  }
}

// The Japanese boss on its own. The frame whose count takes the life timer to
// 0 still works out the timer's phases (2 below 15120, the health held at
// 149091 below 10080) and moves the parts with the ground before the blasts.
TEST(Area5BossJapanese, TheTimeOutFrameSetsThePhasesAndScrollsThePartsFirst) {
  static u16 part_y;
  run_twin(area5_boss(), {.frames = 3, .each = at_frames({{1, [] {
                                                            area5_arrived();
                                                            set_slot_word(22, 2);
                                                          }},
                                                          {2, [] {
                                                            area5_set_health(0x30000);
                                                            wr(late_boss_phase, u16{0});
                                                            wr(scroll_base_step, u16{0x20});
                                                            part_y = rd(body_y, entry(3));
                                                          }}})},
           version_jp);
  EXPECT_EQ(slot_word(28), 220);  // the blasts begun
  EXPECT_EQ(rd(escort_blowup_signal), 1);
  EXPECT_EQ(rd(late_boss_phase), 2);
  EXPECT_EQ(ram_read32(body() + 28), 149091u);
  EXPECT_EQ(rd(body_y, entry(3)), static_cast<u16>(part_y - 0x20));
}

// The phase word is written, not raised: the health's phase 1 (at or below
// 149092) follows the timer's 2, and only a frame that passes a threshold
// below 85196 leaves 2. From 80000 the thresholds 127794, 106495 and 85196
// are passed in three frames, 63897 is not.
TEST(Area5BossJapanese, TheHealthsPhaseOneFollowsTheTimersTwo) {
  static std::vector<u16> phases;
  phases.clear();
  const auto note = [] { phases.push_back(rd(late_boss_phase)); };
  run_twin(area5_boss(), {.frames = 6, .each = at_frames({{1, [] {
                                                            area5_arrived();
                                                            set_slot_word(22, 15000);
                                                            area5_set_health(0x20000);
                                                          }},
                                                          {2, [note] {
                                                            note();
                                                            area5_set_health(80000);
                                                          }},
                                                          {3, note},
                                                          {4, note},
                                                          {5, note}})},
           version_jp);
  phases.push_back(rd(late_boss_phase));
  EXPECT_EQ(phases, (std::vector<u16>{1, 2, 2, 2, 1}));
}

// ---- The true last boss -------------------------------------------------------------------

constexpr u32 true_start_health = 0x00030000;

Boss true_boss() {
  const auto tables = [](GameRom& rom) {
    put_damage_list(rom, rom.at(0x3E40E) + 15 * 28, 0x20000);
    for (u32 i = 0; i < 8; i++) rom.put16(rom.at(0x28B84) + 2 * i, static_cast<u16>(0x0100 * i));
    put_blast_words(rom);
    for (u32 i = 0; i <= 54; i += 6) {
      rom.put32(rom.at(0x3F424) + i, 0x00100000u * (i / 6 + 1) + 0x10u * (i / 6 + 1));
      rom.put16(rom.at(0x3F428) + i, static_cast<u16>(40 + i / 6));
    }
    for (u32 j = 0; j <= 10; j += 2) {
      rom.put16(rom.at(0x3F470) + j, static_cast<u16>(0x5C00 + j));
      rom.put16(rom.at(0x3F47C) + j, static_cast<u16>(0x5D00 + j));
    }
    for (u32 j = 0; j <= 30; j += 2) rom.put16(rom.at(0x3F488) + j, static_cast<u16>(j * 0x10));
    // The spin table: index 4 fires after no wait, index 0 spins down for 16 frames.
    rom.put16(rom.at(0x3F4A8), 0x0203);
    rom.put16(rom.at(0x3F4A8) + 2, 16);
    rom.put16(rom.at(0x3F4A8) + 4, 0x0103);
    rom.put16(rom.at(0x3F4A8) + 6, 0);
    for (u32 i = 0; i <= 78; i += 2) rom.put16(rom.at(0x3F4C4) + i, static_cast<u16>(i / 2));
    for (u32 k = 0; k <= 28; k += 4) rom.put32(rom.at(0x3F514) + k, 0x00200000u * (k / 4 + 1));
  };
  return {0x7C, 0x3E358, 0x3E5C8, 0x3E40E, 14, [] { return true_boss_part_records(true_start_health); }, tables,
          {0x3E40E + 15 * 28, 0x28B84, 0x3A08C, 0x3F424, 0x3F470, 0x3F47C, 0x3F488, 0x3F4A8, 0x3F4C4, 0x3F514}};
}

// The true boss's scenes play in area 10 (loop 1, stage 4) with the core on screen.
Scene true_scene(u32 frames, std::function<void(u32)> each, u16 ships = 1) {
  return {.x = 0x3000, .y = 0x2000, .ships = ships, .loop_value = 1, .stage_value = 4, .frames = frames,
          .each = std::move(each)};
}

// The entrance over, the hittable entries open, the attack step due.
void true_fight(u16 step) {
  set_slot_word(22, 0);
  for (const u32 k : {0u, 1u, 2u, 5u, 9u}) ram_write8(entry(k), 0xE0);
  set_slot_word(32, step);
  set_slot_word(50, 0);
}
void true_set_health(u32 v) { ram_write32(body() + 28, v); }

TEST(TrueBossTwins, EntranceAndTheArmRoundsOfTheInit) {
  // Eight arm rounds while a ship in play has lost none, four otherwise.
  for (const u16 lost : {u16{0}, u16{1}})
    expect_twins(true_boss(), "the entrance with ships lost " + std::to_string(lost),
                 true_scene(184, [lost](u32 f) {
                   if (f == 0) wr(p1_ship_lost, lost);
                 }));
}

TEST(TrueBossTwins, PhaseStartsByHealthAndByTimer) {
  struct Start {
    u32 health;
    u16 timer;
  };
  const Start starts[] = {{157284, 30000}, {157283, 30000}, {52428, 30000}, {52427, 30000},
                          {0x30000, 18000}, {0x30000, 17999}, {0x30000, 9000}, {0x30000, 8999}};
  for (const Start& s : starts)
    expect_twins(true_boss(), "health " + std::to_string(s.health) + " timer " + std::to_string(s.timer),
                 true_scene(6, [s](u32 f) {
                   if (f != 1) return;
                   true_fight(0);
                   true_set_health(s.health);
                   set_slot_word(26, s.timer);
                 }));
}

TEST(TrueBossTwins, EachAttackPassWithItsHandOver) {
  // Selector 8 runs the shared spawn attack inside the Japanese program.
  for (const u16 step : {u16{0}, u16{4}, u16{8}, u16{12}, u16{16}, u16{20}}) {
    expect_twins(true_boss(), "the attack of selector " + std::to_string(step), true_scene(700, [step](u32 f) {
                   if (f != 1) return;
                   true_fight(step);
                   if (step == 0) {
                     // Two sweeps left, the stream two records from its end.
                     ram_write16(entry(3) + 16, 12);
                     ram_write16(entry(3) + 18, 2);
                     ram_write16(entry(3) + 20, 4);
                   }
                   if (step == 4) {
                     // The Japanese volley's directions differ (its own test
                     // below): no bullets in either run, the rest compared.
                     wr(bullets_off, u16{1});
                     // Firing: six frames, then the spin table from its second record.
                     ram_write16(entry(4) + 24, 1);
                     ram_write16(entry(4) + 18, 0);
                     ram_write16(entry(4) + 20, 4);
                     ram_write16(entry(4) + 16, 0x0101);
                     ram_write16(entry(4) + 26, 0x6406);
                   }
                 }, 2));
    if (step != 20) {
      EXPECT_NE(slot_word(32), step);  // the pass handed over
    }
  }
}

// The Japanese cross volley fires at the stored direction (unmasked for its
// first bullet) and keeps it turned by 4 for the next: stored 0x0B gives
// pattern 1 at 0x0B, 0x1A, 0x2A, 0x3A and pattern 0 at 0x3C, 0x0C, 0x1C, 0x2C,
// and 0x0E is kept.
TEST(TrueBossJapanese, TheCrossVolleyFiresAtTheStoredDirection) {
  run_twin(true_boss(), true_scene(5, [](u32 f) {
             if (f != 1) return;
             true_fight(4);
             ram_write16(entry(4) + 24, 1);                      // firing
             ram_write16(entry(4) + 18, 0);                      // no wait
             ram_write8(entry(4) + 27, 100);                     // firing frames left
             ram_write8(entry(4) + 28, 0x0B);                    // the stored direction
             ram_write8(entry(4) + 1, ram_read8(entry(4) + 1) | 1);  // aimed already
           }),
           version_jp);
  // Frame 4 is the first with frame_count & 3 = 0.
  const std::vector<enemy_rom::Bullet> shots = enemy_rom::bullets();
  std::vector<u16> kinds;
  std::vector<u8> directions;
  for (const enemy_rom::Bullet& b : shots) {
    kinds.push_back(b.kind);
    directions.push_back(b.direction);
  }
  EXPECT_EQ(kinds, (std::vector<u16>{1, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(directions, (std::vector<u8>{0x0B, 0x1A, 0x2A, 0x3A, 0x3C, 0x0C, 0x1C, 0x2C}));
  EXPECT_EQ(ram_read8(entry(4) + 28), 0x0E);
}

// A mended fault: at the end of its blast phase the Japanese true boss hands
// the blast cluster (type 0x50) the core's position long in the cluster's
// slot long +32, as the US boss does, not the body's address (which would
// put the cluster at x 0x0010).
TEST(TrueBossJapanese, MendedFaultTheBlastClusterStartsAtTheCoresPositionNotTheBodysAddress) {
  u32 place = 0, core = 0;
  run_twin(true_boss(), true_scene(280, [&](u32 f) {
             if (f == 1) true_fight(0);
             // The blasts of the synthetic ROM never end: room for the cluster.
             if (f == 236)
               for (u32 i = spawn_first_slot; i < task_slots.count; i++) wr(task_status, task_slot_address(i), u16{0});
             if (f == 3) {
               true_set_health(0x40);
               hit(0, body_hit_by_p1, 0x0100);
             }
             if (place != 0) return;
             for (u32 i = spawn_first_slot; i < task_slots.count; i++) {
               const u32 s = task_slot_address(i);
               if (ram_read32(s + 12) != 0x50000001) continue;  // the cluster's type long, kept once it ends
               place = ram_read32(s + 32);
               core = rd(body_position, entry(0));
             }
           }),
           version_jp);
  ASSERT_NE(place, 0u);
  EXPECT_EQ(place, core);
  EXPECT_NE(place, body());
}

TEST(TrueBossTwins, DestructionWithOneShipAndWithNone) {
  expect_twins(true_boss(), "a kill", true_scene(280, [](u32 f) {
                 if (f == 1) true_fight(0);
                 if (f == 3) {
                   true_set_health(0x40);
                   hit(0, body_hit_by_p1, 0x0100);
                 }
               }));
  EXPECT_FALSE(boss_lives());  // 240 frames of blasts and 16 of wreck
  for (const u16 ships : {u16{1}, u16{0}})
    expect_twins(true_boss(), "a time-out with ships " + std::to_string(ships), true_scene(280, [](u32 f) {
                   if (f != 1) return;
                   true_fight(0);
                   set_slot_word(26, 2);
                 }, ships));
  // No ship to take the time-out: the timer wraps and the fight goes on.
  EXPECT_TRUE(boss_lives());
}

// ---- Labels and addresses -----------------------------------------------------------------

TEST(LateBossesTwins, LabelsAndAddresses) {
  object_twins::expect_japanese_labels({
      {false, 0x39578, &area3_boss_init<version_jp>},
      {true, 0x39782, &area3_boss_update<version_jp>},
      {false, 0x3ADCE, &area5_boss_init<version_jp>},
      {true, 0x3B01A, &area5_boss_update<version_jp>},
      {false, 0x3E3D0, &true_boss_init<version_jp>},
      {true, 0x3E640, &true_boss_update<version_jp>},
  });
  // The US labels are none of the Japanese program's: they take the default way.
  for (const u32 us : {0x39652u, 0x3AEA8u, 0x3E358u}) EXPECT_EQ(object_init_routine<version_jp>(us), nullptr);
  for (const u32 us : {0x3985Cu, 0x3B0F4u, 0x3E5C8u}) EXPECT_EQ(object_update_routine<version_jp>(us), nullptr);
  const std::pair<u32, u32> pairs[] = {
      // The area-3 boss.
      {0x39652, 0x39578}, {0x3985C, 0x39782}, {0x396B8, 0x395DE}, {0x3A21C, 0x3A142}, {0x3A220, 0x3A146},
      {0x3A08C, 0x39FB2}, {0x3984C, 0x39772}, {0x28B64, 0x28B46}, {0x3A094, 0x39FBA}, {0x39E9A, 0x39DC0},
      {0x3A224, 0x3A14A}, {0x3A258, 0x3A17E}, {0x3A0D8, 0x39FFE}, {0x3A108, 0x3A02E},
      // The area-5 boss.
      {0x3AEA8, 0x3ADCE}, {0x3B0F4, 0x3B01A}, {0x3AF34, 0x3AE5A}, {0x3BDA2, 0x3BCC8}, {0x3BDA6, 0x3BCCC},
      {0x3BDAA, 0x3BCD0}, {0x3BDAE, 0x3BCD4}, {0x3BDB4, 0x3BCDA}, {0x3BDBA, 0x3BCE0}, {0x3BDDA, 0x3BD00},
      {0x3BDFA, 0x3BD20}, {0x3BDFC, 0x3BD22}, {0x3BE42, 0x3BD68}, {0x28B74, 0x28B56},
      // The true last boss and its attacks.
      {0x3E358, 0x3E3D0}, {0x3E5C8, 0x3E640}, {0x3E40E, 0x3E486}, {0x28B84, 0x28B66}, {0x3F424, 0x3F49C},
      {0x3F470, 0x3F4E8}, {0x3F47C, 0x3F4F4}, {0x3F488, 0x3F500}, {0x3F4A8, 0x3F520}, {0x3F4C4, 0x3F53C},
      {0x3F514, 0x3F58C},
  };
  for (const auto& [us, jp] : pairs) EXPECT_EQ(rom_address<version_jp>(us), jp) << std::hex << us;
}

}  // namespace late_bosses_twins_test
