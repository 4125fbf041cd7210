// The third block's homing enemy, large tank, composite enemy, turreted tank,
// launched craft and turning gun craft over the version: the same scene (type
// table, records, tables, ships, hits and frames) at the US places of a US ROM
// and at their Japanese images in a Japanese ROM, each run through its own
// program's object runner. Both give the same work RAM (the ROM addresses that
// it keeps compared through the relation), sprite RAM and draw lists, register
// writes and clock. Every table holds a value of its own at every element, so
// that a read at the other program's place would change the outcome.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game_jp/least_forms.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace {

using action_program::run;
using enemy_rom::TemplateRecord;
using object_twins::put_type;
using object_twins::run_slots;

constexpr u8 scene_type = 0x42;
constexpr u32 first_slot = task_slot_address(5);
constexpr u32 parent = body_pool_a + 60 * body_entry_size;  // the launched craft's launcher
constexpr u16 place_x = 0x3000;
constexpr u32 own_script = 0x046100;  // a motion script for a started enemy, where both programs have it
constexpr u32 descriptors = 0x04A000;  // the composite's turret records, where its table points
constexpr u32 composite_muzzles = 0x04B000;

// ---- The ROM ------------------------------------------------------------------------------

// The scenes' common ROM, and the sixteen direction pictures: nine over the
// half turn, the rest mirrored.
void put_common(GameRom& rom) {
  enemy_twins::put_common(rom);
  for (u32 s = 0; s < 16; s++) {
    rom.put8(0x007CB8 + s, s > 8 ? 0x04 : 0x00);
    rom.put16(0x007CC8 + 2 * s, static_cast<u16>(s > 8 ? 16 - s : s));
  }
}

// The sixteen-direction craft's tables: the muzzle index by sector, four
// muzzles and the second sprite's nine offsets.
void put_craft16(GameRom& rom, u32 index, u32 muzzles, u32 second_offsets) {
  for (u32 s = 0; s < 16; s++) rom.put16(rom.at(index) + 2 * s, static_cast<u16>(4 * ((s + 1) & 3)));
  for (u32 k = 0; k < 4; k++) rom.put32(rom.at(muzzles) + 4 * k, 0x01000000u * (k + 1) + 0x0040 * (k + 2));
  for (u32 i = 0; i < 10; i++) rom.put16(rom.at(second_offsets) + 2 * i, static_cast<u16>(0x0110 * i + 0x0020));
}

// One type: its init label, the update label, its records, its entries less
// one and its tables.
struct Kind {
  u32 init;
  u32 update;
  u32 records;
  u8 count;
  std::vector<TemplateRecord> parts;
  std::function<void(GameRom&)> tables = {};
};

// ---- The homing enemy 0x1CDAC (inits 0x1CD44 placed, 0x1CCDE started) ------------------

std::vector<TemplateRecord> homing_parts() {
  return {{.flags = 0xA000, .attribute = 0x2B10, .code = 0x31CA, .health = 0x0020, .speed = 0x18, .direction = 16,
           .bytes = {0, 0, 3, 0x14}},
          {.flags = 0x8000, .attribute = 0x2B10, .code = 0x3136, .bytes = {0, 0, 2, 3}}};
}
void put_homing_tables(GameRom& rom) { put_craft16(rom, 0x13F96, 0x1CF28, 0x1CF14); }
const Kind homing_placed{0x1CD44, 0x1CDAC, 0x1CD74, 1, homing_parts(), put_homing_tables};
const Kind homing_started{0x1CCDE, 0x1CDAC, 0x18558, 1, homing_parts(), put_homing_tables};

// ---- The large tank 0x19A64 ---------------------------------------------------------------

// The parts retire at the end of their blasts (flags bit 7); the hull's ends the object.
const Kind large_tank{0x19988,
                      0x19A64,
                      0x199C8,
                      4,
                      {{.flags = 0xA000, .attribute = 0x3110, .code = 0x7000, .health = 0x0040},
                       {.flags = 0x8080, .attribute = 0x3110, .code = 0x313B, .bytes = {0, 0, 0, 2}},
                       {.flags = 0x8080, .attribute = 0x3110, .code = 0x7100, .bytes = {0, 0, 0, 5}},
                       {.flags = 0x8080, .attribute = 0x3110, .code = 0x7200},
                       {.flags = 0x8080, .attribute = 0x3110, .code = 0x7200}},
                      [](GameRom& rom) {
                        for (u32 k = 0; k < 4; k++)
                          rom.put32(rom.at(0x19A54) + 4 * k, 0x01000000u * (k + 1) + 0xFF00 + 0x40 * k);
                        for (u32 i = 0; i < 3; i++) rom.put16(rom.at(0x19FAC) + 2 * i, static_cast<u16>(0x7210 + i));
                        for (u32 i = 0; i < 4; i++)
                          rom.put32(rom.at(0x19F58) + 4 * i, 0x00100000u * (i + 1) + 0x0020 * i);
                        for (u32 i = 0; i < 32; i++)
                          rom.put32(rom.at(0x1A0B6) + 4 * i, 0x00080000u * (i + 1) + 0x0010 * (i % 5));
                      }};

// ---- The composite enemy 0x1A668 ----------------------------------------------------------

// Turrets 0-15 (one waiting for the band, one of the twin kind, one with a
// fixed direction), the armoured parts by their codes (16 remains, 17 a pickup,
// 20 the core, 21 none), the launchers on 28 and 29; every entry drawn.
std::vector<TemplateRecord> composite_parts() {
  std::vector<TemplateRecord> parts(30);
  const u16 armour_codes[4] = {0x0AFD, 0x0B54, 0x0B06, 0x0C00};
  for (u32 k = 0; k < 30; k++) {
    TemplateRecord& r = parts[k];
    r.flags = k <= 21 ? 0xA000 : 0x8000;
    r.attribute = static_cast<u16>(0x2830 + (k & 3));
    r.code = static_cast<u16>(0x0100 + k);
    r.health = 10;
    r.direction = static_cast<u8>(2 * k);
    r.bytes[0] = static_cast<u8>(k % 3);  // the turrets' hold
    r.bytes[3] = static_cast<u8>(6 + k % 4);
  }
  parts[5].flags = 0x8200;  // waits for the band
  parts[17].attribute = 0x2834;  // bit 2 of the low byte: the other remains
  for (u32 a = 0; a < 4; a++) parts[a < 2 ? 16 + a : 18 + a].code = armour_codes[a];
  return parts;
}
void put_composite_tables(GameRom& rom) {
  for (u32 k = 0; k < 30; k++)
    rom.put32(rom.at(0x1A592) + 4 * k, (0x1000u + 0x180 * k) << 16 | static_cast<u16>(0x1000 + 0x60 * k));
  for (u32 k = 0; k < 16; k++) {
    const u32 d = descriptors + 16 * k;
    rom.put32(rom.at(0x1A60A) + 4 * k, d);
    rom.put16(d, static_cast<u16>(0x0005 + k));
    rom.put16(d + 2, static_cast<u16>(0x0020 + k));
    rom.put16(d + 4, k == 3 ? 0x360C : static_cast<u16>(0x3000 + 0x100 * k));
    rom.put32(d + 6, composite_muzzles);
    rom.put16(rom.at(0x1AD90) + 2 * k, k == 1 ? 0x0E13 : static_cast<u16>(0x0E00 + k));
    rom.put16(rom.at(0x1AE9A) + 2 * k, k == 2 ? 0x0030 : 0);
  }
  for (u32 i = 0; i < 32; i++) rom.put32(composite_muzzles + 4 * i, 0x00100000u * (i + 1) + 0x10 * i);
  for (u32 p = 0; p < 10; p++) rom.put16(rom.at(0x1A8B0) + 2 * p, static_cast<u16>(0x0A00 + p));
  for (u32 f = 0; f < 6; f++) {
    rom.put16(rom.at(0x1A92A) + 2 * f, static_cast<u16>(0x0B00 + f));
    rom.put16(rom.at(0x1A97E) + 2 * f, static_cast<u16>(0x0C00 + f));
  }
}
const Kind composite{0x1A1B8, 0x1A668, 0x1A24A, 29, composite_parts(), put_composite_tables};

// ---- The turreted tank 0x194A8 ------------------------------------------------------------

// The hull (flash 0x37 with colour 0x29), the turret with its base code, its
// countdown 8 and interval 0x10 (its health word) and its reserve 0x30.
const Kind turreted_tank{0x19434,
                         0x194A8,
                         0x19470,
                         1,
                         {{.flags = 0xA000, .attribute = 0x2910, .code = 0x6000, .health = 0x0010, .direction = 8,
                           .bytes = {0x37, 0x29, 0, 0}},
                          {.flags = 0x8080, .attribute = 0x2A10, .code = 0x6100, .timer = 0x6100,
                           .health = 0x0810, .bytes = {0, 0, 0x00, 0x30}}},
                         [](GameRom& rom) {
                           for (u32 s = 0; s < 16; s++)
                             rom.put32(rom.at(0x197C6) + 4 * s, 0x00400000u * (s + 1) + 0x20 * s);
                           for (u32 i = 0; i < 96; i++)
                             rom.put32(rom.at(0x19806) + 4 * i, 0x00200000u * (i % 7 + 1) + 0x0010 * i);
                         }};

// ---- The launched craft 0x1C91E (the runner's inits 0x1C860, 0x1C876, 0x1C88C) ----------

Kind launched(u32 init) {
  return {init,
          0x1C91E,
          0x1C902,
          0,
          {{.flags = 0xA000, .attribute = 0x2210, .code = 0x0C00, .health = 0x0020, .speed = 0x20}},
          [](GameRom& rom) {
            for (u32 s = 0; s < 32; s++) rom.put16(rom.at(0x1CA6C) + 2 * s, static_cast<u16>(0x0C00 + 8 * s));
          }};
}

// ---- The turning gun craft 0x1CB68 --------------------------------------------------------

const Kind gun_craft{0x1CB14,
                     0x1CB68,
                     0x1CB30,
                     1,
                     {{.flags = 0xA000, .attribute = 0x1C10, .code = 0x31CA, .health = 0x0020, .direction = 40,
                       .bytes = {0, 0, 2, 0x0C}},
                      {.flags = 0x8000, .attribute = 0x1C10, .code = 0x3136, .bytes = {16, 0, 0, 0}}},
                     [](GameRom& rom) { put_craft16(rom, 0x13F96, 0x13F82, 0x13F6E); }};

void put_kind(GameRom& rom, const Kind& k, u8 type) {
  put_type(rom, type, k.init, k.count, k.update);
  enemy_rom::put_template(rom, rom.at(k.records), k.parts);
  if (k.tables) k.tables(rom);
}

// ---- A scene through the runner -----------------------------------------------------------

struct Scene {
  u8 type = scene_type;
  u8 rank = 0;
  u16 stage = 0;
  u16 loop = 0;
  u16 ships = 1;  // 0: none in play, 1: player 1, 2: both
  u16 ship_x = 0x3000, ship_y = 0x4000;
  u16 place_y = 0x1800;
  std::vector<u8> script = {0x10, 0x00};  // the placement's motion script
  u16 large_count = 0;
  u32 frames = 1;
  // Before the slots run in each frame (0: the first run), with the version.
  std::function<void(int version, u32 frame)> each = {};
};

template <int V>
void play(const Scene& sc) {
  run([&] {
    enemy_twins::start_scene(sc.rank, sc.stage, 0, sc.ships, sc.ship_x, false);
    for (const RamWord w : {objects_frozen, bullet_rank, fade_state}) wr(w, u16{0});
    wr(loop, sc.loop);
    wr(large_enemy_count, sc.large_count);
    wr(ship_y, p1_ship, sc.ship_y);
    wr(body_flags, parent, body_in_use);
    wr(body_x, parent, u16{0x2800});
    wr(body_y, parent, u16{0x2000});
    enemy_twins::start_object(sc.type);
    if (sc.each) sc.each(V, 0);
    run_slots<V>();
  });
  enemy_twins::run_frames<V>(sc.frames, [&](u32 f) {
    if (sc.each) sc.each(V, f);
  });
}

TwinOutcome run_twin(const Kind& kind, const Scene& sc, int version) {
  return enemy_twins::run_twin(
      version,
      [&](GameRom& rom) {
        put_common(rom);
        enemy_rom::put_placement(rom, place_x, sc.place_y, sc.script);
        enemy_rom::put_bytes(rom, own_script, {0xC0, 0x10, 0x10, 0x08, 0x50, 0x00});
        put_kind(rom, kind, sc.type);
      },
      [&](int version) {
        if (version == version_jp) return play<version_jp>(sc);
        play<version_us>(sc);
        // The core's fade source, a ROM address kept in work RAM.
        if (rd(fade_source) == 0x1AC7A) wr(fade_source, rom_address<version_jp>(0x1AC7A));
      });
}

// (The board is left as the Japanese program left it.)
void expect_twins(const Kind& kind, const Scene& sc, int line = __builtin_LINE()) {
  SCOPED_TRACE(line);
  SCOPED_TRACE(testing::Message() << std::hex << "init " << kind.init << " type " << u32{sc.type} << " stage "
                                  << sc.stage << " loop " << sc.loop << std::dec << " frames " << sc.frames);
  const TwinOutcome us = run_twin(kind, sc, version_us);
  expect_same_outcome(us, run_twin(kind, sc, version_jp));
}

u16 slot_word(u32 offset) { return ram_read16(first_slot + offset); }
u32 body_entry(u32 k) { return rd(object_body, first_slot) + k * body_entry_size; }
bool ended() { return rd(task_status, first_slot) == 0; }
u32 bullets() { return static_cast<u32>(enemy_rom::bullets().size()); }

using Each = std::function<void(int, u32)>;
// Player 1's hit on entry k at frame f, its health set.
Each hit_at(u32 f, u32 k, u16 health) {
  return [=](int, u32 frame) {
    if (frame == f) enemy_rom::hit_by_p1(body_entry(k), health);
  };
}
// Player 1's hit on every entry of the object at frame f, each one's health gone.
Each hit_all_at(u32 f, u32 n) {
  return [=](int, u32 frame) {
    if (frame == f)
      for (u32 k = 0; k <= n; k++) enemy_rom::hit_by_p1(body_entry(k), 0xFFF0);
  };
}
// A word set at frame f (and kept).
Each set_at(u32 f, RamWord w, u16 value) {
  return [=](int, u32 frame) {
    if (frame == f) wr(w, value);
  };
}
Each all(std::vector<Each> steps) {
  return [=](int v, u32 f) {
    for (const Each& e : steps) e(v, f);
  };
}
// The slot bytes from +10 that a starter leaves, at the first run.
Each starter(std::vector<std::pair<u32, u16>> words) {
  return [=](int, u32 f) {
    if (f == 0)
      for (const auto& [offset, value] : words) ram_write16(first_slot + offset, value);
  };
}
// The homing enemy's starter: position, heading 0x24 and the motion script.
Each homing_starter() {
  return all({starter({{14, 0x0024}, {52, 0x2800}, {54, 0x1400}}), [](int, u32 f) {
                if (f != 0) return;
                ram_write8(first_slot + 16, 0);
                ram_write32(first_slot + 18, own_script);
              }});
}
// The launched craft's launcher at entry 60, 0x100 right and 0x80 down of it, direction d.
Each launcher_start(u8 d) {
  return starter({{10, 60 * body_entry_size}, {14, d}, {50, 0x0100}, {52, 0x0080}});
}

// ---- The homing enemy 0x1CDAC -------------------------------------------------------------

TEST(ThirdBlockTwins, TheHomingEnemyFromBothInits) {
  // Placed: the script's hold step at its 9th frame switches to the heading,
  // then 560 frames of homing; a shot at each reload through the index table.
  const std::vector<u8> to_hold = {0xC0, 0x10, 0x10, 0x08, 0x50, 0x00};
  expect_twins(homing_placed, Scene{.rank = 0x10, .script = to_hold, .frames = 80});
  EXPECT_EQ(slot_word(48), 0x00FF);
  EXPECT_GT(bullets(), 0u);
  EXPECT_LT(slot_word(36), 0x230);
  // Not while a large enemy lives; shot down in play.
  expect_twins(homing_placed, Scene{.large_count = 1, .frames = 3});
  EXPECT_TRUE(ended());
  expect_twins(homing_placed, Scene{.script = to_hold, .frames = 30, .each = hit_at(20, 0, 0xFFF0)});
  EXPECT_EQ(rd(p1_point_counter), enemy_rom::bcd_add(0x10, 0x70));
  // Started: its starter's place, heading and script, 1,624 frames of homing;
  // with no targetable ship as well.
  for (u16 ships : {1, 0}) {
    expect_twins(homing_started, Scene{.ships = ships, .frames = 60, .each = homing_starter()});
    EXPECT_EQ(slot_word(48), 0x00FF);
    EXPECT_EQ(slot_word(36), 0x658 - (60 - 1 - 9));
  }
}

// ---- The large tank 0x19A64 ---------------------------------------------------------------

TEST(ThirdBlockTwins, TheLargeTanksGunLauncherAndBothKills) {
  // Moving down, then up, then standing: the tracks step both ways; the gun's
  // bursts of ten with the 80-frame pause; the launcher out after 256 frames.
  const std::vector<u8> up_and_down = {0xC0, 0x01, 0x10, 0x30, 0x30, 0x30, 0xC0, 0x00, 0x10, 0x00};
  for (u16 stage : {0, 2}) {
    expect_twins(large_tank, Scene{.stage = stage, .ship_y = 0x5000, .script = up_and_down, .frames = 330});
    EXPECT_EQ(ram_read8(first_slot + 44), 5);  // the launcher's five steps out
    EXPECT_GT(bullets(), 10u);
  }
  // With no targetable ship the range tests take the fire-zone word.
  expect_twins(large_tank, Scene{.ships = 0, .frames = 300});
  // The gun shot off at frame 10, the tank at 30.
  expect_twins(large_tank, Scene{.frames = 60, .each = all({hit_at(10, 0, 0xFFF0), hit_at(30, 0, 0xFFF0)})});
  EXPECT_GT(rd(p1_point_counter), 0x1500u);  // both kills, the hits and the chain
  EXPECT_TRUE(ended());  // the hull's blast over
  // Scrolled off once seen (the view test shifted by 0x920 in x).
  expect_twins(large_tank, Scene{.frames = 80, .each = set_at(1, scroll_base_step, 0x0200)});
  EXPECT_TRUE(ended());
}

// ---- The composite enemy 0x1A668 ----------------------------------------------------------

TEST(ThirdBlockTwins, TheCompositeEnemyFightsAndBreaksApart) {
  // The grid by layer 1's scroll and the placement word; the band; the three
  // fire groups, the turrets and the launchers' cycles.
  const Each grid = all({set_at(0, scroll_steps[2], 0x0133), starter({{10, 2}})});
  for (u16 ships : {1, 0}) {
    expect_twins(composite, Scene{.ships = ships, .ship_x = 0x2000, .frames = 120, .each = grid});
    EXPECT_NE(rd(body_flags_high, body_entry(5)) & 0x20, 0);  // in the band: hittable
    if (ships == 1) {
      EXPECT_GT(bullets(), 0u);
    }
  }
  // Every part hit at frame 20: the turrets' kills with their remains, each
  // armour code, the core's blast with its fade source, the launchers hidden
  // with part 17.
  expect_twins(composite, Scene{.frames = 40, .each = all({grid, hit_all_at(20, 29)})});
  EXPECT_EQ(rd(fade_source), rom_address<version_jp>(0x1AC7A));
  EXPECT_EQ(rd(body_sprite_code, body_entry(1)), 0x0E13);
  EXPECT_EQ(rd(body_sprite_code, body_entry(16)), 0x0DD1);
  EXPECT_EQ(rd(body_sprite_code, body_entry(17)), 0x0E1F);
  EXPECT_EQ(rd(body_sprite_code, body_entry(20)), 0x0DE1);
  EXPECT_EQ(ram_read8(body_entry(28) + 29), 0xFF);
}

// ---- The turreted tank 0x194A8 ------------------------------------------------------------

TEST(ThirdBlockTwins, TheTurretedTankByTypeAndStage) {
  for (u8 type : {0x93, 0x94, 0x97, 0x42})
    for (u16 stage : {0, 1, 3}) {
      expect_twins(turreted_tank, Scene{.type = type, .stage = stage, .ship_y = 0x2000, .frames = 90});
      if (stage == 1) {
        EXPECT_EQ(bullets(), 0u);
      }
    }
  // The turret shot off, then the hull; the six-bullet spread puts bullet_rank back.
  for (u8 type : {0x93, 0x94, 0x97, 0x42}) {
    expect_twins(turreted_tank, Scene{.type = type, .ship_y = 0x2000, .frames = 40,
                                      .each = all({set_at(0, bullet_rank, 0x0006), hit_at(20, 0, 0xFFF0),
                                                   hit_at(30, 0, 0xFFF0)})});
    EXPECT_EQ(rd(bullet_rank), 0x0006);
    EXPECT_GT(rd(p1_point_counter), 0x270u);  // both kills, the hits and the chain
    EXPECT_TRUE(ended());  // the hull's blast over
  }
}

// ---- The launched craft 0x1C91E -----------------------------------------------------------

TEST(ThirdBlockTwins, TheLaunchedCraftFromEachRunnerCase) {
  for (u32 init : {0x1C860u, 0x1C876u, 0x1C88Cu})
    for (u16 second_loop : {0, 1}) {
      // Steering toward either ship by its start direction, slowing to 5 and
      // speeding up; frozen for frames 20 to 25.
      for (u8 d : {8, 40})
        expect_twins(launched(init),
                     Scene{.loop = second_loop, .ships = 2, .frames = 70,
                           .each = all({launcher_start(d), set_at(20, objects_frozen, 1), set_at(26, objects_frozen, 0)})});
      // Shot down at frame 40: the second loop's hold first, then its three bullets.
      expect_twins(launched(init), Scene{.loop = second_loop, .frames = 48,
                                         .each = all({launcher_start(8), hit_at(40, 0, 0xFFF0)})});
      EXPECT_EQ(bullets(), second_loop == 0 ? 0u : 3u);
      EXPECT_EQ(rd(p1_point_counter), 0u);
    }
}

// ---- The turning gun craft 0x1CB68 --------------------------------------------------------

TEST(ThirdBlockTwins, TheTurningGunCraftLivesItsUpdatesAndFiresAlongItsFacing) {
  const std::vector<u8> standing = {0xC0, 0x00, 0x10, 0x00};
  expect_twins(gun_craft, Scene{.script = standing, .frames = 1 + 1680});
  EXPECT_FALSE(ended());
  EXPECT_GT(bullets(), 0u);
  expect_twins(gun_craft, Scene{.script = standing, .frames = 1 + 1681});
  EXPECT_TRUE(ended());
  expect_twins(gun_craft, Scene{.frames = 30, .each = hit_at(12, 0, 0xFFF0)});
  EXPECT_EQ(rd(p1_point_counter), enemy_rom::bcd_add(0x10, 0x70));
}

// ---- Dispatch -----------------------------------------------------------------------------

TEST(ThirdBlockDispatch, EachJapaneseLabelRunsItsRoutinesJapaneseInstance) {
  enemy_twins::expect_japanese_labels({
      {false, 0x1CCD8, &enemy_init_1ccde<version_jp>}, {false, 0x1CD3E, &enemy_init_1cd44<version_jp>},
      {true, 0x1CDA6, &enemy_update_1cdac<version_jp>}, {false, 0x19982, &enemy_init_19988<version_jp>},
      {true, 0x19A5E, &enemy_update_19a64<version_jp>}, {false, 0x1A1B2, &enemy_init_1a1b8<version_jp>},
      {true, 0x1A662, &enemy_update_1a668<version_jp>}, {false, 0x1942E, &enemy_init_19434<version_jp>},
      {true, 0x194A2, &enemy_update_194a8<version_jp>}, {true, 0x1C918, &enemy_update_1c91e<version_jp>},
      {false, 0x1CB0E, &enemy_init_1cb14<version_jp>},  {true, 0x1CB62, &enemy_update_1cb68<version_jp>},
  });
}

}  // namespace
