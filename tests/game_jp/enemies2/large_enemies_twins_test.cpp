// The second block's large enemies 0x147B6, 0x14BF4 and 0x153AA and the guns
// of the enemy 0x176E4 over the version: each scene at the US places of a US
// ROM and at their Japanese images in a Japanese ROM gives the same work RAM
// (launched slots and spawn templates among it), sprites, draw lists, register
// writes and clock. The large enemies run in the first block's enemy scene;
// the guns under the contract of the handler that steps them.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game_jp/enemies1/first_block_scene.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"

namespace large_enemies_twins_test {

using namespace first_block_scene;

constexpr Kind large_147b6{0x146FE, 0x14762, 0x147B6, 4};
constexpr Kind large_14bf4{0x14A94, 0x14B68, 0x14BF4, 10};
constexpr Kind large_153aa{0x15272, 0x15356, 0x153AA, 8};

u32 body_of_first() { return rd(object_body, first_slot); }
u32 entry(u32 k) { return entry_at(body_of_first(), k); }
bool ended() { return (rd(task_status, first_slot) & 0x8000) == 0; }

// The tables of the three types, the launched type and the sounds' stops.
void put_tables(GameRom& rom) {
  put_sound_stops(rom);
  object_twins::put_type(rom, launched_type, 0x11748, 1, still);
  put_table_words(rom, 0x149F6, 3, 0x3740, 0x0004);    // 0x147B6's extra sprites
  put_table_words(rom, 0x14A82, 8, 0x0100, 0xFE80);    // its muzzles
  put_table_words(rom, 0x15244, 12, 0x0203, 0x0101);   // the trail rows of 0x14BF4 and 0x153AA
  put_table_words(rom, 0x1525C, 10, 0x3780, 0x0003);   // 0x14BF4's launcher pictures
  put_table_words(rom, 0x159A8, 2, 0x0200, 0x0100);    // its turrets' muzzle
  put_table_words(rom, 0x15988, 32, 0x0100, 0x0108);   // 0x153AA's turret muzzles
}

// The main body's health high and its countdown due.
void ready(u32 f, u8 reload) {
  if (f != 1) return;
  wr(body_health, entry(0), u16{0x4000});
  wr(body_byte_30, entry(0), u8{0});
  wr(body_byte_31, entry(0), reload);
}

// ---- 0x147B6 -------------------------------------------------------------------------------

// Volleys of four two frames apart in groups of 6 and 8, the pauses of 33
// and 65 frames after them, the bullet rank put back after each volley.
TEST(LargeEnemyTwins, Enemy147b6VolleysInGrowingGroupsWithTheirPauses) {
  for (const auto& [frames, length, counter] : {std::tuple{13u, 8, 1}, {13u + 33 + 16, 10, 2}}) {
    SCOPED_TRACE(frames);
    expect_twins(large_147b6, Scene{.ships = 2, .frames = frames + 1, .put_more = put_tables,
                                    .before_frame = [](u32 f) { ready(f, 1); }});
    EXPECT_EQ(rd(object_word_40, first_slot), length);
    EXPECT_EQ(ram_read16(first_slot + 48), counter);
    EXPECT_EQ(rd(bullet_rank), 0);
  }
  EXPECT_GT(enemy_bullets_in_use(), 0u);
  expect_twins(large_147b6, Scene{.frames = 180, .put_more = put_tables, .before_frame = [](u32 f) { ready(f, 1); }});
}

// Its kill for 510, the side parts' blasts 7 frames later, the end once the
// three blasts are over.
TEST(LargeEnemyTwins, Enemy147b6IsKilledAndEndsWithItsBlasts) {
  expect_twins(large_147b6, Scene{.hit_frame = 3, .frames = 4, .put_more = put_tables});
  EXPECT_EQ(rd(p1_point_counter), 0x520u);
  expect_twins(large_147b6, Scene{.hit_frame = 3, .frames = 60, .put_more = put_tables});
  EXPECT_TRUE(ended());
}

// ---- 0x14BF4 -------------------------------------------------------------------------------

// The launcher from one step before its launch step: three pairs of type-0x55
// objects at 40, 32 and 24; the fan of eight leaves bullet_rank at 13.
TEST(LargeEnemyTwins, Enemy14bf4LauncherTimelineAndItsFan) {
  expect_twins(large_14bf4, Scene{.ships = 2, .frames = 80, .put_more = put_tables, .before_frame = [](u32 f) {
                                    ready(f, 0x30);
                                    if (f == 1) {
                                      wr(object_word_26, first_slot, u16{0});
                                      wr(object_word_28, first_slot, u16{5});
                                    }
                                  }});
  EXPECT_EQ(launched_words(), (std::set<std::pair<u16, u16>>{{0x0740, 0x0280}, {0x0740, 0xFD80}, {0x08C0, 0x0280},
                                                       {0x08C0, 0xFD80}, {0x0A40, 0x0280}, {0x0A40, 0xFD80}}));
  EXPECT_EQ(rd(bullet_rank), 13);
  EXPECT_EQ(rd(large_enemy_count), 1);
}

// Out of view it is tested again 0x800 further in x: it stays when that is
// in view, else it ends and leaves the count.
TEST(LargeEnemyTwins, Enemy14bf4ViewRetest) {
  for (const auto& [x, stays] : {std::pair{u16{0xF400}, true}, {u16{0xEF00}, false}}) {
    SCOPED_TRACE(x);
    // (Run to a frame whose turret countdowns, words +20, hold 5: with +22
    // as one long no ROM address.)
    expect_twins(large_14bf4, Scene{.frames = 8, .put_more = put_tables, .before_frame = [&, x = x](u32 f) {
                                      if (f == 3) wr(body_x, entry(0), x);
                                    }});
    EXPECT_EQ(ended(), !stays);
    EXPECT_EQ(rd(large_enemy_count), stays ? 1 : 0);
  }
  // The kill for 2400, then the blasts to the end.
  expect_twins(large_14bf4, Scene{.hit_frame = 3, .frames = 4, .put_more = put_tables});
  EXPECT_EQ(rd(p1_point_counter), 0x2410u);
  expect_twins(large_14bf4, Scene{.hit_frame = 3, .frames = 60, .put_more = put_tables});
  EXPECT_TRUE(ended());
}

// ---- 0x153AA -------------------------------------------------------------------------------

// Two lives: 200 and the turrets' blasts, then 3000 and the blasts to the end;
// its guns, turrets and trail before that.
TEST(LargeEnemyTwins, Enemy153aaTwoLivesItsGunsAndTrail) {
  const auto second_hit = [](u32 f) {
    if (f == 8) enemy_twins::hit_every_entry();
  };
  expect_twins(large_153aa, Scene{.hit_frame = 3, .frames = 5, .put_more = put_tables});
  EXPECT_EQ(rd(object_word_32, first_slot), 0xFFFF);
  EXPECT_EQ(rd(body_health, entry(0)), 0x0708);
  EXPECT_EQ(rd(p1_point_counter), 0x210u);
  expect_twins(large_153aa, Scene{.hit_frame = 3, .frames = 9, .put_more = put_tables, .before_frame = second_hit});
  EXPECT_GE(rd(p1_point_counter), 0x3220u);  // with the chain's bonus
  expect_twins(large_153aa, Scene{.hit_frame = 3, .frames = 60, .put_more = put_tables, .before_frame = second_hit});
  EXPECT_TRUE(ended());
  // (To a frame whose turret countdowns hold 5, as in 0x14BF4's scene.)
  expect_twins(large_153aa, Scene{.ships = 2, .frames = 122, .put_more = put_tables,
                                  .before_frame = [](u32 f) { ready(f, 0x60); }});
  EXPECT_GT(enemy_bullets_in_use(), 0u);
}

// ---- The guns of 0x176E4 -------------------------------------------------------------------

constexpr u16 gun_base[] = {0x3427, 0x3427, 0x3775, 0x3775, 0x3775, 0x3775, 0x3427};
constexpr u32 gun_body = body_pool_a + 20 * body_entry_size;

// Seven guns beside a main body, each with its own turn timer and cooldown;
// the slot not in use, so that only the guns' steps run it.
void make_guns() {
  enemy_rom::make_object(first_slot, gun_body, 7, 1);
  wr(task_status, first_slot, u16{0});
  wr(body_x, gun_body, u16{0x3000});
  wr(body_y, gun_body, u16{0x1800});
  for (u32 k = 1; k <= 7; k++) {
    const u32 gun = entry_at(gun_body, k);
    wr(body_flags, gun, static_cast<u16>(body_in_use | body_hittable));
    wr(body_attributes, gun, u16{0x1930});
    wr(body_x, gun, static_cast<u16>(0x2800 + 0x0200 * k));
    wr(body_y, gun, u16{0x1A00});
    wr(body_health, gun, u16{0x0100});
    wr(body_direction, gun, static_cast<u8>(9 * k));
    wr(body_byte_28, gun, static_cast<u8>(k % 3));
    wr(body_byte_31, gun, u8{2});
  }
}

// The handler's turn for its guns: each gun whose attribute word is not 0,
// with its base code and the version's muzzle table.
template <int V>
void step_guns() {
  for (u32 k = 1; k <= 7; k++) {
    const u32 gun = entry_at(gun_body, k);
    if (rd(body_attributes, gun) != 0)
      enemy_176e4_turret_step<V>(gun, first_slot, gun_body, gun_base[k - 1], program_tables<V>().rom_00E23A);
  }
}

// A frame's act before the guns step.
using GunAct = void (*)(u32 f);

template <int V>
void play_guns(u16 ships, u32 frames, GunAct act) {
  action_program::run([&] {
    enemy_twins::start_scene(0, 0, 0, ships, place_x, false);
    make_guns();
  });
  enemy_twins::run_frames<V>(frames, [&](u32 f) {
    if (act != nullptr) act(f);
    step_guns<V>();
  });
}

void expect_gun_twins(u16 ships, u32 frames, GunAct act) {
  const auto outcome = [&](int version) {
    return enemy_twins::run_twin(
        version,
        [](GameRom& rom) {
          enemy_twins::put_common(rom);
          put_table_words(rom, 0x0E23A, 32, 0x0100, 0x0108);
        },
        [&](int v) {
          v == version_us ? play_guns<version_us>(ships, frames, act) : play_guns<version_jp>(ships, frames, act);
        });
  };
  expect_same_outcome(outcome(version_us), outcome(version_jp));
}

void hit_guns(u32 f) {
  if (f == 5)
    for (u32 k = 1; k <= 7; k++) enemy_rom::hit_by_p1(entry_at(gun_body, k), 0xFFF0);
}

void body_destroyed(u32 f) {
  if (f == 5) wr(body_byte_29, gun_body, u8{0xFF});
}

void hit_as_the_body_goes(u32 f) {
  hit_guns(f);
  body_destroyed(f);
}

TEST(LargeEnemyTwins, Enemy176e4GunsTurnFireAndBlowUp) {
  for (const u16 ships : {0, 1, 2}) expect_gun_twins(ships, 90, nullptr);
  EXPECT_GT(enemy_bullets_in_use(), 0u);
  // Shot down: 10 and 110 each (and the chain's bonus); their blasts play on.
  expect_gun_twins(1, 6, &hit_guns);
  for (u32 k = 1; k <= 7; k++) EXPECT_EQ(rd(body_byte_29, entry_at(gun_body, k)), 0xFF) << k;
  EXPECT_GE(rd(p1_point_counter), 0x840u);
  expect_gun_twins(1, 40, &hit_guns);
  // Blown up with the main body, hit or not: no points.
  for (const GunAct act : {&body_destroyed, &hit_as_the_body_goes}) {
    expect_gun_twins(1, 6, act);
    for (u32 k = 1; k <= 7; k++) EXPECT_EQ(rd(body_byte_29, entry_at(gun_body, k)), 0xFF) << k;
    EXPECT_EQ(rd(p1_point_counter), 0u);
  }
}

// ---- Dispatch and the relation -------------------------------------------------------------

TEST(LargeEnemyDispatch, EachJapaneseLabelRunsItsRoutinesJapaneseInstance) {
  enemy_twins::expect_japanese_labels({
      {false, 0x146F8, &large_enemy_init_146fe<version_jp>}, {true, 0x147B0, &large_enemy_update_147b6<version_jp>},
      {false, 0x14A8E, &large_enemy_init_14a94<version_jp>}, {true, 0x14BEE, &large_enemy_update_14bf4<version_jp>},
      {false, 0x1526C, &large_enemy_init_15272<version_jp>}, {true, 0x153A4, &large_enemy_update_153aa<version_jp>},
  });
}

TEST(LargeEnemyDispatch, TablesLieSixBytesLowerInTheJapaneseProgram) {
  for (const u32 a : {0x149F6u, 0x14A82u, 0x15244u, 0x1525Cu, 0x159A8u, 0x15988u, 0x14762u, 0x14B68u, 0x15356u,
                      0x0E23Au, 0x147B6u, 0x14BF4u, 0x153AAu})
    EXPECT_EQ(rom_address<version_jp>(a), a - 6) << std::hex << a;
}

}  // namespace large_enemies_twins_test
