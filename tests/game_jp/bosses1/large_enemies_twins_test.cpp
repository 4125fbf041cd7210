// The large enemies 0x15BA2 (with its pods), 0x2075E and 0x258D4 over the
// version: each scene (type table, part records, tables, ships and what the
// frames do to the object) at the US places of a US ROM and at their Japanese
// images in a Japanese ROM, each run through its own program's object runner,
// gives the same work RAM (the ROM addresses that it keeps compared through
// the relation), sprite RAM and draw lists, register writes and clock. Then
// the area-4 boss waiting on 0x258D4, their labels and addresses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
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
#include "support/twin_outcome.h"

namespace large_enemies_twins_test {

using action_program::run;
using enemy_rom::TemplateRecord;
using object_twins::put_type;
using object_twins::run_slots;

constexpr u8 scene_type = 1;
constexpr u32 first_slot = task_slot_address(5);
constexpr u16 place_x = 0x3000, place_y = 0x1800;

// One type: its labels, its records, its tables, its motion script, and the
// entries whose long +20 holds counters (not a script) while no blast runs.
struct Kind {
  u32 init;
  u32 update;
  u32 records;
  std::vector<TemplateRecord> entries;
  void (*tables)(GameRom& rom);
  std::vector<u8> motion;
  std::vector<u32> counter_longs;
};

using enemy_twins::put_words;

void put_kind(GameRom& rom, const Kind& k) {
  enemy_twins::put_common(rom);
  put_type(rom, scene_type, k.init, static_cast<u8>(k.entries.size() - 1), k.update);
  // The records' blast scripts at the version's places.
  std::vector<TemplateRecord> entries = k.entries;
  for (TemplateRecord& r : entries)
    if (r.script >= services_rom::script(0) && r.script < services_rom::script(16)) r.script = rom.at(r.script);
  enemy_rom::put_template(rom, rom.at(k.records), entries);
  k.tables(rom);
  enemy_rom::put_placement(rom, place_x, place_y, k.motion);
}

u32 entry(u32 k) { return rd(object_body, first_slot) + k * body_entry_size; }
u8 slot_byte(u32 offset) { return ram_read8(first_slot + offset); }
u16 slot_word(u32 offset) { return ram_read16(first_slot + offset); }
void set_slot_word(u32 offset, u16 v) { ram_write16(first_slot + offset, v); }
void hit(u32 k, u16 health, u8 bits = 0x10) {
  wr(body_flags_high, entry(k), static_cast<u8>(rd(body_flags_high, entry(k)) | bits));
  wr(body_health, entry(k), health);
}
bool ended() { return (rd(task_status, first_slot) & 0x8000) == 0 || rd(object_type, first_slot) != scene_type; }

// What the frames do: the ships, the scroll and an act before each later
// frame (1 on) while the object lives.
struct Scene {
  u32 frames;
  std::function<void(u32 frame)> act = [](u32) {};
  u16 ship_x = place_x;
  u16 ship_y = 0x3800;
  bool both_ships = false;
  u16 scroll = 0;
};

template <int V>
void play(const Scene& sc) {
  run([&] {
    enemy_twins::start_scene(0, 1, sc.scroll, sc.both_ships ? 2 : 1, sc.ship_x, false);
    services_rom::colour_map();
    wr(bullet_rank, u16{3});
    enemy_rom::place_ship(p1_ship, sc.ship_x, sc.ship_y);
    enemy_twins::start_object(scene_type);
    run_slots<V>();
  });
  enemy_twins::run_frames<V>(sc.frames, [&](u32 f) {
    if (!ended()) sc.act(f);
  });
}

TwinOutcome run_twin(const Kind& kind, const Scene& sc, int version) {
  // The counter longs, while no blast script runs there, only look like ROM
  // addresses: the relation leaves them.
  std::vector<u32> plain;
  return enemy_twins::run_twin(
      version, [&](GameRom& rom) { put_kind(rom, kind); },
      [&](int v) {
        if (v == version_jp) return play<version_jp>(sc);
        play<version_us>(sc);
        for (const u32 k : kind.counter_longs)
          if ((rd(body_flags, entry(k)) & body_script_running) == 0) plain.push_back(entry(k) + 20);
      },
      plain);
}

// The scene in both programs; the board is left as the Japanese one left it.
void expect_twins(const Kind& kind, const std::string& what, const Scene& sc) {
  SCOPED_TRACE(testing::Message() << std::hex << "update " << kind.update << ": " << what);
  expect_same_outcome(run_twin(kind, sc, version_us), run_twin(kind, sc, version_jp));
}

// ---- The large enemy 0x2075E (Japanese 0x20758) ----------------------------------------

constexpr u16 part = body_in_use | body_hittable | body_rest_at_end;

void installation_tables(GameRom& rom) {
  put_words(rom, 0x20B9E, 11, 0x0A00, 1);  // the fan gun's codes
  put_words(rom, 0x20BB4, 7, 0x0B00, 1);   // the twin gun's
  put_words(rom, 0x20BC2, 8, 0x0C00, 1);   // entry 3's
}

const Kind installation{0x206D2,
                        0x2075E,
                        0x20644,
                        {{.flags = part, .attribute = 0x3230, .health = 0x100},
                         {.flags = part, .attribute = 0x3230, .health = 0x100, .bytes = {0, 0, 0, 3}},
                         {.flags = part, .attribute = 0x3230, .health = 0x1000},
                         {.flags = body_in_use | body_rest_at_end, .attribute = 0x3430},
                         {.flags = part, .attribute = 0x3230, .health = 0x100}},
                        &installation_tables,
                        {0x10, 0x00},
                        {}};

bool wrecked(u32 k) { return ram_read8(entry(k) + 28) == 0xFF; }

TEST(LargeEnemy2075eTwins, BothGunsCyclesWithOneShipAndWithTwo) {
  // The fan's 73 frames (its muzzles in turn, bullet_rank put back), the twin
  // gun's 17-frame windows every 70, over two cycles of each.
  for (const bool both : {false, true}) {
    expect_twins(installation, "guns", {.frames = 160, .both_ships = both, .scroll = 0x40});
    EXPECT_EQ(rd(bullet_rank), 3);
    EXPECT_FALSE(ended());
  }
}

// The Japanese installation with the double fan flag (slot byte +25 bit 0):
// its first fan (update 54) from both muzzles, eight bullets each.
TEST(LargeEnemy2075eJapanese, ADoubleFanFiresEightFromEachMuzzle) {
  static std::vector<u16> ys;
  ys.clear();
  run_twin(installation, {.frames = 56, .act = [](u32 f) {
             if (f == 1) ram_write8(first_slot + 25, 1);
             if (f == 55) enemy_rom::clear_bullets();
           }},
           version_jp);
  // The fan's bullets start at the fan gun's x + 0x1C0 (the twin gun's pairs elsewhere).
  const u16 fan_x = static_cast<u16>(rd(body_x, entry(0)) + 0x1C0);
  for (const enemy_rom::Bullet& b : enemy_rom::bullets())
    if (b.position >> 16 == fan_x) ys.push_back(static_cast<u16>(b.position));
  std::vector<u16> expected(8, static_cast<u16>(place_y - 0x240));
  expected.resize(16, static_cast<u16>(place_y + 0x240));
  EXPECT_EQ(ys, expected);
  EXPECT_EQ(rd(bullet_rank), 3);
}

TEST(LargeEnemy2075eTwins, TheCoresDamageEffectsAndItsDeathTakingEveryPart) {
  // One bound at a time, then all three bounds in one hit.
  expect_twins(installation, "bounds one by one", {.frames = 12, .act = [](u32 f) {
                 if (f == 2) hit(2, 0x0BFF);
                 if (f == 4) hit(2, 0x07FF);
                 if (f == 6) hit(2, 0x0300);
               }});
  EXPECT_EQ(slot_byte(56), 7);
  expect_twins(installation, "three bounds at once", {.frames = 6, .act = [](u32 f) {
                 if (f == 2) hit(2, 0x03FF);
               }});
  EXPECT_EQ(slot_byte(56), 7);
  // The core's death with both ships: every standing part goes in the same
  // frame; a part shot before it pays its 500 and entry 4 its pickup.
  u32 down_frame = 0;
  expect_twins(installation, "the core's death", {.frames = 30, .act = [&](u32 f) {
                 if (f == 2) hit(4, 0x8000);
                 if (f == 5) hit(2, 0x8000, 0x18);
                 if (f == 6 && down_frame == 0) down_frame = wrecked(0) && wrecked(1) ? f : 0;
               }, .both_ships = true});
  EXPECT_EQ(down_frame, 6u);
  for (const u32 k : {0u, 1u, 2u, 4u}) EXPECT_TRUE(wrecked(k)) << k;
  EXPECT_FALSE(ended());
  // Out of the wide view it ends, wrecked or not.
  expect_twins(installation, "out of view", {.frames = 6, .act = [](u32 f) {
                 if (f == 3) wr(body_x, entry(0), u16{0x7000});
               }});
  EXPECT_TRUE(ended());
}

// ---- The large enemy 0x258D4 (Japanese 0x258B6) ----------------------------------------

constexpr u16 station_y[5] = {0x2200, 0x1400, 0x2000, 0x1600, 0x1C00};
constexpr u16 reserve = 0x2000;

std::vector<TemplateRecord> companion_parts(bool wings_hittable, u16 reserve_health) {
  std::vector<TemplateRecord> parts;
  for (u32 k = 0; k < 13; k++) {
    TemplateRecord r;
    r.flags = 0x8081;  // a blast that ends hides the entry, class 1
    r.attribute = k == 1 ? 0x2600 : 0x2900;
    r.code = static_cast<u16>(k >= 4 && k <= 11 ? 0 : 0x0800 + k);
    r.script = services_rom::script(1);
    if (k == 0) {
      r.flags = 0xA081;
      r.health = 0x1000;
    }
    if (k == 1 || k == 11) r.script = 0;  // the station index; the turret's cycle counters
    if (k == 2 || k == 3) {
      r.flags = wings_hittable ? 0xA081 : 0x8081;
      r.health = 0x0100;
    }
    if (k == 4 || k == 5) r.bytes[3] = 3;  // the closed countdown's reload
    if (k == 12) r.script = u32{reserve_health} << 16;
    parts.push_back(r);
  }
  return parts;
}

void companion_tables(GameRom& rom) {
  for (u32 k = 1; k <= 12; k++) {
    rom.put16(rom.at(0x258A4) + 4 * (k - 1), static_cast<u16>(0x100 * k));
    rom.put16(rom.at(0x258A4) + 4 * (k - 1) + 2, static_cast<u16>(0x10 * k));
  }
  for (u32 i = 0; i < 5; i++) rom.put16(rom.at(0x259DE) + 2 * i, station_y[i]);
  for (u32 i = 0; i < 32; i++) {  // the opening: one frame a step but every fourth
    const u32 r = rom.at(0x26578) + 8 * i;
    rom.put16(r, i % 4 == 0 ? 1 : 0);
    rom.put16(r + 2, static_cast<u16>(0x0900 + i));
    rom.put16(r + 4, static_cast<u16>(0xFF00 + i));
    rom.put16(r + 6, 0x0202);
  }
  for (u32 i = 0; i < 10; i++) {  // the open steps
    const u32 r = rom.at(0x26750) + 12 * i;
    rom.put16(r + 2, static_cast<u16>(0x0A00 + i));
    rom.put16(r + 4, static_cast<u16>(0x0B00 + i));
    rom.put16(r + 6, static_cast<u16>(0x0100 + i));
    rom.put16(r + 8, 0x0303);
    rom.put16(r + 10, static_cast<u16>(0x0500 + i));
  }
  for (u32 i = 0; i < 12; i++) {  // the parts: ten frames a record
    const u32 r = rom.at(0x26678) + 16 * i;
    rom.put16(r, 9);
    rom.put16(r + 2, static_cast<u16>(0x0C00 + i));
    rom.put16(r + 4, static_cast<u16>(0x0040 * i));
    rom.put16(r + 10, static_cast<u16>(0x0C10 + i));
    rom.put16(r + 12, static_cast<u16>(0x0020 * i));
    for (const u32 ys : {0x26708u, 0x2672Cu}) {
      rom.put16(rom.at(ys) + 4 * i, static_cast<u16>(ys == 0x26708u ? 0x0200 + i : 0x0300 + i));
      rom.put16(rom.at(ys) + 4 * i + 2, static_cast<u16>(ys == 0x26708u ? 0x0280 + i : 0x0380 + i));
    }
  }
}

// Eight frames of entrance (straight down at the records' speed 0), then a hold.
const std::vector<u8> entrance = {0x10, 8, 0x50, 0};

Kind companion(bool wings_hittable = true, u16 reserve_health = reserve, std::vector<u8> motion = entrance) {
  return Kind{0x25862, 0x258D4,        0x256F4, companion_parts(wings_hittable, reserve_health), &companion_tables,
              motion,  {}};
}

u8 companion_byte(u32 k, u32 offset) { return ram_read8(entry(k) + offset); }

TEST(LargeEnemy258d4Twins, TheStationsAndTheHatchAnimations) {
  // The entrance, the travel to two stations, both hatches opening, open,
  // closing and counting down, with the pairs at 3400 and 3380.
  u8 opened = 0;
  expect_twins(companion(), "stations", {.frames = 330, .act = [&](u32 f) {
                 if (f == 1) set_slot_word(26, 3402);
                 opened |= slot_byte(25);
               }, .ship_y = 0x3000});
  EXPECT_EQ(opened, 3);  // both hatches opened
  EXPECT_EQ(rd(tracked_companion), rd(object_body, first_slot));
  EXPECT_NE(ram_read16(entry(1) + 22), 0);  // a station reached
  // With both wings unhittable it holds at no station.
  expect_twins(companion(false), "no holds", {.frames = 120});
  EXPECT_EQ(companion_byte(0, 31) & 0x80, 0);
}

TEST(LargeEnemy258d4Twins, TheTurretsCyclesAndPatterns) {
  // From each cycle number into the next: the pause, the pattern (0, 19, 22,
  // 22 with the random speed) and the shots; with the wings standing the
  // number stays in 0-1 (the gate open by the last health) and the burst
  // count is reloaded while travelling.
  for (const bool wings : {false, true})
    for (u16 cycle = 0; cycle < 4; cycle++)
      expect_twins(companion(wings, 0),
                   "cycle " + std::to_string(cycle) + (wings ? " wings" : ""), {.frames = 60, .act = [cycle](u32 f) {
                     if (f != 1) return;
                     ram_write16(entry(12) + 16, 0);       // no delay
                     ram_write16(entry(12) + 18, 0x600);   // slid out
                     ram_write16(entry(11) + 16, 223);
                     ram_write16(entry(11) + 18, cycle);
                     if (cycle == 1) ram_write8(entry(0) + 31, 0x80);  // stopped at a station
                   }, .both_ships = true});
  EXPECT_FALSE(enemy_rom::bullets().empty());
  EXPECT_EQ(rd(bullet_rank), 3);
}

TEST(LargeEnemy258d4Twins, TheDeathFanForSteps0And8) {
  // The ship level with the core (step 0) and on its diagonal (step 8); the
  // blast with damage_all_bodies to its end, tracked_companion cleared.
  struct Case {
    u16 ship_x, ship_y;
  };
  for (const Case c : {Case{place_x, 0x3800}, Case{0x4000, 0x2800}}) {
    expect_twins(companion(true, 0, {0x50, 0}), "death fan", {.frames = 40, .act = [](u32 f) {
                   if (f == 2) hit(0, 0x8000);
                 }, .ship_x = c.ship_x, .ship_y = c.ship_y});
    EXPECT_GE(enemy_rom::bullets().size(), 16u);
    EXPECT_TRUE(ended());
    EXPECT_EQ(rd(tracked_companion), 0u);
  }
}

TEST(LargeEnemy258d4Twins, TheTimeLimitInTheEntranceAndInBothHealths) {
  struct Case {
    const char* what;
    u16 reserve_health;
    std::vector<u8> motion;
  };
  const Case cases[] = {{"entrance", reserve, {0x10, 0}},
                        {"first health", reserve, {0x50, 0}},
                        {"last health", 0, {0x50, 0}}};
  for (const Case& c : cases) {
    expect_twins(companion(true, c.reserve_health, c.motion), c.what, {.frames = 12, .act = [](u32 f) {
                   if (f == 2) set_slot_word(26, 0);
                 }, .both_ships = true});
    if (!ended()) {
      EXPECT_EQ(slot_word(26), 3360 - 9) << c.what;
    }
    if (c.motion[0] == 0x10) {
      EXPECT_EQ(rd(body_health, entry(0)), 0x7FFF) << "refilled in the entrance";
    }
    if (c.reserve_health == 0) {
      EXPECT_TRUE(ended() || (rd(body_flags, entry(0)) & body_script_running) != 0);
    }
  }
  // Out of the wide view it ends, tracked_companion cleared.
  expect_twins(companion(), "out of view", {.frames = 6, .act = [](u32 f) {
                 if (f == 3) wr(body_x, entry(0), u16{0x7000});
               }});
  EXPECT_TRUE(ended());
  EXPECT_EQ(rd(tracked_companion), 0u);
}

// ---- The large enemy 0x15BA2 (Japanese 0x15B9C) and its pods ---------------------------

void hull_tables(GameRom& rom) {
  for (u32 i = 0; i < 16; i++) rom.put32(rom.at(0x15988) + 4 * i, (0x40u * i) << 16 | 0x100);
  put_words(rom, 0x15EEA, 3, 0x0E00, 1);  // the flicker pair's codes
  put_words(rom, 0x15EF0, 10, 0x0F00, 1);  // the pod clock's
  enemy_rom::put_template(rom, rom.at(0x163A4),
                          {{.flags = 0xA081, .attribute = 0x3B30, .script = rom.at(services_rom::script(1)),
                            .health = 0x100},
                           {.flags = 0x8080, .attribute = 0x3B30}});
  for (u32 i = 0; i < 15; i++) {  // the pod's first stage
    const u32 at = rom.at(0x165D0) + 8 * i;
    rom.put16(at, static_cast<u16>(0x100 + i));
    rom.put16(at + 2, 0x40);
    rom.put16(at + 4, 0x0202);
    rom.put16(at + 6, 0xF000);
  }
  for (u32 i = 0; i < 27; i++) {  // the launch flash, its first record blank
    const u32 at = rom.at(0x16648) + 8 * i;
    rom.put16(at, i == 26 ? u16{0} : static_cast<u16>(0x500 + i));
    rom.put16(at + 2, 0x20);
    rom.put16(at + 4, 0x0101);
    rom.put16(at + 6, 0xF800);
  }
  put_words(rom, 0x16524, 8, 0x200, 1);
  put_words(rom, 0x16534, 4, 0x300, 1);
  put_words(rom, 0x164CC, 8, 0x400, 1);
}

Kind large_enemy_15ba2(u16 reserve_health, u8 pod_pause) {
  std::vector<TemplateRecord> hull = {
      {.flags = 0xA081,
       .attribute = 0x3030,
       .code = 0x1234,
       .script = services_rom::script(1),
       .health = 0x1000,
       .bytes = {static_cast<u8>(reserve_health >> 8), static_cast<u8>(reserve_health), pod_pause, 0}}};
  for (u32 k = 1; k < 5; k++)
    hull.push_back({.flags = 0xA081, .attribute = 0x3030, .script = services_rom::script(1), .health = 0x7FFF});
  // The turrets keep their aim timer in word +20.
  return Kind{0x159CA, 0x15BA2, 0x15B16, hull, &hull_tables, {0x10, 0x00}, {5, 6, 7}};
}

const Kind hull_15ba2 = large_enemy_15ba2(0x0800, 250);  // no launch for 250 frames
const Kind launcher_15ba2 = large_enemy_15ba2(0x0800, 0);

constexpr Field<u16> pod_a_link{32};
constexpr Field<u32> pod_a_entry{34};
constexpr Field<u16> pod_b_link{38};
constexpr Field<u32> pod_b_entry{40};

TEST(LargeEnemy15ba2Twins, TheHullsDamageThePhaseChangeAndTheFan) {
  // Damage on entries 1-4 summed into entry 0 (several in one frame), the
  // phase change with its three effects, then the fan's sweep from its first
  // shot on the phase's 61st frame.
  std::vector<u32> fan_frames;
  expect_twins(hull_15ba2, "phase change and fan", {.frames = 90, .act = [&](u32 f) {
                 if (f == 2) {
                   wr(body_health, entry(1), u16{0x7FEF});
                   hit(2, 0x7FFB);
                   hit(3, 0x7FDF, 0x08);
                 }
                 if (f == 4) hit(0, 0x8000);
                 if (f == 64 || f == 65) fan_frames.push_back(static_cast<u32>(enemy_rom::take_bullets(7).size()));
               }, .both_ships = true});
  EXPECT_EQ(ram_read16(entry(0) + 28), 0);
  EXPECT_EQ(rd(body_health, entry(0)), 0x0800);
  // Each program: no fan shot up to the phase's 60th frame, the first on its 61st.
  EXPECT_EQ(fan_frames, (std::vector<u32>{0, 1, 0, 1}));
  EXPECT_NE(ram_read16(first_slot + 46), 0);
}

TEST(LargeEnemy15ba2Twins, TheTurretsBursts) {
  expect_twins(hull_15ba2, "turrets", {.frames = 150, .ship_x = 0x0400, .ship_y = 0x1800, .both_ships = true});
  EXPECT_FALSE(enemy_rom::bullets().empty());
}

TEST(LargeEnemy15ba2Twins, TheLaunchesAndThePodsRun) {
  // Both toggle values (side A first, side B first), the pods run to their
  // end and one shot down; then a failed allocation, which flips the toggle
  // all the same.
  for (const u8 toggle : {u8{0x02}, u8{0x00}}) {
    u16 first_link = 0;
    expect_twins(launcher_15ba2, "toggle " + std::to_string(toggle), {.frames = 200, .act = [&](u32 f) {
                   if (f == 1) ram_write8(first_slot + 52, toggle);
                   if (first_link == 0) first_link = rd(pod_a_link, first_slot) | rd(pod_b_link, first_slot);
                   if (f == 60 && (rd(pod_a_link, first_slot) & 0x8000) != 0) hit(0, 0x7FFF);
                   if (f == 80 && (rd(pod_b_link, first_slot) & 0x8000) != 0) {
                     const u32 pod = rd(pod_b_entry, first_slot);
                     wr(body_flags_high, pod, static_cast<u8>(rd(body_flags_high, pod) | 0x10));
                     wr(body_health, pod, u16{0x8000});
                   }
                 }, .scroll = 0x40});
    EXPECT_EQ(first_link, toggle != 0 ? 0x8000 : 0x8001);
    EXPECT_NE(enemy_rom::points(0), 0u);
  }
  expect_twins(launcher_15ba2, "no room", {.frames = 50, .act = [](u32 f) {
                 if (f == 1)
                   for (u32 k = 12; k < body_pool_a_entries; k += 2)
                     wr(body_flags, body_pool_a + k * body_entry_size, u16{0x8000});
                 if (f == 20)
                   for (u32 k = 12; k < body_pool_a_entries; k += 2)
                     wr(body_flags, body_pool_a + k * body_entry_size, u16{0});
               }});
  // Side B's attempt found no room; side A's, a cycle later, launched.
  EXPECT_EQ(rd(pod_a_link, first_slot) | rd(pod_b_link, first_slot), 0x8000);
}

TEST(LargeEnemy15ba2Twins, TheTimeLimitsBlowUpInEveryState) {
  struct Case {
    const char* what;
    u16 reserve_health;
    bool blasting;
  };
  for (const Case c : {Case{"phase 1", 0x0800, false}, Case{"phase 2", 0, false}, Case{"blasting", 0, true}}) {
    expect_twins(large_enemy_15ba2(c.reserve_health, 0), c.what, {.frames = 40, .act = [c](u32 f) {
                   if (f == 2 && c.blasting) hit(0, 0x8000);
                   if (f == 14) ram_write16(first_slot + 54, 1);  // a pod flies by now
                 }});
    EXPECT_EQ(rd(pod_a_link, first_slot) | rd(pod_b_link, first_slot), 0) << c.what;
  }
}

// A mended fault: when the enemy ends (out of view, destroyed or by its time
// limit) every live pod is let go whole: both its entries free in body_pool_a
// and its link word 0, in both programs (freeing only the first entry would
// lose the second from the pool).
TEST(LargeEnemy15ba2Twins, MendedFaultThePodsOfAnEndingEnemyAreFreedWhole) {
  enum class End { out_of_view, destroyed, time_limit };
  constexpr u32 pod_a = body_pool_a + 40 * body_entry_size, pod_b = body_pool_a + 50 * body_entry_size;
  for (const End end : {End::out_of_view, End::destroyed, End::time_limit})
    for (const u32 pods : {1u, 2u, 3u}) {
      expect_twins(large_enemy_15ba2(end == End::destroyed ? 0 : 0x0800, 250),
                   "end " + std::to_string(int(end)) + " pods " + std::to_string(pods), {.frames = 3, .act = [=](u32 f) {
                     if (f != 2) return;
                     if ((pods & 1) != 0) {
                       for (const u32 e : {pod_a, pod_a + body_entry_size}) wr(body_flags, e, u16{0x8000});
                       wr(pod_a_link, first_slot, u16{0x8000});
                       wr(pod_a_entry, first_slot, pod_a);
                     }
                     if ((pods & 2) != 0) {
                       for (const u32 e : {pod_b, pod_b + body_entry_size}) wr(body_flags, e, u16{0x8000});
                       wr(pod_b_link, first_slot, u16{0x8001});
                       wr(pod_b_entry, first_slot, pod_b);
                     }
                     if (end == End::out_of_view) wr(body_x, entry(0), u16{0x8000});
                     if (end == End::destroyed) hit(0, 0x8000);
                     if (end == End::time_limit) ram_write16(first_slot + 54, 1);
                   }});
      const std::string what = std::to_string(int(end)) + " " + std::to_string(pods);
      for (const u32 e : {pod_a, pod_a + body_entry_size, pod_b, pod_b + body_entry_size})
        EXPECT_EQ(rd(body_flags, e), 0) << what;
      EXPECT_EQ(rd(pod_a_link, first_slot), 0) << what;
      EXPECT_EQ(rd(pod_b_link, first_slot), 0) << what;
      EXPECT_EQ(ended(), end == End::out_of_view) << what;
    }
}

// The launch holds the set-up it calls by its address: in the Japanese
// program side A's at 0x16340 and side B's at 0x162DC.
TEST(LargeEnemy15ba2Pods, TheLaunchReachesEachSidesSetUpByItsJapaneseLabel) {
  struct Case {
    u32 label;
    u16 dy;
    u8 flip;
  };
  for (const Case c : {Case{0x16340, 0x0200, 0}, Case{0x162DC, 0xFE00, 4}}) {
    GameRom rom(version_jp);
    put_kind(rom, hull_15ba2);
    action_program::start_version(rom, version_jp);
    constexpr u32 pod = body_pool_a + 40 * body_entry_size;
    run([&] {
      enemy_rom::clear_play();
      enemy_twins::start_object(scene_type);
      run_slots<version_jp>();
      large_enemy_15ba2_pod_init_at<version_jp>(c.label, first_slot, pod);
    });
    EXPECT_EQ(rd(body_y, pod), static_cast<u16>(rd(body_y, entry(0)) + c.dy)) << std::hex << c.label;
    EXPECT_EQ(rd(body_attributes, pod) & 4, c.flip) << std::hex << c.label;
    EXPECT_EQ(ram_read16(pod + body_entry_size + 24), 15) << std::hex << c.label;
  }
}

// The area-4 boss and 0x258D4 together in the Japanese program: the boss
// holds at waypoint 4 while 0x258B6's object lives, and its fight begins once
// that object has ended, by leaving the view or by its blast.
constexpr u8 boss_type = 2;
constexpr u32 boss_slot = task_slot_address(6);

void put_area4_boss(GameRom& rom) {
  std::vector<TemplateRecord> parts;
  for (u32 k = 0; k < 27; k++) {
    const bool hittable = k == 0 || k == 4 || k == 5 || k == 20 || k == 21;
    TemplateRecord r{.flags = static_cast<u16>(hittable ? 0xA000 : 0x8000), .attribute = 0x2900,
                     .code = static_cast<u16>(0x300 + k)};
    if (k == 0) r.health = 30288;
    if (hittable && k != 0) r.health = 0x7FFF;
    if (k == 1) r.speed = 0x10;  // the fourth pool
    parts.push_back(r);
  }
  put_type(rom, boss_type, 0x2440E, 38, 0x24582);
  enemy_rom::put_template(rom, rom.at(0x24118), parts);
  for (u32 i = 0; i < 5; i++) {  // every waypoint reached at once
    rom.put16(rom.at(0x2473E) + 4 * i, place_x);
    rom.put16(rom.at(0x2473E) + 4 * i + 2, static_cast<u16>(place_y + 0x0A00));
  }
}

TEST(Area4BossWithLargeEnemy258d4, TheBossHoldsAtWaypoint4UntilTheCompanionHasEnded) {
  for (const bool shot_down : {false, true}) {
    GameRom rom(version_jp);
    put_kind(rom, companion(true, 0, {0x50, 0}));
    put_area4_boss(rom);
    action_program::start_version(rom, version_jp);
    run([] {
      enemy_rom::clear_play();
      services_rom::new_output();
      enemy_rom::place_ship(p1_ship, place_x, 0x3800);
      enemy_twins::start_object(scene_type);
      wr(task_status, boss_slot, u16{0x8006});
      wr(object_run_flags, boss_slot, u8{0});
      wr(object_type, boss_slot, boss_type);
      run_slots<version_jp>();
    });
    bool held = true;
    u32 gone = 0, active = 0;
    for (u32 f = 1; f < 120; f++)
      run([&] {
        wr(frame_count, static_cast<u16>(f));
        if (f == 20) {
          if (shot_down) {
            hit(0, 0x8000);
          } else {
            wr(body_x, entry(0), u16{0x7000});
          }
        }
        services_rom::new_output();
        run_slots<version_jp>();
        const bool boss_active = (ram_read8(boss_slot + 25) & 0x04) != 0;
        if (gone == 0 && rd(tracked_companion) == 0) gone = f;
        if (active == 0 && boss_active) active = f;
        if (f > 4 && gone == 0) held = held && ram_read8(boss_slot + 22) == 4 && !boss_active;
      });
    EXPECT_TRUE(held) << shot_down;
    EXPECT_EQ(gone, shot_down ? 21u : 20u) << shot_down;  // the blast ends a frame later
    EXPECT_EQ(active, gone) << shot_down;  // the boss runs after it in the frame
    EXPECT_TRUE(ended()) << shot_down;
  }
}

// ---- Labels and addresses ----------------------------------------------------------------

TEST(LargeEnemiesDispatch, EachJapaneseLabelRunsItsRoutinesJapaneseInstance) {
  enemy_twins::expect_japanese_labels({
      {false, 0x159C4, &large_enemy_init_159ca<version_jp>},
      {true, 0x15B9C, &large_enemy_update_15ba2<version_jp>},
      {false, 0x206CC, &large_enemy_init_206d2<version_jp>},
      {true, 0x20758, &large_enemy_update_2075e<version_jp>},
      {false, 0x25844, &large_enemy_init_25862<version_jp>},
      {true, 0x258B6, &large_enemy_update_258d4<version_jp>},
  });
}

TEST(LargeEnemiesAddresses, TheTablesAndLabelsOfTheJapaneseProgram) {
  const std::pair<u32, u32> pairs[] = {
      {0x159CA, 0x159C4}, {0x15BA2, 0x15B9C}, {0x15B16, 0x15B10}, {0x15988, 0x15982}, {0x15EEA, 0x15EE4},
      {0x15EF0, 0x15EEA}, {0x16346, 0x16340}, {0x162E2, 0x162DC}, {0x163A4, 0x1639E}, {0x206D2, 0x206CC},
      {0x2075E, 0x20758}, {0x20644, 0x2063E}, {0x20B9E, 0x20B98}, {0x20BB4, 0x20BAE}, {0x20BC2, 0x20BBC},
      {0x25862, 0x25844}, {0x258D4, 0x258B6}, {0x256F4, 0x256D6}, {0x258A4, 0x25886}, {0x259DE, 0x259C0},
      {0x26578, 0x2655A}, {0x26750, 0x26732}, {0x26678, 0x2665A}, {0x26708, 0x266EA}, {0x2672C, 0x2670E},
  };
  for (const auto& [us, jp] : pairs) EXPECT_EQ(rom_address<version_jp>(us), jp) << std::hex << us;
}

}  // namespace large_enemies_twins_test
