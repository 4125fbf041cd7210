// The second block's opening and multi-part enemies 0x17DD0, 0x19164, 0x176E4,
// 0x1148C and 0x18912 and the six-blast enemy 0x17B3E over the version: one
// scene at the US places of a US ROM and at their Japanese images in a
// Japanese ROM, each run through its own program's object runner, gives the
// same work RAM (ROM addresses compared through the relation), sprite RAM and
// draw lists, register writes and clock.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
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

namespace opening_enemies_twins_test {

using action_program::run;
using enemy_rom::TemplateRecord;
using object_twins::run_slots;

constexpr u8 scene_type = 1;
constexpr u32 first_slot = task_slot_address(5);
// A body of pool A outside the object, carrying the object's tag.
constexpr u32 bystander = body_pool_a + 60 * body_entry_size;
constexpr u8 tag = 0x5A;
constexpr u16 retire_on_end = 0x0080;  // flags bit 7: a blast's end retires the entry alone
// Four frames on the way, then held.
const std::vector<u8> held = {0x10, 4, 0x50, 0};

struct Kind {
  u32 init;
  u32 records;
  u32 update;
  u8 count;  // body entries less one
  void (*tables)(GameRom& rom) = nullptr;
  void (*adjust)(u32 e, TemplateRecord& r) = nullptr;
};

using enemy_twins::put_words;
void put_longs(GameRom& rom, u32 us, u32 count, u32 first, u32 step) {
  for (u32 k = 0; k < count; k++) rom.put32(rom.at(us) + 4 * k, first + step * k);
}

// ---- The kinds -------------------------------------------------------------------------------

// 0x17DD0: both layouts and turret 2's four muzzles; turret 1 fires 2 frames
// after the opening and every 6, turret 2 after 3 and every 10; parts 4 to 8
// blow up on their countdowns 1, 3, 5, 7 and 9 after the kill, parts 0 to 3 at once.
const Kind enemy_17dd0{0x17C50, 0x17C70, 0x17DD0, 9,
                       [](GameRom& rom) {
                         put_longs(rom, 0x17D88, 9, 0x01000040, 0x01000040);
                         put_longs(rom, 0x17DAC, 9, 0xFF00FF80, 0xFF80FFC0);
                         const u16 muzzles[4][3] = {
                             {0x0200, 0x0400, 0}, {0xFE00, 0x0400, 2}, {0x0400, 0x0600, 0xFFFE}, {0xFC00, 0x0600, 4}};
                         for (u32 n = 0; n < 4; n++)
                           for (u32 w = 0; w < 3; w++) rom.put16(rom.at(0x1812A) + 6 * n + 2 * w, muzzles[n][w]);
                       },
                       [](u32 e, TemplateRecord& r) {
                         r.flags |= retire_on_end;
                         const bool delayed = e >= 4 && e <= 8;
                         r.bytes[0] = delayed ? 0 : 0xFF;
                         r.bytes[1] = static_cast<u8>(delayed ? 2 * e - 7 : 0xFF);
                         if (e == 0) {
                           r.health = 0x40;
                           r.bytes[2] = tag;
                         }
                         if (e == 1) r.bytes[2] = 2, r.bytes[3] = 6;
                         if (e == 2) r.bytes[2] = 3, r.bytes[3] = 10;
                       }};

// 0x19164: nine pictures of the opening.
const Kind enemy_19164{0x190D8, 0x1912C, 0x19164, 1, [](GameRom& rom) {
                         for (u32 s = 0; s < 9; s++) {
                           const u32 row = rom.at(0x1933E) + 8 * s;
                           rom.put16(row, static_cast<u16>(0x0A00 + s));
                           rom.put16(row + 2, static_cast<u16>(0x0202 + (s & 1)));
                           rom.put16(row + 4, static_cast<u16>(0xFC00 - 0x40 * s));
                           rom.put16(row + 6, static_cast<u16>(0x0B00 + s));
                         }
                       }};

// 0x176E4 (on the runner's parts set-up 0x17B10): the turret offsets, the
// burst muzzles, the overlay's pictures and the turrets' muzzles. The main
// body's burst starts at once with a pause of 6; the turrets act on their
// first frame and fire every 12 frames.
void tables_176e4(GameRom& rom) {
  for (u32 k = 0; k < 7; k++) {
    rom.put16(rom.at(0x176C8) + 4 * k, static_cast<u16>(0x0100 * k - 0x0300));
    rom.put16(rom.at(0x176C8) + 4 * k + 2, static_cast<u16>(0x0200 + 0x0040 * k));
  }
  put_longs(rom, 0x1771E, 8, 0x00400020, 0x00100008);
  put_words(rom, 0x149F6, 3, 0x0C00, 0x0002);
  put_longs(rom, 0x0E23A, 16, 0x01000100, 0x00200010);
}
void records_176e4(u32 e, TemplateRecord& r) {
  r.flags |= retire_on_end;
  r.bytes[0] = 0;  // the burst counter, a turret's turn timer
  r.bytes[1] = 0;  // drawn
  r.bytes[2] = 0;
  r.bytes[3] = static_cast<u8>(e == 0 ? 6 : 12);
  if (e >= 1 && e <= 7) r.health = 0x20;
  if (e == 0) r.health = 0x60;
}
const Kind enemy_176e4{0x17B10, 0x17B22, 0x176E4, 13, tables_176e4, records_176e4};

// 0x1148C: the guns' muzzles by sector; the guns' first shots after 4 and 5
// frames, a pause of 20 after each burst; entry 3 not yet in view.
const Kind enemy_1148c{0x113D4, 0x1140A, 0x1148C, 3,
                       [](GameRom& rom) { put_longs(rom, 0x0EF6C, 16, 0xFF00FF00, 0x00100020); },
                       [](u32 e, TemplateRecord& r) {
                         if (e == 0) r.health = 0x0400;
                         if (e == 1 || e == 2) {
                           r.bytes[0] = 0;
                           r.bytes[1] = 6;
                           r.bytes[2] = static_cast<u8>(3 + e);
                           r.bytes[3] = 20;
                         }
                         if (e == 3) r.bytes[2] = r.bytes[3] = 0;  // not yet in view
                       }};

// 0x18912: the gun's first countdown 12 (shots at 10, 5 and 0), reload 20.
const Kind enemy_18912{0x18878, 0x188A2, 0x18912, 3, nullptr, [](u32 e, TemplateRecord& r) {
                         if (e == 0) r.health = 0x40;
                         if (e == 1) r.bytes[0] = 0, r.bytes[1] = 0x33, r.bytes[2] = 12, r.bytes[3] = 20;
                       }};

// 0x17B3E on its runner's set-up, its tag from the record.
const Kind enemy_17b3e{0x17B10, 0x17B22, 0x17B3E, 0, nullptr, [](u32, TemplateRecord& r) {
                         r.flags |= retire_on_end;
                         r.health = 0x40;
                         r.bytes[2] = tag;
                       }};

// ---- The scene -------------------------------------------------------------------------------

struct Scene {
  u16 ships = 1;  // 0: none targetable, 1: player 1, 2: both
  u16 place_x = 0x3000;
  u16 place_y = 0x1800;
  u16 scroll = 0;
  u8 bystander_tag = tag;
  std::vector<u32> hit_frames;  // every entry of the pool in use but the bystander hit by player 1
  u16 hit_health = 0xFFF0;
  u32 frames = 1;
  std::function<void(u32 slot, u32 body)> after_init = nullptr;
  std::function<void(u32 frame)> each = nullptr;  // every later frame, before its hits
};

void put_kind(GameRom& rom, const Kind& k, const Scene& sc) {
  enemy_twins::put_common(rom);
  object_twins::put_type(rom, scene_type, k.init, k.count, k.update);
  if (k.tables) k.tables(rom);
  const std::vector<TemplateRecord> base =
      object_twins::distinct_records([&](u32 c) { return rom.at(services_rom::script(c)); });
  const u32 past = enemy_twins::put_records(rom, k.records, [&](u32 e, TemplateRecord& r) {
    if (e >= base.size()) {
      r = base[e % base.size()];
      r.code = static_cast<u16>(r.code + 0x0100);
    }
    if (k.adjust) k.adjust(e, r);
  }, k.count + 1u);
  // A damage list of one record and its end, for the types that take one.
  rom.put16(past, 0x0200);
  rom.put16(past + 2, 1);
  rom.put32(past + 4, 0x00100010);
  rom.put16(past + 8, 0x8000);
  enemy_rom::put_placement(rom, sc.place_x, sc.place_y, held);
}

u32 first_body() { return rd(object_body, first_slot); }
u32 part(u32 k) { return entry_at(first_body(), k); }
bool object_running() { return (rd(task_status, first_slot) & 0x8000) != 0; }

template <int V>
void play(const Scene& sc) {
  run([&] {
    enemy_twins::start_scene(0, 0, sc.scroll, sc.ships, 0x3000, false);
    wr(boss_flags, u8{0});
    wr(ground_scroll_speed, u16{0});
    wr(bomb_flags, u16{0});
    wr(body_flags, bystander, body_in_use);
    wr(body_x, bystander, u16{0x2000});
    wr(body_y, bystander, u16{0x2000});
    wr(Field<u8>{30}, bystander, sc.bystander_tag);
    enemy_twins::start_object(scene_type);
    run_slots<V>();
    if (sc.after_init) sc.after_init(first_slot, first_body());
  });
  enemy_twins::run_frames<V>(sc.frames, [&](u32 f) {
    if (sc.each) sc.each(f);
    for (const u32 h : sc.hit_frames)
      if (h == f) enemy_twins::hit_every_entry(bystander, sc.hit_health);
  });
}

TwinOutcome twin(const Kind& kind, const Scene& sc, int version) {
  return enemy_twins::run_twin(
      version, [&](GameRom& rom) { put_kind(rom, kind, sc); },
      [&](int v) { v == version_us ? play<version_us>(sc) : play<version_jp>(sc); });
}

void expect_twins(const Kind& kind, const Scene& sc) {
  SCOPED_TRACE(testing::Message() << std::hex << "update " << kind.update << std::dec << " frames " << sc.frames);
  expect_same_outcome(twin(kind, sc, version_us), twin(kind, sc, version_jp));
}

// Player 1 hits the entries on the frame, their health then the word.
std::function<void(u32)> hit_parts(u32 frame, std::vector<u32> parts, u16 health = 0xFFF0) {
  return [=](u32 f) {
    if (f == frame)
      for (const u32 k : parts) enemy_rom::hit_by_p1(part(k), health);
  };
}

// The blast objects started in the scene (the slots are cleared at its start;
// one without a delay has gone off and ended in the frame it started).
size_t blast_objects() {
  size_t n = 0;
  for (u32 s = 6; s < 55; s++)
    if (rd(object_type, task_slot_address(s)) == 0x18) n++;
  return n;
}

constexpr Field<u16> slot_22{22}, slot_24{24}, slot_32{32};
constexpr Field<u8> byte_29{29}, byte_30{30};

// ---- 0x17DD0 -------------------------------------------------------------------------------

TEST(OpeningEnemyTwins, Enemy17dd0WaitsShuddersOpensAndFires) {
  // The 168 frames of delay: the shudder on the last frame run.
  expect_twins(enemy_17dd0, Scene{.frames = 170});
  EXPECT_EQ(rd(slot_22, first_slot), 1);
  // Opened (the 0xFC01 offset), turret 1's four volleys over, turret 2 still firing.
  expect_twins(enemy_17dd0, Scene{.frames = 290});
  EXPECT_EQ(rd(slot_22, first_slot), 0x800);
  EXPECT_EQ(rd(body_x_offset, part(4)), 0xFC01);
  EXPECT_EQ(rd(byte_30, part(1)), 0xFF);
  EXPECT_FALSE(enemy_rom::take_bullets(1).empty());
}

TEST(OpeningEnemyTwins, Enemy17dd0IsRefilledAtX3c00UnlessABombGoesOff) {
  expect_twins(enemy_17dd0, Scene{.place_x = 0x3C00, .hit_frames = {5}, .frames = 7});
  EXPECT_EQ(rd(body_health, first_body()), 0x160);
  EXPECT_EQ(rd(p1_point_counter), 0x10u);
  const Scene bomb{.place_x = 0x3C00, .hit_frames = {5}, .frames = 6, .each = [](u32 f) {
                     if (f == 5) wr(bomb_flags, u16{0x8000});
                   }};
  expect_twins(enemy_17dd0, bomb);
  EXPECT_EQ(rd(p1_point_counter), 0x1320u);  // 10 + 1310
}

TEST(OpeningEnemyTwins, Enemy17dd0BlowsUpItsPartsInTurnAndEndsThroughItsTag) {
  // The delayed blasts under way: parts 4 and 5 started, 8 not yet.
  expect_twins(enemy_17dd0, Scene{.hit_frames = {3}, .frames = 8});
  EXPECT_NE(rd(body_flags, part(5)) & body_script_running, 0);
  EXPECT_EQ(rd(body_flags, part(8)) & body_script_running, 0);
  // Every blast over: the tag's bodies hittable and the object ended.
  expect_twins(enemy_17dd0, Scene{.hit_frames = {3}, .frames = 80});
  EXPECT_FALSE(object_running());
  EXPECT_NE(rd(body_flags, bystander) & body_hittable, 0);
}

// ---- 0x19164 -------------------------------------------------------------------------------

TEST(OpeningEnemyTwins, Enemy19164OpensFiresBothShotsAndClosesMirroredOrNot) {
  for (const u16 y : {0x1800, 0x1E00}) {
    SCOPED_TRACE(y);
    // 79 frames of delay (the stage progress a multiple of 8), 32 opening, 48 open, 32 closing.
    expect_twins(enemy_19164, Scene{.place_y = y, .frames = 200});
    EXPECT_EQ(enemy_rom::bullets().size(), 2u);
    EXPECT_EQ(rd(slot_22, first_slot), 0);  // closed again
  }
}

TEST(OpeningEnemyTwins, Enemy19164DropsThreePickupsOnlyWithTheScrollStopped) {
  for (const u16 speed : {0, 1}) {
    SCOPED_TRACE(speed);
    expect_twins(enemy_19164, Scene{.hit_frames = {5}, .frames = 6, .each = [=](u32) {
                                      wr(ground_scroll_speed, speed);
                                    }});
    EXPECT_EQ(rd(p1_point_counter), 0x330u);  // 10 + 320
    EXPECT_EQ(enemy_rom::kinds_in_use(pickup_pool.address, pickup_pool.count, pickup_pool.size).size(),
              speed == 0 ? 3u : 0u);
  }
}

TEST(OpeningEnemyTwins, Enemy19164BlowsUpWhenTheBossIsBeatenAndItsWreckScrollsOn) {
  expect_twins(enemy_19164, Scene{.scroll = 0x40, .frames = 8, .each = [](u32 f) {
                                    if (f == 4) wr(boss_flags, u8{0x02});
                                  }});
  EXPECT_EQ(rd(p1_point_counter), 0u);
  EXPECT_EQ(rd(Field<u16>{28}, first_body()), 0xFFFF);
  // The wreck left behind keeps scrolling and being drawn.
  expect_twins(enemy_19164, Scene{.scroll = 0x40, .hit_frames = {4}, .frames = 40});
}

// ---- 0x176E4 -------------------------------------------------------------------------------

TEST(OpeningEnemyTwins, Enemy176e4FiresItsBurstsTurretsAndOverlay) {
  // Bursts of eight with pauses, the turrets turning and firing, the overlay on even frames.
  expect_twins(enemy_176e4, Scene{.frames = 60});
  EXPECT_GE(enemy_rom::bullets().size(), 8u);
  EXPECT_EQ(rd(body_sprite_code, part(8)), rd(body_sprite_code, part(13)));
  expect_twins(enemy_176e4, Scene{.ships = 2, .frames = 61});
}

TEST(OpeningEnemyTwins, Enemy176e4TurretsAreShotDownAndBlowUpWithTheMainBody) {
  // Two turrets shot down: 10 + 110 each (and a chain bonus), the rest standing.
  expect_twins(enemy_176e4, Scene{.frames = 6, .each = hit_parts(3, {2, 5})});
  EXPECT_GE(rd(p1_point_counter), 0x240u);
  for (u32 k = 0; k <= 7; k++) EXPECT_EQ(rd(byte_29, part(k)), k == 2 || k == 5 ? 0xFF : 0) << k;
  // The main body: 10 + 110, the turrets blown up without points; its blast ends the object.
  expect_twins(enemy_176e4, Scene{.frames = 6, .each = hit_parts(3, {0})});
  EXPECT_EQ(rd(p1_point_counter), 0x120u);
  for (u32 k = 1; k <= 7; k++) EXPECT_EQ(rd(byte_29, part(k)), 0xFF) << k;
  expect_twins(enemy_176e4, Scene{.frames = 60, .each = hit_parts(3, {0})});
  EXPECT_FALSE(object_running());
}

// Every turret's bullet starts at the turret plus the long of its program's
// muzzle table, also after an earlier turret's blast started in the frame or
// with turrets 1 and 2 gone.
struct MuzzleCase {
  int version;
  bool turret_2_shot_down;  // else turrets 1 and 2 gone before the frame
  u32 firing;               // a turret that fires in the frame
};

template <int V>
void expect_turret_muzzles(const MuzzleCase& c) {
  const Scene sc{.frames = 2,
                 .after_init =
                     [&](u32, u32 body) {
                       wr(byte_30, body, u8{200});  // the main body's burst waits
                       if (!c.turret_2_shot_down)
                         for (const u32 k : {1u, 2u}) wr(body_attributes, entry_at(body, k), u16{0});
                     },
                 .each = c.turret_2_shot_down ? hit_parts(1, {2}) : nullptr};
  play<V>(sc);
  run([&] {
    const std::vector<enemy_rom::Bullet> shots = enemy_rom::bullets();
    bool firing_seen = false;
    for (const enemy_rom::Bullet& b : shots) {
      const u32 muzzle = rom_read32(rom_address<V>(0x0E23A) + b.direction);
      bool matched = false;
      for (u32 k = 1; k <= 7; k++) {
        if (rd(body_position, part(k)) + muzzle != b.position) continue;
        matched = true;
        firing_seen = firing_seen || k == c.firing;
      }
      EXPECT_TRUE(matched) << b;
    }
    EXPECT_TRUE(firing_seen);
    if (c.turret_2_shot_down) {
      EXPECT_NE(rd(body_flags, part(2)) & body_script_running, 0);
    }
  });
}

TEST(OpeningEnemyTwins, EveryTurretOf176e4StartsItsShotsFromItsProgramsMuzzleTable) {
  const MuzzleCase cases[] = {
      {version_us, true, 3}, {version_us, false, 4}, {version_jp, true, 3}, {version_jp, false, 4}};
  for (const MuzzleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " turret " << c.firing);
    enemy_twins::run_twin(
        c.version, [&](GameRom& rom) { put_kind(rom, enemy_176e4, Scene{}); },
        [&](int v) { v == version_us ? expect_turret_muzzles<version_us>(c) : expect_turret_muzzles<version_jp>(c); });
  }
}

// ---- 0x1148C -------------------------------------------------------------------------------

TEST(OpeningEnemyTwins, Enemy1148cAimsAGunAtEachShipAndBlinksBelow200) {
  expect_twins(enemy_1148c, Scene{.ships = 2, .frames = 70});
  EXPECT_FALSE(enemy_rom::take_bullets(4).empty());
  expect_twins(enemy_1148c, Scene{.hit_frames = {3}, .hit_health = 150, .frames = 36});
}

TEST(OpeningEnemyTwins, Enemy1148cIsKilledWithItsBombItemAndFourBlastObjects) {
  expect_twins(enemy_1148c, Scene{.hit_frames = {4}, .frames = 5});
  EXPECT_EQ(rd(p1_point_counter), 0x1210u);  // 10 + 1200
  EXPECT_EQ(enemy_rom::kinds_in_use(item_pool.address, item_pool.count, item_pool.size).size(), 1u);
  EXPECT_EQ(blast_objects(), 4u);
  // The set-up's claim gave 0 (the cell's low bits), which frees no cell.
  EXPECT_EQ(rd(object_word_22, first_slot), 0);
  for (u32 c = 0; c < map_cell_flags.count; c++) EXPECT_EQ(rd(map_cell_flags[c]), c == 0 ? 0x8000 : 0) << c;
  expect_twins(enemy_1148c, Scene{.hit_frames = {4}, .frames = 40});
}

// ---- 0x18912 -------------------------------------------------------------------------------

// The first wait cut to 2 frames.
void short_wait(u32 slot, u32) { wr(slot_32, slot, u16{2}); }

TEST(OpeningEnemyTwins, Enemy18912OpensFiresThreeShotsAndCloses) {
  expect_twins(enemy_18912, Scene{.frames = 120, .after_init = short_wait});
  EXPECT_EQ(enemy_rom::bullets().size(), 3u);
  // A ship within the stage's range: the first two shots skipped, the third held with the gun out.
  const Scene near{.frames = 120, .after_init = [](u32 slot, u32 body) {
                     short_wait(slot, body);
                     enemy_rom::place_ship(p1_ship, 0x3000, 0x1840);
                   }};
  expect_twins(enemy_18912, near);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_EQ(rd(slot_24, first_slot), 0x200);
  EXPECT_EQ(rd(byte_30, part(1)), 0);
}

TEST(OpeningEnemyTwins, Enemy18912IsKilledWhileOpen) {
  expect_twins(enemy_18912, Scene{.hit_frames = {40}, .frames = 42, .after_init = short_wait});
  EXPECT_EQ(rd(p1_point_counter), 0x200u);  // 10 + 190
  expect_twins(enemy_18912, Scene{.hit_frames = {40}, .frames = 80, .after_init = short_wait});
  EXPECT_FALSE(object_running());
}

// ---- 0x17B3E -------------------------------------------------------------------------------

TEST(OpeningEnemyTwins, Enemy17b3eIsKilledWithSixBlastObjectsAndEndsThroughItsTag) {
  expect_twins(enemy_17b3e, Scene{.hit_frames = {3}, .frames = 4});
  EXPECT_EQ(rd(p1_point_counter), 0x290u);  // 10 + 280
  EXPECT_EQ(blast_objects(), 6u);
  expect_twins(enemy_17b3e, Scene{.hit_frames = {3}, .frames = 60});
  EXPECT_FALSE(object_running());
  EXPECT_NE(rd(body_flags, bystander) & body_hittable, 0);
}

TEST(OpeningEnemyTwins, Enemy17b3eWithTag0StaysAfterItsBlast) {
  const Kind untagged{0x17B10, 0x17B22, 0x17B3E, 0, nullptr, [](u32, TemplateRecord& r) {
                        r.flags |= retire_on_end;
                        r.health = 0x40;
                        r.bytes[2] = 0;
                      }};
  expect_twins(untagged, Scene{.bystander_tag = 0, .hit_frames = {3}, .frames = 60});
  EXPECT_TRUE(object_running());
  EXPECT_EQ(rd(body_flags, bystander) & body_hittable, 0);
}

// ---- Dispatch ------------------------------------------------------------------------------

TEST(OpeningEnemyDispatch, EachJapaneseLabelRunsItsRoutinesJapaneseInstance) {
  enemy_twins::expect_japanese_labels({
      {true, 0x17DCA, &enemy_update_17dd0<version_jp>}, {true, 0x1915E, &enemy_update_19164<version_jp>},
      {true, 0x176DE, &enemy_update_176e4<version_jp>}, {true, 0x11486, &enemy_update_1148c<version_jp>},
      {true, 0x1890C, &enemy_update_18912<version_jp>}, {true, 0x17B38, &enemy_update_17b3e<version_jp>},
  });
}

TEST(OpeningEnemyDispatch, TheHandlersTablesLieAtTheirJapanesePlaces) {
  const std::pair<u32, u32> places[] = {
      {0x17C70, 0x17C6A}, {0x17D88, 0x17D82}, {0x17DAC, 0x17DA6}, {0x1812A, 0x18124}, {0x1912C, 0x19126},
      {0x1933E, 0x19338}, {0x176C8, 0x176C2}, {0x1771E, 0x17718}, {0x149F6, 0x149F0}, {0x0E23A, 0x0E234},
      {0x1140A, 0x11404}, {0x0EF6C, 0x0EF66}, {0x12654, 0x1264E}, {0x188A2, 0x1889C},
      {0x17B22, 0x17B1C}, {0x17B10, 0x17B0A}, {0x17C50, 0x17C4A}, {0x190D8, 0x190D2}, {0x113D4, 0x113CE},
      {0x18878, 0x18872},
  };
  for (const auto& [us, jp] : places) EXPECT_EQ(rom_address<version_jp>(us), jp) << std::hex << us;
}

}  // namespace opening_enemies_twins_test
