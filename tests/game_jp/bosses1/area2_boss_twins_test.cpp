// The area-2 boss over the version: each scene (type table, part records,
// tables, ships and what the frames do to the boss) at the US places of a US
// ROM and at their Japanese images in a Japanese ROM, each run through its own
// program's object runner, gives the same work RAM, sprite RAM, register
// writes and clock. The Japanese ROM holds other data at the US places of the
// mark offsets and the facing table, which its boss must not read. Then the
// facing table's dispatch, the labels and the addresses.
#include <gtest/gtest.h>

#include <functional>
#include <set>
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
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"
#include "support/boss_twins.h"
#include "support/twin_outcome.h"

namespace area2_boss_twins_test {

using object_twins::put_type;

constexpr u8 boss_type = 60;
constexpr u32 still = 0x117A0;  // shared: the started objects' update here
constexpr u32 first_slot = task_slot_address(5);
constexpr u32 motion = 0x046100;  // the motion script: above the moved stretches, the same in both
constexpr u32 facing_routines[8] = {0x27E50, 0x27E72, 0x27E94, 0x27F16, 0x27F38, 0x27F5A, 0x27FE0, 0x28078};

u32 body() { return rd(object_body, first_slot); }
u32 entry(u32 k) { return body() + body_entry_size * k; }
void slot_word(u32 o, u16 v) { ram_write16(first_slot + o, v); }
void entry_byte(u32 k, u32 o, u8 v) { ram_write8(entry(k) + o, v); }
void entry_word(u32 k, u32 o, u16 v) { ram_write16(entry(k) + o, v); }
void hit(u32 k, u16 damage) {
  wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | body_hit_by_p1));
  wr(body_health, entry(k), static_cast<u16>(rd(body_health, entry(k)) - damage));
}

// The US places' decoys in the Japanese ROM, written before its own tables.
void put_decoys(GameRom& rom) {
  if (rom.at(0x27448) == 0x27448) return;
  for (u32 i = 0; i < 11; i++) rom.put32(0x27448 + 4 * i, 0x7F007F00u + i);
  for (u32 f = 0; f <= 8; f++) rom.put32(0x27E2C + 4 * f, 0x00027E50);
}

void put_boss(GameRom& rom, u8 direction) {
  enemy_twins::put_common(rom);
  rom.put8(motion, direction);
  rom.put8(motion + 1, 0);
  put_decoys(rom);
  for (u32 i = 0; i < 0x212; i++) rom.put8(0x003C98 + i, static_cast<u8>(i * 37 + 11));
  for (const u8 t : {0x5C, 0x57, 0x6D, 0x6E}) put_type(rom, t, 0x0D128, 0, still);
  put_type(rom, boss_type, 0x26E98, 23, 0x26FA2);
  enemy_rom::put_template(rom, rom.at(0x26BF6), boss_twins::area2_parts());
  for (u32 k = 1; k <= 23; k++) {
    rom.put16(rom.at(0x26F46) + 4 * (k - 1), static_cast<u16>(0x10 * k));
    rom.put16(rom.at(0x26F46) + 4 * (k - 1) + 2, static_cast<u16>(0x08 * k));
  }
  for (u32 i = 0; i < 11; i++) rom.put32(rom.at(0x27448) + 4 * i, 0x01000000u * (i + 1) + 0x10u * (i + 1));
  for (u32 f = 1; f <= 8; f++) rom.put32(rom.at(0x27E2C) + 4 * f, rom.at(facing_routines[f - 1]));
  for (u32 k = 0; k < 4; k++) {
    rom.put16(rom.at(0x15246) + 8 * k + 2, static_cast<u16>(0x0300 + k));
    rom.put16(rom.at(0x15246) + 8 * k + 4, static_cast<u16>(0xF000 + k));
    rom.put16(rom.at(0x28416) + 2 * k, static_cast<u16>(0x0900 + k));
  }
  for (const u32 t : {0x283FEu, 0x283E6u})
    for (u32 i = 0; i < 3; i++) {
      rom.put16(rom.at(t) + 8 * i, static_cast<u16>((t & 0xFF) + i));
      rom.put16(rom.at(t) + 8 * i + 2, 0x0100);
      rom.put16(rom.at(t) + 8 * i + 4, 0x0080);
      rom.put16(rom.at(t) + 8 * i + 6, 0x0202);
    }
  for (u32 i = 0; i < 8; i++) {
    rom.put16(rom.at(0x27D8C) + 8 * i, static_cast<u16>(0x0700 + i));
    rom.put16(rom.at(0x27D8C) + 8 * i + 2, 0x0101);
    rom.put16(rom.at(0x27D8C) + 8 * i + 4, static_cast<u16>(0xFF00 + i));
  }
  for (u32 n = 0; n < 5; n++) {
    rom.put32(rom.at(0x27C02) + 4 * n, 0x01000000u * n + 0x40);
    rom.put32(rom.at(0x27CE8) + 4 * n, 0x02000000u * n + 0x80);
  }
  rom.put16(rom.at(0x26F3E), 0x0010);  // the defeat's fade range
  rom.put16(rom.at(0x26F3E) + 2, 0x0020);
}

struct Scene {
  u32 frames;
  u8 direction = 0x10;  // the motion script's byte: a heading, or 0x40 standing
  std::function<void()> prepare = [] {};
  std::function<void(u32 f)> act = [](u32) {};
  u16 y = 0x1800;  // inside the kill band
  bool ship = true;
};

// The boss as its set-up leaves it (its init comes with the arrivals).
template <int V>
void start_boss(const Scene& sc) {
  wr(bullet_rank, u16{3});
  wr(scroll_base, u16{0});
  enemy_rom::place_ship(p1_ship, 0x3400, 0x4800, sc.ship ? 0x8000 : 0);
  boss_twins::start_boss<V>(boss_type, 23, 0x26BF6, 0x3000, sc.y, 23);
  wr(object_motion_script, first_slot, motion);
  slot_word(40, 560);
  slot_word(26, 6720);
  slot_word(54, 224);
  ram_write8(first_slot + 32, 6);
  // Launcher 15 kept idle by its byte +28: the Japanese one counts its delay
  // 0xFF down, which stops the US one and every other weapon.
  entry_byte(15, 28, 0x80);
  sc.prepare();
}

// The slot's long +54 holds the boss's counters, not a ROM address.
TwinOutcome run_twin(const Scene& sc, int version) {
  return boss_twins::run_scene(
      version, [&](GameRom& rom) { put_boss(rom, sc.direction); },
      [&](int v) { v == version_us ? start_boss<version_us>(sc) : start_boss<version_jp>(sc); }, sc.frames, sc.act,
      {first_slot + 54});
}

void expect_twins(const std::string& what, const Scene& sc) {
  SCOPED_TRACE(what);
  expect_same_outcome(run_twin(sc, version_us), run_twin(sc, version_jp));
}

void arrived() { slot_word(40, 0); }
void weapon(u32 k, u8 reload) {
  entry_byte(k, 28, 0);
  entry_byte(k, 30, 0);
  entry_byte(k, 31, reload);
}

TEST(Area2BossTwins, TheEntryHoldTheFrozenPairAndTheFacings) {
  // Hits lost to the hold; three frozen frames with the clock at 6710.
  expect_twins("the entry hold", {.frames = 16, .act = [](u32 f) {
                 hit(0, 0x100);
                 wr(objects_frozen, static_cast<u16>(f >= 11 && f <= 13));
               }});
  EXPECT_EQ(rd(body_health, entry(0)), 0x5554);
  EXPECT_EQ(ram_read16(first_slot + 40), 560 - 13);
  // Each facing's handler, its offsets and looks over its counter; facing 0 standing.
  for (u8 d = 0; d < 64; d += 8)
    expect_twins("heading " + std::to_string(d), {.frames = 9, .direction = d, .prepare = arrived});
  expect_twins("standing", {.frames = 6, .direction = 0x40, .prepare = arrived});
}

TEST(Area2BossTwins, DamageBarsAndTheKill) {
  // Two armour parts hit in one frame, then one emptied: the second bar.
  expect_twins("the damage transfer", {.frames = 6, .direction = 0x40, .prepare = arrived, .act = [](u32 f) {
                 if (f == 2) {
                   hit(13, 0x100);
                   hit(3, 0x200);
                 }
                 if (f == 4) hit(7, 0x8100);
               }});
  EXPECT_EQ(rd(body_health, entry(2)), 0);
  struct Band {
    const char* name;
    u16 y;
    bool ship;
    bool killed;
  };
  const Band bands[] = {
      {"inside the band", 0x1800, true, true},
      {"above the band", 0x1500, true, false},
      {"below the band", 0x2F80, true, false},
      {"no ship", 0x1800, false, false},
  };
  for (const Band& b : bands) {
    expect_twins(b.name, {.frames = 8, .direction = 0x40, .prepare = [] {
                   arrived();
                   wr(body_health, entry(0), u16{0x0200});
                   wr(body_health, entry(2), u16{0x0100});
                   entry_word(22, 22, 0x0100);
                 }, .act = [](u32 f) {
                   if (f >= 2) hit(0, 0x0180);
                 }, .y = b.y, .ship = b.ship});
    EXPECT_EQ((rd(body_flags, entry(0)) & body_script_running) != 0, b.killed) << b.name;
  }
  // The time-out's sound and 1680 frames, then the forced kill through the bars.
  expect_twins("the time-out", {.frames = 14, .direction = 0x40, .prepare = [] {
                 arrived();
                 slot_word(26, 2);
               }, .act = [](u32 f) {
                 if (f == 8) {
                   EXPECT_EQ(ram_read16(first_slot + 26), 1680 - 4);
                   slot_word(26, 1);
                 }
               }});
  EXPECT_NE(rd(body_flags, entry(0)) & body_script_running, 0);
}

TEST(Area2BossTwins, TheThresholdsOfBothBarsAndTheWreck) {
  // The core falling through the second bar's six thresholds (the third bar
  // full), then through the last bar's with the low-health warning.
  for (const u16 third : {u16{0x0100}, u16{0}})
    expect_twins(third != 0 ? "the second bar" : "the last bar",
                 {.frames = 12, .direction = 0x40, .prepare = [third] {
                    arrived();
                    wr(body_health, entry(2), u16{0});
                    entry_word(22, 22, third);
                  }, .act = [](u32 f) { wr(body_health, entry(0), static_cast<u16>(30000 - 2600 * f)); }});
  // The kill, 223 frames drawn, then hidden to the stage clear at 336.
  expect_twins("the wreck", {.frames = 338, .prepare = [] {
                 arrived();
                 wr(body_health, entry(2), u16{0});
                 entry_word(22, 22, 0);
                 wr(body_health, entry(0), u16{0x10});
               }, .act = [](u32 f) {
                 if (f == 1) hit(0, 0x20);
               }});
  EXPECT_EQ(rd(task_status, first_slot) & 0x8000, 0);
}

TEST(Area2BossTwins, WeaponsAndFlashes) {
  // Standing: the cannons wait for three held frames, recoil, shoot and flash;
  // the launchers slide out and launch kinds 1, 2, 3 and 0 with their flashes.
  std::set<u16> kinds;
  std::vector<u8> types;
  expect_twins("cannons and launchers", {.frames = 300, .direction = 0x40, .prepare = [] {
                 arrived();
                 wr(bullet_rank, u16{5});  // the rank of both US cannons' shots and Japanese cannon 8's
                 for (const u32 k : {8u, 9u, 14u, 15u}) weapon(k, static_cast<u8>(k & 3));
               }, .act = [&](u32 f) {
                 wr(fire_off_timer, static_cast<u16>(f >= 285));
                 kinds.insert(ram_read16(entry(14) + 26));
                 boss_twins::take_objects(types);
               }});
  EXPECT_EQ(kinds.size(), 4u);
  EXPECT_GT(boss_twins::bullets_of(0x0D), 0u);
  EXPECT_EQ(std::set<u8>(types.begin(), types.end()), (std::set<u8>{0x5C, 0x57, 0x6D, 0x6E}));
  // Moving: the guns' bursts with their rank, a stretch with the fire off.
  expect_twins("guns", {.frames = 160, .prepare = [] {
                 arrived();
                 weapon(16, 3);
                 weapon(17, 6);
               }, .act = [](u32 f) { wr(fire_off_timer, static_cast<u16>(f >= 90 && f < 110)); }});
  EXPECT_GT(boss_twins::bullets_of(0x0C), 0u);
}

// The Japanese facing table's long names a US handler, or the facing is past
// the table: nothing of the boss is drawn in that frame, and the boss goes on.
TEST(Area2BossTwins, AFacingLongNamingNoHandlerDrawsNothing) {
  struct Case {
    const char* name;
    u32 facing;
  };
  for (const Case c : {Case{"the US handler's address", 1}, Case{"facing 9", 9}}) {
    SCOPED_TRACE(c.name);
    std::vector<size_t> drawn;  // what frames 2 and 3 drew, read before frames 3 and 4
    // Frozen, so that the motion script leaves the facing as it is set.
    const Scene sc{.frames = 4, .prepare = [&] {
                     arrived();
                     wr(objects_frozen, u16{1});
                     ram_write8(first_slot + 36, static_cast<u8>(c.facing));
                   }};
    boss_twins::run_scene(
        version_jp,
        [](GameRom& rom) {
          put_boss(rom, 0x10);
          rom.put32(rom.at(0x27E2C) + 4, 0x00027E50);
        },
        [&](int) { start_boss<version_jp>(sc); }, sc.frames,
        [&](u32 f) {
          if (f >= 3) drawn.push_back(draw_fixture::list_a().size());
        });
    EXPECT_EQ(drawn[0], 0u);  // the even frame takes the table
    EXPECT_GT(drawn[1], 0u);  // the odd frame draws the boss
    EXPECT_NE(rd(task_status, first_slot) & 0x8000, 0);
  }
}

// The Japanese boss clears a facing byte of 0x7F to 0xFE after its move (here
// while frozen, when the move leaves the byte alone).
TEST(Area2BossJapanese, AFacingByteFrom0x7FTo0xFEIsCleared) {
  const std::pair<u8, u8> cases[] = {{0x7E, 0x7E}, {0x7F, 0x00}, {0xB0, 0x00}, {0xFE, 0x00}, {0xFF, 0xFF}};
  for (const auto& [before, after] : cases) {
    run_twin({.frames = 1, .prepare = [b = before] {
                arrived();
                ram_write8(first_slot + 36, b);
              }, .act = [](u32) {
                wr(objects_frozen, u16{1});
                wr(frame_count, u16{1});
              }},
             version_jp);
    EXPECT_EQ(ram_read8(first_slot + 36), after) << int{before};
  }
}

// The Japanese cannon 9 fires at the current bullet_rank (3 here, half of it
// added to the speed), cannon 8 at 5: cannon 9's shot is one slower.
TEST(Area2BossJapanese, Cannon9FiresAtTheCurrentRank) {
  const auto shot_speed = [](u32 cannon) {
    run_twin({.frames = 2, .direction = 0x40, .prepare = [cannon] {
                arrived();
                entry_word(19, 30, 3);  // held still for three frames
                weapon(cannon, 0x40);
              }},
             version_jp);
    u32 found = 0, speed = 0;
    for (u32 k = 0; k < common_bullets.count; k++)
      if (const u32 b = common_bullets.at(k); ram_read16(b) != 0) {
        found++;
        speed = ram_read8(b + 26);
      }
    EXPECT_EQ(found, 1u) << cannon;
    EXPECT_EQ(rd(bullet_rank), 3);
    return speed;
  };
  EXPECT_EQ(shot_speed(8), shot_speed(9) + 1);
}

// The Japanese launcher 15 counts a delay of 0xFF down (launcher 14 stays
// stopped by it); standing, the count is not held.
TEST(Area2BossJapanese, Launcher15CountsDownFrom0xFF) {
  run_twin({.frames = 1, .direction = 0x40, .prepare = [] {
              arrived();
              for (const u32 k : {14u, 15u}) {
                entry_byte(k, 28, 0);
                entry_byte(k, 30, 0xFF);
              }
            }},
           version_jp);
  EXPECT_EQ(ram_read8(entry(14) + 30), 0xFF);
  EXPECT_EQ(ram_read8(entry(15) + 30), 0xFE);
}

// A Japanese kind-0 volley takes its second launch off the count only while
// one is left: from 1 the salvo ends at 0, with its three objects.
TEST(Area2BossJapanese, AKindZeroVolleyStopsAtZero) {
  std::vector<u8> types;
  run_twin({.frames = 1, .direction = 0x40, .prepare = [] {
              arrived();
              entry_byte(14, 20, 1);
              entry_byte(14, 21, 0);
              entry_word(14, 26, 0);
            }, .act = [](u32) {}},
           version_jp);
  EXPECT_EQ(ram_read8(entry(14) + 20), 0);
  EXPECT_EQ(ram_read8(entry(14) + 21), 4);
  boss_twins::take_objects(types);
  EXPECT_EQ(types, (std::vector<u8>{0x57, 0x6D, 0x6E}));
}

TEST(Area2BossTwins, LabelsAndAddresses) {
  object_twins::expect_japanese_labels({{true, 0x26F84, &area2_boss_update<version_jp>}});
  EXPECT_EQ(object_update_routine<version_jp>(0x26FA2), nullptr);
  const std::pair<u32, u32> pairs[] = {
      {0x26FA2, 0x26F84}, {0x26E98, 0x26E7A}, {0x26F46, 0x26F28}, {0x26F3E, 0x26F20}, {0x27448, 0x2742A},
      {0x27C02, 0x27BE4}, {0x27CE8, 0x27CCA}, {0x27D8C, 0x27D6E}, {0x27E2C, 0x27E0E}, {0x15246, 0x15240},
      {0x28416, 0x283F8}, {0x283FE, 0x283E0}, {0x283E6, 0x283C8}, {0x27E50, 0x27E32}, {0x27E72, 0x27E54},
      {0x27E94, 0x27E76}, {0x27F16, 0x27EF8}, {0x27F38, 0x27F1A}, {0x27F5A, 0x27F3C}, {0x27FE0, 0x27FC2},
      {0x28078, 0x2805A},
  };
  for (const auto& [us, jp] : pairs) EXPECT_EQ(rom_address<version_jp>(us), jp) << std::hex << us;
}

}  // namespace area2_boss_twins_test
