// The third block's homing enemy, large tank, composite enemy, turreted tank,
// launched craft, turning gun craft, walking figure, turret carriers, gun
// objects, fixed targets, gunship, launched missile and large four-gun enemy
// over the version: the same scene (type
// table, records, tables, ships, hits and frames) at the US places of a US ROM
// and at their Japanese images in a Japanese ROM, each run through its own
// program's object runner. Both give the same work RAM (the ROM addresses that
// it keeps compared through the relation), sprite RAM and draw lists, register
// writes and clock. Every table holds a value of its own at every element, so
// that a read at the other program's place would change the outcome.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace twins_test {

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
  u16 start_x = place_x;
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
        enemy_rom::put_placement(rom, sc.start_x, sc.place_y, sc.script);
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

// The Japanese program's own run of the started set-up: slot word +22 = 1 plus
// the ship's height steps ((0x4000 - 0x1400) >> 9 = 22), +24 and +50 cleared,
// +54 (the starter's y) 0xFFFF, +40 0x1F; the starter's place taken first.
TEST(ThirdBlockJapanese, TheStartedHomingEnemysSetUpWords) {
  run_twin(homing_started,
           Scene{.each = all({homing_starter(), starter({{24, 0x1111}, {40, 0x2222}, {50, 0x3333}})})},
           version_jp);
  EXPECT_EQ(rd(body_x, body_entry(0)), 0x2800);
  EXPECT_EQ(slot_word(22), 23);
  EXPECT_EQ(slot_word(24), 0);
  EXPECT_EQ(slot_word(40), 0x001F);
  EXPECT_EQ(slot_word(50), 0);
  EXPECT_EQ(slot_word(54), 0xFFFF);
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
  // Scrolled off once seen (the view test shifted by 0x920 in x); the
  // Japanese test leaves the ended hull's x shifted (its own test below),
  // which is put back before the two runs are compared.
  const Scene scrolled_off{.frames = 80, .each = set_at(1, scroll_base_step, 0x0200)};
  const TwinOutcome us = run_twin(large_tank, scrolled_off, version_us);
  TwinOutcome jp = run_twin(large_tank, scrolled_off, version_jp);
  EXPECT_TRUE(ended());
  const u32 x_word = (body_entry(0) + body_x.offset - 0x100000) / 2;
  jp.ram.at(x_word) = static_cast<u16>(jp.ram.at(x_word) - 0x0920);
  expect_same_outcome(us, jp);
}

// The Japanese view test puts the hull's x back after it has looked at the
// answer: the frame that ends the tank leaves the x 0x920 beyond the US
// program's.
TEST(ThirdBlockJapanese, TheLargeTankEndsWithItsXShiftedForTheViewTest) {
  const Scene scrolled_off{.frames = 80, .each = set_at(1, scroll_base_step, 0x0200)};
  const auto x_at_end = [&](int version) {
    run_twin(large_tank, scrolled_off, version);
    EXPECT_TRUE(ended());
    return rd(body_x, body_entry(0));
  };
  EXPECT_EQ(x_at_end(version_jp), static_cast<u16>(x_at_end(version_us) + 0x0920));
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

// The turreted tank's twins; the Japanese turret also keeps its aim in its
// byte +28, which nothing reads (its own test below), so that byte is taken
// from the US run before the two are compared.
void expect_tank_twins(const Scene& sc, int line = __builtin_LINE()) {
  SCOPED_TRACE(line);
  SCOPED_TRACE(testing::Message() << std::hex << "type " << u32{sc.type} << " stage " << sc.stage);
  const TwinOutcome us = run_twin(turreted_tank, sc, version_us);
  TwinOutcome jp = run_twin(turreted_tank, sc, version_jp);
  const u32 word = (body_entry(1) + 28 - 0x100000) / 2;
  jp.ram.at(word) = static_cast<u16>((us.ram.at(word) & 0xFF00) | (jp.ram.at(word) & 0x00FF));
  expect_same_outcome(us, jp);
}

TEST(ThirdBlockTwins, TheTurretedTankByTypeAndStage) {
  for (u8 type : {0x93, 0x94, 0x97, 0x42})
    for (u16 stage : {0, 1, 3}) {
      expect_tank_twins(Scene{.type = type, .stage = stage, .ship_y = 0x2000, .frames = 90});
      if (stage == 1) {
        EXPECT_EQ(bullets(), 0u);
      }
    }
  // The turret shot off, then the hull; the six-bullet spread puts bullet_rank back.
  for (u8 type : {0x93, 0x94, 0x97, 0x42}) {
    expect_tank_twins(Scene{.type = type, .ship_y = 0x2000, .frames = 40,
                            .each = all({set_at(0, bullet_rank, 0x0006), hit_at(20, 0, 0xFFF0),
                                         hit_at(30, 0, 0xFFF0)})});
    EXPECT_EQ(rd(bullet_rank), 0x0006);
    EXPECT_GT(rd(p1_point_counter), 0x270u);  // both kills, the hits and the chain
    EXPECT_TRUE(ended());  // the hull's blast over
  }
}

// The Japanese turret's byte +28 (nothing reads it): the first update's fire
// test (its countdown 0 at once in stage 3) writes its comparison value, the
// turret's new direction 1, and shoots; the later aim frames write the aim,
// 16 to the ship straight below, while the turret turns a step each.
TEST(ThirdBlockJapanese, TheTurretKeepsItsAimAndTheFireTestsValue) {
  std::vector<u8> aims, directions;
  run_twin(turreted_tank, Scene{.type = 0x42, .stage = 3, .frames = 7, .each = [&](int, u32 f) {
             if (f == 0) return;
             aims.push_back(ram_read8(body_entry(1) + 28));
             directions.push_back(rd(body_direction, body_entry(1)));
           }}, version_jp);
  EXPECT_EQ(aims, (std::vector<u8>{0x00, 0x01, 0x01, 0x10, 0x10, 0x10}));
  EXPECT_EQ(directions, (std::vector<u8>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(bullets(), 1u);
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

// The Japanese program's own run: the set-up is one routine of both programs,
// so the second loop's leaves the template's health 0x20, as the first loop's
// does, and a hold of 30 (the first loop no hold).
TEST(ThirdBlockJapanese, TheLaunchedCraftsSetUpInTheSecondLoop) {
  for (u32 init : {0x1C860u, 0x1C876u, 0x1C88Cu})
    for (const auto& [second_loop, health, hold] : {std::tuple<u16, u16, u16>{0, 0x0020, 0}, {1, 0x0020, 30}}) {
      SCOPED_TRACE(testing::Message() << std::hex << init << " loop " << second_loop);
      run_twin(launched(init), Scene{.loop = second_loop, .each = launcher_start(8)}, version_jp);
      EXPECT_EQ(rd(body_health, body_entry(0)), health);
      EXPECT_EQ(ram_read16(body_entry(0) + 28), hold);
    }
}

// The craft's aim (speed 16 or more while it slows from 32) is one routine
// of both programs: it turns toward a ship that can be targeted, and with no
// ship in play the craft keeps its launch direction 8 in both.
TEST(ThirdBlockTwins, TheLaunchedCraftAimsOnlyAtAShipInPlay) {
  const auto heading = [](u16 ships, int version) {
    run_twin(launched(0x1C860), Scene{.ships = ships, .frames = 12, .each = launcher_start(8)}, version);
    return rd(body_direction, body_entry(0));
  };
  for (int version : {version_us, version_jp}) {
    SCOPED_TRACE(version);
    EXPECT_NE(heading(1, version), 8);
    EXPECT_EQ(heading(0, version), 8);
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

// ---- The walking figure 0x1C604 ----------------------------------------------------------

constexpr u32 delay_lists = 0x04C000;  // each animation's delay bytes, where both programs have them
constexpr u32 layer0_map = 0x10E000;   // in work RAM for the scenes

void put_figure_tables(GameRom& rom) {
  for (u32 k = 0; k < 16; k++) rom.put8(rom.at(0x1C65A) + k, static_cast<u8>((4 * k + 1) & 0x3F));
  for (u32 q = 0; q < 4; q++) rom.put16(rom.at(0x1C6F6) + 2 * q, static_cast<u16>(0x5000 + 0x10 * q));
  // The walking, looping and one-shot codes: a word of its own from the
  // walking codes up to the delay lists.
  for (u32 i = 0; i < (0x1C826 - 0x1C774) / 2; i++)
    rom.put16(rom.at(0x1C774) + 2 * i, static_cast<u16>(0x1000 + 0x20 * i));
  for (u32 n = 0; n < 15; n++) {
    rom.put32(rom.at(0x1C826) + 4 * n, delay_lists + 8 * n);
    for (u32 s = 0; s < 8; s++) rom.put8(delay_lists + 8 * n + s, static_cast<u8>((n + s) % 3));
  }
  rom.put32(0x008096, layer0_map);
  for (u32 c = 0; c < 16; c++) rom.put8(0x003B26 + c, static_cast<u8>("0123456789ABCDEF"[c]));
}
const Kind figure{0x1C5AE,
                  0x1C604,
                  0x1C5E8,
                  0,
                  {{.flags = 0x8000, .attribute = 0x2010, .code = 0x1000, .speed = 0x08, .direction = 16}},
                  put_figure_tables};

// The cell long that layer 0 shows at a board point (its scroll words 0).
u32 layer0_cell(u16 x, u16 y) { return ram_read32(layer0_map + ((x >> 8) & 0x7C) + ((y >> 3) & 0xF80)); }

TEST(ThirdBlockTwins, TheWalkingFigureAnimatesByItsRequests) {
  // Each animation its script requests, walking and then held; 0xFF walks.
  for (u8 m : {0, 1, 3, 5, 6, 9, 14, 0xFF}) {
    expect_twins(figure, Scene{.script = {0xC0, 0x08, 0x84, m, 0x10, 30, 0x50, 0x00}, .frames = 60});
    EXPECT_EQ(ram_read8(first_slot + 28), m >= 6 ? 0 : m);  // the one-shots played out
  }
  // A request made during a one-shot is lost with it.
  expect_twins(figure, Scene{.script = {0xC0, 0x08, 0x84, 7, 0x10, 4, 0x84, 2, 0x10, 0x00}, .frames = 60});
  EXPECT_EQ(ram_read8(first_slot + 28), 0);
  // The bomb's pose in each quarter, carried by the second scroll.
  for (u8 d : {0x00, 0x10, 0x20, 0x30})
    expect_twins(figure, Scene{.script = {0xC0, 0x04, d, 0x00}, .frames = 30,
                               .each = all({set_at(0, second_scroll_step, 0x0080), set_at(10, bomb_flags, 0x8000),
                                            set_at(20, bomb_flags, 0)})});
}

TEST(ThirdBlockTwins, TheWalkingFiguresDevelopersMode) {
  // Player 2's stick steers it on its script, the shot steps its request and
  // the layer-0 cell under it is printed.
  const Each editor = [](int, u32 f) {
    if (f == 0) {
      wr(as<u16>(ram_editor_on), u16{0x0100});
      for (u32 c = 0; c < 32 * 32; c++) ram_write32(layer0_map + 4 * c, 0x10000000u + 0x00012347u * c);
    }
    wr(p2_inputs, static_cast<u16>(f % 5 == 0 ? 0 : f % 16));
    wr(p2_button_edges, static_cast<u16>(f % 7 == 3 ? 0x0010 : 0));
  };
  expect_twins(figure, Scene{.script = {0xC0, 0x10, 0x50, 0x00}, .frames = 40, .each = editor});
  const u32 e = body_entry(0);
  const u32 cell = layer0_cell(rd(body_x, e), rd(body_y, e)) & 0xFFFFFFFCu;
  EXPECT_EQ(game_rom::text_cell(0x404730), 0xFA000000u | (2u * "0123456789ABCDEF"[cell & 0xF] + 0x1DA));
  EXPECT_EQ(game_rom::text_cell(0x400030), 0xFA000000u | (2u * "0123456789ABCDEF"[cell >> 28] + 0x1DA));
  EXPECT_NE(rd(body_x, e), place_x);  // steered
}

// ---- The turret carriers 0x1B2BE (the runner's set-up 0x1B258) and 0x1BF3C -----------

// The hull, two turrets (aim divider, countdown and interval bytes) and, for
// 0x1BF3C, the looping part and the opener (frame +16, timer +18, state +20).
std::vector<TemplateRecord> carrier_parts(u32 entries) {
  std::vector<TemplateRecord> parts = {{.flags = 0xA000, .attribute = 0x2410, .code = 0x3400, .health = 0x0030}};
  for (u8 k = 1; k <= 2; k++)
    parts.push_back({.flags = 0x8000, .attribute = 0x2410, .code = 0x3427, .direction = static_cast<u8>(20 * k),
                     .bytes = {k, 0, 0, static_cast<u8>(8 + k)}});
  if (entries == 5) {
    parts.push_back({.flags = 0x8000, .attribute = 0x2210, .code = 0x6E69, .timer = 3, .scroll_step = 1});
    parts.push_back({.flags = 0x8000, .attribute = 0x2210, .code = 0x6C55, .timer = 0, .scroll_step = 2});
  }
  return parts;
}
void put_carrier_tables(GameRom& rom) {
  for (u32 s = 0; s < 16; s++) rom.put32(rom.at(0xE23A) + 4 * s, 0x00300000u * (s + 1) + 0x0018 * s);
  for (u32 f = 0; f < 8; f++) rom.put16(rom.at(0x1C154) + 2 * f, static_cast<u16>(f % 3 + 1));
}
const Kind carrier_1b2be{0x1B258, 0x1B2BE, 0x1B26A, 2, carrier_parts(3), put_carrier_tables};
const Kind carrier_1bf3c{0x1BE96, 0x1BF3C, 0x1BEB0, 4, carrier_parts(5), put_carrier_tables};

TEST(ThirdBlockTwins, TheTurretCarriersBeatFireOpenAndDie) {
  // The turrets' six-frame beat and shots; 0x1B2BE on the second scroll,
  // 0x1BF3C's opener waiting for its script's mode word.
  expect_twins(carrier_1b2be, Scene{.ship_y = 0x5000, .frames = 90, .each = set_at(0, second_scroll_step, 0x0040)});
  EXPECT_GT(bullets(), 0u);
  expect_twins(carrier_1bf3c,
               Scene{.ship_y = 0x5000, .script = {0xC0, 0x02, 0x10, 40, 0x84, 0x01, 0x50, 0x00}, .frames = 160});
  EXPECT_GT(bullets(), 0u);
  EXPECT_EQ(rd(body_sprite_code, body_entry(4)), 0x5CC5);  // open
  // Both kills, their blasts played out.
  for (const Kind* k : {&carrier_1b2be, &carrier_1bf3c}) {
    expect_twins(*k, Scene{.frames = 60, .each = hit_at(20, 0, 0xFFF0)});
    EXPECT_TRUE(ended());
    EXPECT_GT(rd(p1_point_counter), 0x210u);
  }
}

// ---- The gun objects 0x1B17A, 0x1B47A, 0x1B6EE and 0x1BA3A ---------------------------

// The heading animation's codes: nine heading frames, four overlay frames.
void put_animation_tables(GameRom& rom) {
  for (u32 i = 0; i < 9; i++) rom.put16(rom.at(0x187F8) + 2 * i, static_cast<u16>(0x7100 + 4 * i));
  for (u32 i = 0; i < 4; i++) rom.put16(rom.at(0x187F0) + 2 * i, static_cast<u16>(0x7180 + 2 * i));
}
// The step routines' tables: 0x18590's muzzles and drawing; 0x18BD6's two
// picture sets, its muzzles by picture and its map sprites.
void put_gun_tables(GameRom& rom) {
  for (u32 s = 0; s < 16; s++) rom.put32(rom.at(0x1880A) + 4 * s, 0x00200000u * (s + 1) + 0x0110 * s);
  put_animation_tables(rom);
  for (u32 k = 0; k < 16; k++)
    for (u32 set = 0; set < 2; set++) {
      const u32 r = rom.at(set == 0 ? 0x18C72 : 0x18D12) + 10 * k;
      rom.put16(r, static_cast<u16>(0x70A9 + 0x10 * set + 4 * k));
      rom.put8(r + 3, static_cast<u8>(k >= 8 ? 0x0C : 0x04 * set));
      rom.put16(r + 4, static_cast<u16>(0xFC00 + 0x10 * k));
      rom.put16(r + 6, static_cast<u16>(0xF800 + 0x20 * k + set));
      rom.put16(r + 8, set == 0 ? 0x0202 : 0x0303);
    }
  for (u32 i = 0; i < 64; i++) {
    rom.put16(rom.at(0x1900A) + 2 * i, static_cast<u16>(0xFF00 + 0x44 * i));
    rom.put16(rom.at(0x18EC6) + 2 * i, static_cast<u16>(0x0300 - 0x48 * i));
  }
  for (u32 i = 0; i < 32; i++) rom.put16(rom.at(0x19082) + 2 * i, static_cast<u16>(0x0002 + i));
}
// Entry 0 with its claim word +28 negative, countdown 3 and interval 0x14;
// the overlay entry with its counter +18.
std::vector<TemplateRecord> gun_parts() {
  return {{.flags = 0xA000, .attribute = 0x3010, .code = 0x7018, .health = 0x0020, .speed = 0x10, .direction = 40,
           .bytes = {0x80, 0, 3, 0x14}},
          {.flags = 0x8000, .attribute = 0x3010, .code = 0x7038, .scroll_step = 2}};
}
const Kind gun_1b17a{0x1B10A, 0x1B17A, 0x1B142, 1, gun_parts(), put_gun_tables};
// The other three on the runner's set-up 0x1B1BE, as the type table may name it.
const Kind gun_1b47a{0x1B1BE, 0x1B47A, 0x1B1D0, 1, gun_parts(), put_gun_tables};
const Kind gun_1b6ee{0x1B1BE, 0x1B6EE, 0x1B1D0, 1, gun_parts(), put_gun_tables};
const Kind gun_1ba3a{0x1B1BE, 0x1BA3A, 0x1B1D0, 1, gun_parts(), put_gun_tables};
// What those set-ups leave for the step routines: 256 frames of homing, the
// colours 0x2A with the flash 0x35.
const Each gun_fields = starter({{36, 0x0100}, {40, 0x2A35}});

TEST(ThirdBlockTwins, TheGunObjectsHomeAtTheirRatesAndDie) {
  const std::vector<u8> to_hold = {0xC0, 0x10, 0x10, 0x08, 0x50, 0x00};
  for (const Kind* k : {&gun_1b17a, &gun_1b47a, &gun_1b6ee, &gun_1ba3a}) {
    // Homing at its rate (the last two from their hold step), frozen for
    // frames 30 to 39.
    const Each frozen = all({set_at(30, objects_frozen, 1), set_at(40, objects_frozen, 0)});
    expect_twins(*k, Scene{.ships = 2, .script = to_hold, .frames = 90,
                           .each = k == &gun_1b17a ? frozen : all({gun_fields, frozen})});
    if (k == &gun_1b47a) {
      EXPECT_EQ(bullets(), 0u);
    }
    // The homing frames left: 0x1B17A's count on while frozen, the others'
    // not, and the last two count only from their hold step.
    const u16 counted = k == &gun_1b17a ? 89 : k == &gun_1b47a ? 89 - 10 : 89 - 10 - 9;
    EXPECT_EQ(slot_word(36), (k == &gun_1b17a ? 0x658 : 0x100) - counted);
    // Shot down, its blast played out.
    expect_twins(*k, Scene{.script = to_hold, .frames = 40, .each = all({gun_fields, hit_at(20, 0, 0xFFF0)})});
    EXPECT_GT(rd(p1_point_counter), 0u);
  }
}

// ---- The fixed targets 0x1B1EC and 0x1BABC (the runner's set-ups) --------------------

const Kind target_1b1ec{0x1B1BE, 0x1B1EC, 0x1B1D0, 0,
                        {{.flags = 0xA000, .attribute = 0x3410, .code = 0x0D00, .health = 0x0020}}};
const Kind target_1babc{0x1BA8E, 0x1BABC, 0x1BAA0, 0,
                        {{.flags = 0xA000, .attribute = 0x2910, .code = 0x0D67, .size = 0x0605, .health = 0x0020}}};

TEST(ThirdBlockTwins, TheFixedTargetsFlashAndDieByTheirKillLists) {
  for (const Kind* k : {&target_1b1ec, &target_1babc}) {
    // On the second scroll: a hit that leaves the health at 0 flashes and
    // pays the hit alone; the next kills.
    expect_twins(*k, Scene{.frames = 12, .each = all({set_at(0, second_scroll_step, 0x0040), hit_at(5, 0, 0)})});
    EXPECT_FALSE(ended());
    expect_twins(*k, Scene{.frames = 40, .each = all({set_at(0, second_scroll_step, 0x0040), hit_at(5, 0, 0),
                                                      hit_at(12, 0, 0xFFF0)})});
    EXPECT_TRUE(ended());
    EXPECT_GT(rd(p1_point_counter), k == &target_1babc ? 0x1400u : 0x110u);
  }
}

// ---- The gunship 0x1B4E6, on the runner's set-up 0x1B1BE -----------------------------

constexpr u32 gunship_states = 0x1B5C4;
void put_gunship_tables(GameRom& rom) {
  put_animation_tables(rom);
  const u32 states[] = {0x1B5D4, 0x1B60C, 0x1B6A4, 0x1B6D6};
  for (u32 k = 0; k < 4; k++) rom.put32(rom.at(gunship_states) + 4 * k, rom.at(states[k]));
}
// The claim word +28 negative until a claim on an odd frame.
const Kind gunship{0x1B1BE,
                   0x1B4E6,
                   0x1B1D0,
                   1,
                   {{.flags = 0xA000, .attribute = 0x3010, .code = 0x7100, .health = 0x0020, .bytes = {0x80, 0, 0, 0}},
                    {.flags = 0x8000, .attribute = 0x3010, .code = 0x7180}},
                   put_gunship_tables};
// What the type's set-up leaves: the colour 0x30 and the flash 0x2F.
const Each gunship_colours = starter({{40, 0x302F}});

// The heading frame and the overlay frame that the drawing shows for the
// first entry's direction and the overlay's counter.
u16 heading_frame(u8 direction) {
  u32 v = (direction + 2u) & 0x3C;
  if (v > 0x20) v = 0x40 - v;
  return static_cast<u16>(0x7100 + 4 * (v >> 2));
}

TEST(ThirdBlockTwins, TheGunshipRunsEveryStateThroughItsTable) {
  // Arrive, fire stage + 1 ready frames, turn and leave; the opening shot.
  // It stops inside the fire zone.
  for (u16 stage : {0, 1, 4}) {
    expect_twins(gunship,
                 Scene{.stage = stage, .ship_y = 0x5000, .start_x = 0x5800, .frames = 300, .each = gunship_colours});
    EXPECT_EQ(bullets(), stage + 2u);  // the opening shot and one a ready frame
    EXPECT_TRUE(ended());              // off the view in its last state
    EXPECT_GT(bullets(), 0u);
  }
  // Frozen for frames 20 to 29 (drawn only), the claim made on an odd frame;
  // the last frame odd, drawn with the heading and overlay frames of the version's tables.
  expect_twins(gunship, Scene{.frames = 42, .each = all({gunship_colours, set_at(20, objects_frozen, 1),
                                                         set_at(30, objects_frozen, 0)})});
  const u32 e = body_entry(0), overlay = body_entry(1);
  EXPECT_EQ(rd(body_token, e) & 0x8000, 0);
  EXPECT_EQ(rd(body_sprite_code, e), heading_frame(rd(body_direction, e)));
  EXPECT_EQ(rd(body_sprite_code, overlay), 0x7180 + ram_read16(overlay + 18));
  // Shot down at frame 50: its claim goes back.
  expect_twins(gunship, Scene{.frames = 60, .each = all({gunship_colours, hit_at(50, 0, 0xFFF0)})});
  EXPECT_TRUE(ended());
}

TEST(ThirdBlockDispatch, TheGunshipsStateTableRunsTheJapaneseLabelsAlone) {
  // The US arrive label in the Japanese table runs no state: the gunship
  // stands at its first speed and place.
  Kind us_label = gunship;
  us_label.tables = [](GameRom& rom) {
    put_gunship_tables(rom);
    rom.put32(rom.at(gunship_states), 0x1B5D4);
  };
  run_twin(us_label, Scene{.frames = 8, .each = gunship_colours}, version_jp);
  const u32 e = body_entry(0);
  EXPECT_EQ(rd(body_speed, e), 0x22);
  EXPECT_EQ(rd(body_x, e), place_x);
  EXPECT_EQ(slot_word(22), 0);
}

// ---- The launched missile 0x1C31C ---------------------------------------------------------

// E0 with its homing divider byte +28; E1 the three puffs' frame and delay
// words from +16. Body pool A's longs at +20 are compared as script pointers:
// the second puff's words stay above every ROM address for 48 frames, and the
// long flights take their entries from body pool B.
const Kind missile{0x1C268,
                   0x1C31C,
                   0x1C2E4,
                   1,
                   {{.flags = 0xA000, .attribute = 0x3310, .code = 0x6E49, .health = 0x0020, .speed = 0x10,
                     .bytes = {2, 0, 0, 0}},
                    {.flags = 0x8000, .attribute = 0x3C30, .code = 0x6E83, .timer = 0, .scroll_step = 3,
                     .script = 0x00040030, .health = 0x0002, .speed = 0, .direction = 9}},
                   [](GameRom& rom) {
                     for (u32 i = 0; i < 4; i++) rom.put16(rom.at(0x1C3F0) + 2 * i, static_cast<u16>(0x6E00 + 3 * i));
                     for (u32 i = 0; i < 32; i++) {
                       rom.put16(rom.at(0x1C4F2) + 4 * i, static_cast<u16>(0x0100 - 0x0008 * i));
                       rom.put16(rom.at(0x1C4F2) + 4 * i + 2, static_cast<u16>(0xFF40 + 0x000A * i));
                     }
                   }};

TEST(ThirdBlockTwins, TheLaunchedMissileLaunchesHomesAndTrails) {
  // Launched from its launcher, then homing for 224 frames and straight on,
  // with its trail and flicker.
  const Each pool_b = [](int, u32 f) {
    if (f == 0) wr(object_flags, first_slot, object_not_large_pool);
  };
  for (u8 d : {8, 40}) {
    expect_twins(missile, Scene{.ships = 2, .frames = 260, .each = all({pool_b, launcher_start(d)})});
    EXPECT_EQ(slot_word(46), 0);  // the homing over
    EXPECT_EQ(rd(object_body, first_slot), body_pool_b);
  }
  // The launcher's blast ends it while it is attached.
  const Each launcher_blasts = [](int, u32 f) {
    if (f == 6) wr(body_flags, parent, static_cast<u16>(body_in_use | body_script_running));
  };
  expect_twins(missile, Scene{.frames = 20, .each = all({launcher_start(8), launcher_blasts})});
  EXPECT_TRUE(ended());
  EXPECT_EQ(rd(p1_point_counter), 0u);
  // Shot down in flight.
  expect_twins(missile, Scene{.frames = 40, .each = all({launcher_start(8), hit_at(25, 0, 0xFFF0)})});
  EXPECT_GT(rd(p1_point_counter), 0x150u);
}

// The missile's aim is one routine of both programs: it homes on a ship that
// can be targeted, and with no ship in play the missile keeps its launch
// direction 8 in both.
TEST(ThirdBlockTwins, TheLaunchedMissileHomesOnlyOnAShipInPlay) {
  const auto heading = [](u16 ships, int version) {
    run_twin(missile, Scene{.ships = ships, .frames = 60, .each = launcher_start(8)}, version);
    return rd(body_direction, body_entry(0));
  };
  for (int version : {version_us, version_jp}) {
    SCOPED_TRACE(version);
    EXPECT_NE(heading(1, version), 8);
    EXPECT_EQ(heading(0, version), 8);
  }
}

// ---- The large four-gun enemy 0x1BC62 -----------------------------------------------------

// The front hull with its countdown 4 and reload 3, the rear sensor.
const Kind large_1bc62{0x1BBB6,
                       0x1BC62,
                       0x1BC2A,
                       3,
                       {{.flags = 0xA000, .attribute = 0x2910, .code = 0x4000, .health = 0x0100, .bytes = {0, 0, 4, 3}},
                        {.flags = 0xA000, .attribute = 0x2910, .code = 0x4010, .health = 0x7FFF}},
                       [](GameRom& rom) {
                         for (u32 i = 0; i < 3; i++)
                           rom.put16(rom.at(0x1BE16) + 2 * i, static_cast<u16>(0x4100 + 3 * i));
                         for (u32 r = 0; r < 4; r++) {
                           const u32 at = rom.at(0x1BE7C) + 6 * r;
                           rom.put32(at, 0x01000000u * (r + 1) + 0x0040 * r);
                           rom.put16(at + 4, static_cast<u16>(20 * r));
                         }
                       }};

TEST(ThirdBlockTwins, TheLargeFourGunEnemyBurstsSharesItsHealthAndEnds) {
  const std::vector<u8> standing = {0xC0, 0x00, 0x10, 0x00};
  // The growing bursts with their short and long pauses.
  expect_twins(large_1bc62, Scene{.script = standing, .frames = 200});
  EXPECT_GT(slot_word(40), 10);
  EXPECT_GT(bullets(), 8u);
  // Damage through the rear entry alone comes off the front's health.
  expect_twins(large_1bc62, Scene{.script = standing, .frames = 15, .each = hit_at(10, 1, 0x7FF0)});
  EXPECT_EQ(rd(body_health, body_entry(0)), 0x0100 - 0x000F);
  EXPECT_EQ(rd(body_health, body_entry(1)), 0x7FFF);
  // Killed through the rear and through the front: the object ends once both
  // blasts have cleared their attribute words.
  for (u32 k : {1u, 0u}) {
    expect_twins(large_1bc62, Scene{.script = standing, .frames = 60, .each = hit_at(10, k, 0xFFF0)});
    EXPECT_TRUE(ended());
    EXPECT_GT(rd(p1_point_counter), 0x1400u);
  }
  // Off the top by the view test 40 pixels above it; the Japanese test leaves
  // the ended entry 0's y 0xA00 lower (its own test below), which is put back
  // before the two runs are compared.
  const Scene off_the_top{.script = {0xC0, 0x20, 0x00, 0x00}, .frames = 200};
  const TwinOutcome us = run_twin(large_1bc62, off_the_top, version_us);
  TwinOutcome jp = run_twin(large_1bc62, off_the_top, version_jp);
  EXPECT_TRUE(ended());
  const u32 y_word = (body_entry(0) + body_y.offset - 0x100000) / 2;
  jp.ram.at(y_word) = static_cast<u16>(jp.ram.at(y_word) + 0x0A00);
  expect_same_outcome(us, jp);
}

// The Japanese view test puts entry 0's y back only while in view: the frame
// that ends the object leaves it 0xA00 below the US program's.
TEST(ThirdBlockJapanese, TheLargeFourGunEnemyEndsWithItsYLoweredForTheViewTest) {
  const Scene off_the_top{.script = {0xC0, 0x20, 0x00, 0x00}, .frames = 200};
  const auto y_at_end = [&](int version) {
    run_twin(large_1bc62, off_the_top, version);
    EXPECT_TRUE(ended());
    return rd(body_y, body_entry(0));
  };
  EXPECT_EQ(y_at_end(version_jp), static_cast<u16>(y_at_end(version_us) - 0x0A00));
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
      {false, 0x1C5A8, &enemy_init_1c5ae<version_jp>},  {true, 0x1C5FE, &enemy_update_1c604<version_jp>},
      {true, 0x1B2B8, &enemy_update_1b2be<version_jp>}, {false, 0x1BE90, &enemy_init_1be96<version_jp>},
      {true, 0x1BF36, &enemy_update_1bf3c<version_jp>}, {false, 0x1B104, &enemy_init_1b10a<version_jp>},
      {true, 0x1B174, &enemy_update_1b17a<version_jp>}, {true, 0x1B474, &enemy_update_1b47a<version_jp>},
      {true, 0x1B6E8, &enemy_update_1b6ee<version_jp>}, {true, 0x1BA34, &enemy_update_1ba3a<version_jp>},
      {true, 0x1B1E6, &enemy_update_1b1ec<version_jp>}, {true, 0x1B4E0, &enemy_update_1b4e6<version_jp>},
      {true, 0x1BAB6, &enemy_update_1babc<version_jp>}, {false, 0x1C262, &enemy_init_1c268<version_jp>},
      {true, 0x1C316, &enemy_update_1c31c<version_jp>}, {false, 0x1BBB0, &enemy_init_1bbb6<version_jp>},
      {true, 0x1BC5C, &enemy_update_1bc62<version_jp>},
  });
}

}  // namespace twins_test
