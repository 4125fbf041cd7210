// The area-4 boss over the version: each scene at the US places of a US ROM
// and at their Japanese images in a Japanese ROM, each run through its own
// program's object runner, gives the same work RAM, sprite RAM, register
// writes and clock. The Japanese ROM holds other data at the US place of the
// waypoints, which its boss must not read. Then the labels and addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"
#include "support/boss_twins.h"
#include "support/twin_outcome.h"

namespace area4_boss_twins_test {

using object_twins::put_type;

constexpr u8 boss_type = 62;
constexpr u32 still = 0x117A0;
constexpr u32 first_slot = task_slot_address(5);
constexpr u16 x0 = 0x3000, y0 = 0x1000;
constexpr u16 pool = 30288;

u32 body() { return rd(object_body, first_slot); }
u32 entry(u32 k) { return body() + body_entry_size * k; }
void slot_word(u32 o, u16 v) { ram_write16(first_slot + o, v); }
u8 slot_byte(u32 o) { return ram_read8(first_slot + o); }
void hit(u32 k, u16 damage) {
  wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | body_hit_by_p1));
  wr(body_health, entry(k), static_cast<u16>(rd(body_health, entry(k)) - damage));
}

void put_boss(GameRom& rom) {
  enemy_twins::put_common(rom);
  if (rom.at(0x2473E) != 0x2473E)  // the decoy at the US place, in the Japanese ROM
    for (u32 i = 0; i < 10; i++) rom.put32(0x2473E + 4 * i, 0x70007000u);
  for (u32 i = 0; i < 0x212; i++) rom.put8(0x003C98 + i, static_cast<u8>(i * 37 + 11));
  for (const u8 t : {0x62, 0x40}) put_type(rom, t, 0x0D128, 0, still);
  put_type(rom, boss_type, 0x2440E, 38, 0x24582);
  enemy_rom::put_template(rom, rom.at(0x24118), boss_twins::area4_parts(0x20));
  for (u32 k = 1; k <= 38; k++) {
    rom.put16(rom.at(0x24476) + 4 * (k - 1), static_cast<u16>(0x10 * k));
    rom.put16(rom.at(0x24476) + 4 * (k - 1) + 2, static_cast<u16>(0x08 * k));
  }
  // Waypoint 3 a flight away, the others where the boss is near them.
  for (u32 i = 0; i < 5; i++) {
    const u16 x = i == 3 ? u16{x0 + 0x0C00} : static_cast<u16>(x0 + 0x80 * i - 0x100);
    rom.put16(rom.at(0x2473E) + 4 * i, x);
    rom.put16(rom.at(0x2473E) + 4 * i + 2, static_cast<u16>(y0 + 0x0A00 + 0x40 * i));
  }
  for (u32 r = 0; r < 64; r += 4) rom.put32(rom.at(0xDECA) + r, 0x00400000u * (r / 4) + 0x40u);
  for (u32 i = 0; i < 6; i++) rom.put16(rom.at(0x25014) + 2 * i, static_cast<u16>(0x0A00 + i));
  for (u32 i = 0; i < 8; i++) {
    rom.put16(rom.at(0x25020) + 2 * i, static_cast<u16>(0x0B00 + i));
    rom.put16(rom.at(0x2543A) + 2 * i, static_cast<u16>(0x0C00 + i));
    rom.put16(rom.at(0x254A4) + 8 * i, static_cast<u16>(0x0D00 + i));
    rom.put16(rom.at(0x254A4) + 8 * i + 2, static_cast<u16>(0x100 * i));
    rom.put16(rom.at(0x254A4) + 8 * i + 4, 0x0080);
    rom.put16(rom.at(0x254A4) + 8 * i + 6, 0x0202);
  }
  rom.put16(rom.at(0x24D1C), 0x0010);  // the kill's fade range
  rom.put16(rom.at(0x24D1C) + 2, 0x0020);
}

struct Scene {
  u32 frames;
  std::function<void()> prepare = [] {};
  std::function<void(u32 f)> act = [](u32) {};
};

// The boss as its set-up leaves it (its init comes with the arrivals).
template <int V>
void start_boss(const Scene& sc) {
  wr(bullet_rank, u16{3});
  wr(scroll_base, u16{0});
  wr(tracked_companion, u32{0});
  enemy_rom::place_ship(p1_ship, 0x3400, 0x4800);
  enemy_rom::place_ship(p2_ship, 0x2400, 0x4000);
  boss_twins::start_boss<V>(boss_type, 38, 0x24118, x0, y0, 26);
  slot_word(26, 10080);
  ram_write8(first_slot + 39, 12);
  ram_write8(first_slot + 45, 12);
  ram_write8(first_slot + 22, 3);
  slot_word(50, pool);
  slot_word(54, pool);
  sc.prepare();
}

TwinOutcome run_twin(const Scene& sc, int version) {
  TwinOutcome o = boss_twins::run_scene(
      version, [](GameRom& rom) { put_boss(rom); },
      [&](int v) { v == version_us ? start_boss<version_us>(sc) : start_boss<version_jp>(sc); }, sc.frames, sc.act);
  // Slot word +40, which only the Japanese boss writes and nothing reads.
  o.ram[(first_slot + 40 - 0x100000) / 2] = 0;
  return o;
}

void expect_twins(const std::string& what, const Scene& sc) {
  SCOPED_TRACE(what);
  expect_same_outcome(run_twin(sc, version_us), run_twin(sc, version_jp));
}

// The types of the objects that the scene started.
std::vector<u8> started() {
  std::vector<u8> types;
  boss_twins::take_objects(types);
  return types;
}
bool has(const std::vector<u8>& v, u8 t) { return std::find(v.begin(), v.end(), t) != v.end(); }

// The companion seen and gone before the first frame's gate: the fight.
void fight() { ram_write8(first_slot + 25, 0x16); }
// The damage effects, which follow another entry in each program, kept out of
// a twin scene: the fourth pool above their thresholds, and every bar ended by
// a health below 0 (above them, unsigned).
void no_damage_effects() { ram_write16(entry(1) + 26, 0x7000); }
void first_pool_gone() {
  fight();
  slot_word(50, 0);
}

TEST(Area4BossTwins, TheFlightTheHoldAndTheCompanion) {
  // No companion: 3, 4, 0, 1, 2, 1, 2 and never active.
  std::vector<u8> order;
  expect_twins("no companion", {.frames = 80, .act = [&](u32) {
                 if (order.empty() || order.back() != slot_byte(22)) order.push_back(slot_byte(22));
               }});
  EXPECT_EQ(std::vector<u8>(order.begin(), order.begin() + 7), (std::vector<u8>{3, 4, 0, 1, 2, 1, 2}));
  EXPECT_EQ(slot_byte(25) & 0x04, 0);
  // The hold at 4 while the companion is there, the fight once it is gone,
  // the clock with its pair at 10070 and a frozen stretch.
  expect_twins("the companion", {.frames = 110, .act = [](u32 f) {
                 wr(tracked_companion, u32{f >= 5 && f < 60 ? 0x103000u : 0u});
                 wr(objects_frozen, static_cast<u16>(f >= 68 && f < 72));
               }});
  EXPECT_EQ(slot_byte(25) & 0x06, 0x06);
  // The clock's run-outs: 3360 more frames, then the bars one a frame.
  expect_twins("the time-out", {.frames = 12, .prepare = [] {
                 fight();
                 no_damage_effects();
                 slot_word(26, 2);
               }, .act = [](u32 f) {
                 if (f == 6) slot_word(26, 1);
               }});
}

TEST(Area4BossTwins, PoolsKillAndWreck) {
  // The first pool's end destroys the turrets; the next pools; the kill; the
  // wreck to its stage clear at 304.
  expect_twins("the pools and the wreck", {.frames = 330, .prepare = [] {
                 fight();
                 no_damage_effects();
               }, .act = [](u32 f) {
                 if (f == 2) hit(20, 0x8000);
                 if (f == 4) hit(0, 0x8000);
                 if (f == 6) hit(4, 0x8000);
                 if (f == 8) hit(0, 0x8000);
               }});
  EXPECT_EQ(ram_read8(entry(0) + 28), 0xFF);  // killed in frame 8
  EXPECT_EQ(ram_read8(entry(20) + 28), 0xFF);
  EXPECT_EQ(ram_read16(first_slot + 52), 330 - 8);
}

// The Japanese boss's damage effects: on entry 0, on the last two bars alike
// (entry 1's word +26 does not hold them), held while slot word +58 is set.
TEST(Area4BossJapanese, TheDamageEffectsFollowEntryZeroAndWaitForWord58) {
  struct Effect {
    u16 flags;
    u32 source, offset;
    bool operator==(const Effect&) const = default;
  };
  const auto effects = [] {
    std::vector<Effect> out;
    for (u32 k = 0; k < 40; k++) {
      const u32 e = 0x106914 + 32 * k;
      if (ram_read16(e) != 0) out.push_back({ram_read16(e), ram_read32(e + 16), ram_read32(e + 20)});
    }
    return out;
  };
  struct Case {
    u16 word58;
    u16 health;
    u8 marks;  // slot byte +56 after the frame
    std::vector<u32> offsets;
  };
  const Case cases[] = {
      {0, 22716, 0x00, {}},
      {0, 22715, 0x01, {0x00000800, 0xFB3FFEC0}},
      {0, 15143, 0x03, {0x00000800, 0xFB3FFEC0, 0xFFBFF680, 0xFB3FFEC0}},
      {0, 7571, 0x07, {0x00000800, 0xFB3FFEC0, 0xFFBFF680, 0xFB3FFEC0, 0xFB3FFEC0, 0xFB3FFEC0}},
      {1, 7571, 0x00, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health);
    run_twin({.frames = 1, .prepare = [&] {
                fight();
                slot_word(50, 0);
                slot_word(54, 0);
                slot_word(58, c.word58);
                ram_write16(entry(1) + 26, 0x1000);  // a fourth bar still to come
              }, .act = [&](u32) { ram_write16(entry(0) + 24, c.health); }},
             version_jp);
    std::vector<Effect> expected;
    for (const u32 o : c.offsets) expected.push_back({0x8002, entry(0), o});
    EXPECT_EQ(slot_byte(56) & 7, c.marks);
    EXPECT_TRUE(effects() == expected) << effects().size();
  }
}

// Before its fight the Japanese boss only refills its health: its colours stay
// as they are (here the flash colour of a hit), where a frame without a hit
// otherwise puts the normal ones back.
TEST(Area4BossJapanese, NoColoursPutBackBeforeTheFight) {
  run_twin({.frames = 1, .prepare = [] {
              for (u32 k = 0; k < 27; k++) ram_write8(entry(k) + 2, 0x1F);
            }},
           version_jp);
  EXPECT_EQ(slot_byte(25) & 0x04, 0);
  for (u32 k = 0; k < 27; k++) EXPECT_EQ(ram_read8(entry(k) + 2), 0x1F) << k;
  EXPECT_EQ(ram_read16(entry(0) + 24), 30288);
  // In the fight a frame without a hit does put them back.
  run_twin({.frames = 1, .prepare = [] {
              fight();
              for (u32 k = 0; k < 27; k++) ram_write8(entry(k) + 2, 0x1F);
            }},
           version_jp);
  EXPECT_EQ(ram_read8(entry(0) + 2), 0x30);
  EXPECT_EQ(ram_read8(entry(14) + 2), 0x34);
}

// The Japanese boss keeps the draw of a leg's first frame in slot word +40:
// 0x2A00 + 128 times the signed byte.
TEST(Area4BossJapanese, ALegsFirstFrameKeepsItsDrawInWord40) {
  const std::pair<u8, u16> cases[] = {{0x40, 0x4A00}, {0x85, 0xEC80}, {0x00, 0x2A00}};
  for (const auto& [byte, word] : cases) {
    SCOPED_TRACE(byte);
    boss_twins::run_scene(
        version_jp,
        [b = byte](GameRom& rom) {
          put_boss(rom);
          for (u32 i = 0; i < 0x212; i++) rom.put8(0x003C98 + i, b);
        },
        [](int) { start_boss<version_jp>({.frames = 1}); }, 1, [](u32) {});
    EXPECT_EQ(slot_byte(25) & 0x80, 0x80);
    EXPECT_EQ(ram_read16(first_slot + 40), word);
  }
}

// The Japanese wreck blows every hittable body on screen in its frames
// before the stage clear, and leaves the hit step out in the stage clear's
// frame (304), as the US wreck does.
TEST(Area4BossJapanese, TheStageClearFrameLeavesOutTheHitStep) {
  constexpr u32 other = 0x103814 + 32 * 99;  // the last entry of the first body pool
  std::vector<u16> health;
  run_twin({.frames = 2, .prepare = [] {
              fight();
              ram_write8(entry(0) + 28, 0xFF);
              ram_write8(entry(0), static_cast<u8>(ram_read8(entry(0)) | 0x01));
              slot_word(52, 302);
              ram_write16(other, 0xA000);  // in use, hittable
              ram_write16(other + 24, 0x7000);
            }, .act = [&](u32) { health.push_back(ram_read16(other + 24)); }},
           version_jp);
  health.push_back(ram_read16(other + 24));
  EXPECT_EQ(ram_read16(first_slot + 52), 304);
  ASSERT_EQ(health.size(), 3u);
  EXPECT_LT(health[1], health[0]);                       // frame 303
  EXPECT_EQ(health[2], health[1]);                       // frame 304, the stage clear
}

TEST(Area4BossTwins, TurretsGunsAndTheCannon) {
  // The first bar: the turret fans and the cannon's slow cycle with its
  // charge and blast pictures.
  expect_twins("the first bar", {.frames = 240, .prepare = fight});
  EXPECT_GT(boss_twins::bullets_of(10), 0u);
  EXPECT_TRUE(has(started(), 0x62));
  // From the second bar: the guns' bursts of 13 and 9 shots, the quick cannon,
  // its mode flips, a stretch with the fire off.
  expect_twins("the later bars", {.frames = 300, .prepare = [] {
                 first_pool_gone();
                 for (const u32 k : {20u, 21u}) ram_write8(entry(k) + 28, 0xFF);
                 ram_write16(entry(6) + 16, 40);
               }, .act = [](u32 f) { wr(fire_off_timer, static_cast<u16>(f >= 150 && f < 170)); }});
  EXPECT_GT(boss_twins::bullets_of(5), 0u);
  EXPECT_TRUE(has(started(), 0x40));
}

TEST(Area4BossTwins, LabelsAndAddresses) {
  object_twins::expect_japanese_labels({{true, 0x24564, &area4_boss_update<version_jp>}});
  EXPECT_EQ(object_update_routine<version_jp>(0x24582), nullptr);
  const std::pair<u32, u32> pairs[] = {
      {0x24582, 0x24564}, {0x2440E, 0x243F0}, {0x24118, 0x240FA}, {0x24476, 0x24458}, {0x2473E, 0x24720},
      {0x24740, 0x24722}, {0x24D1C, 0x24CFE}, {0x25014, 0x24FF6}, {0x25020, 0x25002}, {0x2543A, 0x2541C},
      {0x254A4, 0x25486}, {0x254A6, 0x25488}, {0x254A8, 0x2548A}, {0x254AA, 0x2548C}, {0x0DECA, 0x0DEC4},
  };
  for (const auto& [us, jp] : pairs) EXPECT_EQ(rom_address<version_jp>(us), jp) << std::hex << us;
}

}  // namespace area4_boss_twins_test
