// The turret 0x4000C through the object runner, started with a parent's spawn
// template: its init, the three fire programmes and an unknown selector, the
// life of 900 unfrozen frames, boss_gun_open holding the hatch, the hatch
// breaking off below 1227, and the blow-up by the signal words with its
// delayed blasts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"

namespace enemies5_turret_4000c_test {

namespace scene = object_scene;

// Each test builds a small ROM with three entry records, starts one turret from a spawn template
// and runs it frame by frame, reading the outcome back from the body, the slot, the draw requests
// and the bullets. The fixture's start rebuilds the whole scene, so a word that a test wants
// changed has to be written after it and before the frame that should see it. Frames are counted
// from 1, and many expectations are frame numbers that follow from a few fixed waits.
constexpr u8 type = 0x45;
constexpr u16 start_y = 0x1800;
// x is in the high word and y in the low one, which gives 0x24001800. The fixture's ship stands at
// the same x, so a shot aimed at it goes straight down, direction 16.
constexpr u32 muzzle = u32{0x2000 + 0x400} << 16 | start_y;

u32 hatch() { return scene::entry(2); }
// The pictures run in steps of 4 from 0x735B, shut, to 0x7367, open.
u16 hatch_code() { return rd(body_sprite_code, hatch()); }

// The slot's bytes +16 on: colour 0x30, mask 0x2F, the travel, start y, selector.
std::vector<u8> spawn_bytes(u8 direction, u8 travel, u16 selector) {
  // Words go in with the high byte first: start_y becomes 0x18, 0x00 and a selector of 4 becomes
  // 0, 4.
  return {0x30, 0x2F, direction, travel, start_y >> 8, start_y & 0xFF, static_cast<u8>(selector >> 8),
          static_cast<u8>(selector)};
}

// Tests that need another selector, direction or travel call start again. It replaces the scene
// that SetUp made and zeroes the turret count on the way, so a second start still leaves a count
// of 1.
class Turret : public testing::Test {
 protected:
  void SetUp() override { start(0); }
  // Entries 1 and 2 rest after their blasts, entry 0's blast ends the object.
  void start(u16 selector, u8 direction = 0, u8 travel = 0) {
    TestRom rom;
    // The result is the address past the last record, where the damage list has to follow.
    // TurretInit expects the object's own ROM pointer past the three 28-byte records as well, at
    // 0x3FFFA.
    const u32 past = scene::put_type(
        rom, type, 0x3FF44, 0x4000C, 0x3FFA6,
        {{.flags = 0xA000, .attribute = 0x0000, .code = 0x7000, .health = 3000, .speed = 0x20, .bytes = {0, 5, 0, 0}},
         {.flags = 0x8080, .attribute = 0x0000, .code = 0x7357, .timer = 3, .scroll_step = 4, .script = 0x11112222},
         {.flags = 0x8080, .attribute = 0x0000, .code = 0x735B, .timer = 3}});
    rom.put16(past, 0xFFFF);  // an empty damage list
    scene::start(rom, {}, 0x2400, 0x3800);  // player 1 below the muzzle
    // A signal word left set would blow the turret up in its first frame and a hold would keep the
    // hatch shut, so they all begin at 0. The count begins at 0 for the init to bring it to 1.
    for (const RamWord w : {late_boss_last_phase, escort_blowup_signal, boss_gun_open, boss_turret_count, loop,
                            objects_frozen})
      wr(w, u16{0});
    wr(boss_flags, u8{0});
    scene::begin_spawned(type, spawn_bytes(direction, travel, selector), 0x40);
  }
};

struct InitCase {
  u8 direction;
  u16 hull_word_30;
  std::vector<u16> part_words;  // entry 1's +18, +20, +22
};
class TurretInit : public Turret, public testing::WithParamInterface<InitCase> {};

TEST_P(TurretInit, TheTemplatesValues) {
  start(0, GetParam().direction);
  // The records have attribute 0, so the 0x30 comes from the first spawn byte.
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(rd(body_attributes_high, scene::entry(k)), 0x30) << k;
  EXPECT_EQ(rd(body_position, scene::body()), u32{0x2000} << 16 | start_y);
  EXPECT_EQ(rd(body_direction, scene::body()), GetParam().direction);
  EXPECT_EQ(ram_read16(scene::body() + 30), GetParam().hull_word_30);
  const u32 part = scene::entry(1);
  EXPECT_EQ((std::vector<u16>{ram_read16(part + 18), ram_read16(part + 20), ram_read16(part + 22)}),
            GetParam().part_words);
  EXPECT_EQ(ram_read16(scene::slot() + 24), 900);
  EXPECT_EQ(rd(boss_turret_count), 1);
  EXPECT_EQ(rd(object_rom_data, scene::slot()), 0x3FFA6u + 3 * 28);
}

// With direction 0 the init writes its own words over entry 1: a step of 1 and the codes 0x735B
// and 0x7357, the end and the start of the picture cycle seen in the travel test. With direction
// 16 the record's scroll step 4 and script 0x11112222 stay.
INSTANTIATE_TEST_SUITE_P(Directions, TurretInit,
                         testing::Values(InitCase{0, 1, {1, 0x735B, 0x7357}},
                                         InitCase{16, 0, {4, 0x1111, 0x2222}}));

// ---- The programmes ---------------------------------------------------------------------------

struct ProgrammeCase {
  std::string name;
  u16 selector;
  // 0 is the first loop and 1 the second. The second widens the spread and the ring but leaves the
  // stream at one bullet.
  u16 loop_value;
  u16 ship_y;
  u32 volleys;
  u32 spacing;
  u16 pattern;
  std::vector<u8> directions;  // of each volley
  // An aimed volley leaves 1 here; the ring leaves 0.
  u8 target_after_first;
};
class TurretProgramme : public Turret, public testing::WithParamInterface<ProgrammeCase> {};

TEST_P(TurretProgramme, TheVolleys) {
  const ProgrammeCase& c = GetParam();
  start(c.selector);
  // This has to follow start, which zeroes loop.
  wr(loop, c.loop_value);
  enemy_rom::place_ship(p1_ship, 0x2400, c.ship_y);
  wr(bullet_rank, u16{6});
  std::vector<u32> volleys;
  std::vector<u8> opening;
  for (u32 f = 1; f <= 400; f++) {
    scene::frame();
    if (f <= 9) opening.push_back(static_cast<u8>(hatch_code() - 0x735B));
    const std::vector<enemy_rom::Bullet> bullets = enemy_rom::bullets();
    if (bullets.empty()) continue;
    volleys.push_back(f);
    std::vector<u8> directions;
    for (const enemy_rom::Bullet& b : bullets) {
      directions.push_back(b.direction);
      EXPECT_EQ(b.kind, c.pattern);
      EXPECT_EQ(b.position, muzzle);
    }
    EXPECT_EQ(directions, c.directions) << f;
    // The rank word must come out of the volley unchanged, also for the ring, whose bullets do not
    // depend on it.
    EXPECT_EQ(rd(bullet_rank), 6);
    if (volleys.size() == 1) {
      EXPECT_EQ(rd(object_target, scene::slot()), c.target_after_first);
    }
    // Emptied after each volley, so that bullets found in a later frame were fired in that frame.
    enemy_rom::clear_bullets();
  }
  // The hatch steps in frames 3, 6 and 9. With the third step it is open at + 12, and eight frames
  // of firing wait lead to the first volley: 9 + 8 = 17.
  EXPECT_EQ(opening, (std::vector<u8>{0, 0, 4, 4, 4, 8, 8, 8, 12}));
  // The first volley on the eighth frame of firing, then every spacing frames;
  // 16 frames after the last, three steps shut, 128 frames, three steps open.
  std::vector<u32> expected;
  // For the side stream this gives 17 to 61, then 61 + 170 = 231 to 275, and 275 + 170 = 445 ends
  // the loop. The ring gives 17, 33, 203, 219 and 389; the volley at 405 lies past the 400 frames
  // run and is left out.
  for (u32 first = 17; first <= 400; first = expected.back() + 16 + 9 + 128 + 9 + 8)
    for (u32 i = 0; i < c.volleys && first + c.spacing * i <= 400; i++) expected.push_back(first + c.spacing * i);
  EXPECT_EQ(volleys, expected);
}

// The stream goes to 16 or 48, straight down or up. The spread lies around the aim in steps of 4.
// The ring has a pair one step to each side of 8, 24, 40 and 56, and loop 2 adds the four straight
// directions.
INSTANTIATE_TEST_SUITE_P(
    Selectors, TurretProgramme,
    testing::Values(
        ProgrammeCase{"SideStreamDown", 0, 0, 0x3800, 12, 4, 16, {16}, 1},
        ProgrammeCase{"SideStreamUp", 0, 1, 0x0400, 12, 4, 16, {48}, 1},
        ProgrammeCase{"SpreadLoop1", 4, 0, 0x3800, 4, 64, 14, {16, 12, 20}, 1},
        ProgrammeCase{"SpreadLoop2", 4, 1, 0x3800, 4, 64, 14, {16, 12, 20, 24, 8}, 1},
        ProgrammeCase{"RingLoop1", 8, 0, 0x3800, 2, 16, 1, {7, 9, 23, 25, 39, 41, 55, 57}, 0},
        ProgrammeCase{"RingLoop2", 8, 1, 0x3800, 2, 16, 1, {7, 9, 23, 25, 39, 41, 55, 57, 0, 16, 32, 48}, 0}),
    [](const testing::TestParamInfo<ProgrammeCase>& i) { return i.param.name; });

// A ship level with the muzzle and behind it aims at 32 exactly: the stream goes up.
TEST_F(Turret, ASideStreamAimedAt32GoesUp) {
  start(0);
  wr(loop, u16{0});
  // 0x1400 is left of the muzzle's 0x2400 and the y is the same, so the aim falls on the border
  // between the lower and the upper half.
  enemy_rom::place_ship(p1_ship, 0x1400, start_y);
  std::vector<enemy_rom::Bullet> bullets;
  for (u32 f = 1; f <= 17 && bullets.empty(); f++) {
    scene::frame();
    bullets = enemy_rom::bullets();
  }
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_EQ(bullets[0].direction, 48);
}

struct RankCase {
  u16 selector;
  u8 speed;  // above the pattern's base speed, with bullet_rank 40
};
class TurretRank : public Turret, public testing::WithParamInterface<RankCase> {};

TEST_P(TurretRank, OnlyTheRingIgnoresTheRank) {
  start(GetParam().selector);
  wr(bullet_rank, u16{40});
  scene::frames(17);
  ASSERT_FALSE(enemy_rom::bullets().empty());
  // Frame 17 brings the first volley. At rank 40 the aimed programmes add 20 to the speed, while
  // the ring stays at the base speed.
  EXPECT_EQ(rd(bullet_speed, common_bullets.at(0)), bullet_rom::base_speed + GetParam().speed);
  EXPECT_EQ(rd(bullet_rank), 40);
}

INSTANTIATE_TEST_SUITE_P(Selectors, TurretRank, testing::Values(RankCase{8, 0}, RankCase{4, 20}, RankCase{0, 20}));

// The programmes have the selectors 0, 4 and 8, so 12 is the next step after them. Within 300
// frames each of the others has shut its hatch at least once; here it must still show the open
// picture.
TEST_F(Turret, ASelectorOf12FiresNothingAndStaysOpen) {
  start(12);
  scene::frames(300);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_EQ(hatch_code(), 0x7367);
}

// ---- Life, the fire hold, the broken hatch ----------------------------------------------------

struct LifeCase {
  u32 frozen_from;
  u32 frozen_updates;
  u32 blow_up;
};
class TurretLife : public Turret, public testing::WithParamInterface<LifeCase> {};

TEST_P(TurretLife, NineHundredUnfrozenFrames) {
  start(12);
  const LifeCase& c = GetParam();
  u32 blown = 0;
  for (u32 f = 1; f <= 1000 && blown == 0; f++) {
    // Written before each frame, as the frame itself reads it. With frozen_updates 0 the condition
    // does not hold for any f.
    wr(objects_frozen, static_cast<u16>(f >= c.frozen_from && f < c.frozen_from + c.frozen_updates ? 1 : 0));
    scene::frame();
    if (scene::blasting(0)) blown = f;
  }
  EXPECT_EQ(blown, c.blow_up);
  EXPECT_EQ(rd(boss_turret_count), 0);
  EXPECT_EQ(enemy_rom::points(0), 0u);
}

// Each frozen frame puts the end off by one: 50 of them move 900 to 950, and a freeze in the very
// first frame counts too.
INSTANTIATE_TEST_SUITE_P(Frozen, TurretLife,
                         testing::Values(LifeCase{0, 0, 900}, LifeCase{100, 50, 950}, LifeCase{1, 1, 901}));

struct HoldCase {
  std::string name;
  u32 from;
  u32 to;  // boss_gun_open set on updates from to to
  std::vector<u32> first_volleys;
};
class TurretHold : public Turret, public testing::WithParamInterface<HoldCase> {};

TEST_P(TurretHold, BossGunOpenStopsTheHatchAndItsWaits) {
  const HoldCase& c = GetParam();
  std::vector<u32> volleys;
  for (u32 f = 1; volleys.size() < c.first_volleys.size() && f < 600; f++) {
    wr(boss_gun_open, static_cast<u16>(f >= c.from && f <= c.to ? 1 : 0));
    // Taken before the frame, so that a hatch step inside a held frame shows as a difference.
    const u16 code = hatch_code();
    scene::frame();
    if (f >= c.from && f <= c.to) {
      EXPECT_EQ(hatch_code(), code) << f;
      EXPECT_EQ(draw_fixture::emitted().size(), 3u) << f;  // still drawn
    }
    if (!enemy_rom::bullets().empty()) volleys.push_back(f);
    enemy_rom::clear_bullets();
  }
  EXPECT_EQ(volleys, c.first_volleys);
}

// A hold adds its length to the wait it falls in. Frames 1 to 20 move the first volley from 17 to
// 37, the 13 frames 18 to 30 move the second from 21 to 34, and 100 frames in the long wait move
// the next cycle from 231 to 331.
INSTANTIATE_TEST_SUITE_P(
    Holds, TurretHold,
    testing::Values(HoldCase{"None", 0, 0, {17, 21, 25}},
                    HoldCase{"WhileOpening", 1, 20, {37, 41, 45}},
                    HoldCase{"WhileFiring", 18, 30, {17, 34, 38}},
                    // The 128-frame wait after the first cycle held for 100 frames.
                    HoldCase{"InTheLongWait", 100, 199, {17, 21, 25, 29, 33, 37, 41, 45, 49, 53, 57, 61, 331}}),
    [](const testing::TestParamInfo<HoldCase>& i) { return i.param.name; });

struct BreakCase {
  u16 health;
  bool breaks;
};
class TurretBreak : public Turret, public testing::WithParamInterface<BreakCase> {};

TEST_P(TurretBreak, TheHatchBreaksOffOnceBelow1227) {
  start(0);
  // Written straight into the body without a hit, so the limit is tested apart from any damage.
  wr(body_health, scene::body(), GetParam().health);
  scene::frame();
  const std::vector<enemy_rom::Spawned> spawned = scene::started();
  if (!GetParam().breaks) {
    EXPECT_TRUE(spawned.empty());
    EXPECT_NE(rd(body_attributes, hatch()), 0);
    return;
  }
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0], (enemy_rom::Spawned{0x18014D00, hatch(), 0, 0, 0x04000000, 0, 0, 0}));
  EXPECT_EQ(ram_read16(task_slot_address(7) + 10), 0);
  EXPECT_EQ(rd(body_attributes, hatch()), 0);
  // With its attributes cleared the hatch drops out of the drawing, which leaves two requests of
  // three.
  EXPECT_EQ(draw_fixture::emitted().size(), 2u);
  scene::frames(100);
  // The health stays below the limit all this time, yet no second piece may start, and the volley
  // otherwise due in frame 17 must not come.
  EXPECT_EQ(scene::started().size(), 1u);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  // Still shootable, and unscored.
  scene::hit(0x10, 0x1000);
  // The damage of 0x1000 exceeds the 1226 left at most, and the life of 900 frames is far from
  // over, so this blow-up comes from the hit.
  scene::frame();
  EXPECT_TRUE(scene::blasting(0));
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_EQ(rd(boss_turret_count), 0);
}

INSTANTIATE_TEST_SUITE_P(Healths, TurretBreak,
                         testing::Values(BreakCase{1227, false}, BreakCase{1226, true}, BreakCase{0, true}));

// Entry 3 lies just past the turret's own, where a colouring loop that ran one too far would show.
TEST_F(Turret, TheInitColoursItsThreeEntriesOnly) {
  EXPECT_EQ(rd(body_attributes_high, scene::entry(2)), 0x30);
  EXPECT_EQ(rd(body_attributes_high, scene::entry(3)), 0);
}

// Both healths are also below 1227, where the hatch breaks off, so the body's colour is the one
// compared.
TEST_F(Turret, BlinksBelow1024) {
  for (const auto& [health, shown] : {std::pair<u16, u8>{1024, 0x30}, {1023, 0x35}}) {
    start(0);
    wr(body_health, scene::body(), health);
    wr(frame_count, u16{0x10});
    scene::frame();
    EXPECT_EQ(rd(body_attributes_high, scene::body()), shown) << health;
  }
}

// The flash is the colour under the mask from the second spawn byte, 0x30 ^ 0x2F = 0x1F, on hull
// and hatch alike.
TEST_F(Turret, AHitFlashesForItsFrameOnlyAndPaysNothing) {
  scene::hit(0x18, 10);
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x30 ^ 0x2F);
  EXPECT_EQ(rd(body_attributes_high, hatch()), 0x30 ^ 0x2F);
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x30);
  EXPECT_EQ(enemy_rom::points(0) + enemy_rom::points(1), 0u);
}

// ---- The blow-up ------------------------------------------------------------------------------

struct SignalCase {
  std::string name;
  RamWord word;
  u32 update;
};
class TurretSignal : public Turret, public testing::WithParamInterface<SignalCase> {};

// The signal word stays set after its update, so the count read in every later frame also shows
// that the turret is taken off once, from 1 to 0.
TEST_P(TurretSignal, BlownUpOnceWithDelayedBlasts) {
  const SignalCase& c = GetParam();
  u32 blown = 0;
  u32 shown[3] = {0, 0, 0};
  for (u32 f = 1; f <= c.update + 40 && !scene::ended(); f++) {
    if (f == c.update) wr(c.word, u16{1});
    scene::frame();
    if (blown == 0 && scene::blasting(0)) {
      blown = f;
      // The blow-up moves the entries apart: the hatch to 0x1B00 and the hull to 0x2300.
      EXPECT_EQ(rd(body_x, hatch()), 0x2000 - 1280);
      EXPECT_EQ(rd(body_x, scene::body()), 0x2000 + 768);
      EXPECT_TRUE(scene::sounded(0x6234));
    }
    // The entries are not read any more once the object has ended.
    if (scene::ended()) break;
    for (u32 k = 0; k < 3; k++)
      if (shown[k] == 0 && rd(body_sprite_code, scene::entry(k)) == enemy_rom::blast_code) shown[k] = f;
    EXPECT_EQ(rd(boss_turret_count), f < c.update ? 1 : 0) << f;
  }
  EXPECT_EQ(blown, c.update);
  // The delays count the blow-up's frame: the blast scripts' first steps come
  // in its 4th and 8th frames.
  EXPECT_EQ(shown[2], c.update);
  EXPECT_EQ(shown[1], c.update + 3);
  EXPECT_EQ(shown[0], c.update + 7);
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(enemy_rom::points(0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Words, TurretSignal,
                         testing::Values(SignalCase{"LastPhase", late_boss_last_phase, 5},
                                         SignalCase{"BlowupSignal", escort_blowup_signal, 30}),
                         [](const testing::TestParamInfo<SignalCase>& i) { return i.param.name; });

// A travel of 20 outlasts the 14 frames run. A turret that does not travel has its hatch open by
// frame 9.
TEST_F(Turret, TheTravelMovesFlickersAndAnimates) {
  start(0, 0, 20);
  std::vector<u16> part_codes;
  std::vector<u16> hull_codes;
  for (int f = 0; f < 14; f++) {
    scene::frame();
    part_codes.push_back(rd(body_sprite_code, scene::entry(1)));
    hull_codes.push_back(rd(body_sprite_code, scene::body()));
  }
  EXPECT_GT(rd(body_x, scene::body()), 0x2000);
  EXPECT_EQ(rd(body_position, hatch()), rd(body_position, scene::body()));
  // The code steps in frames 3, 6 and 9, and frame 12 goes back to 0x7357 instead of on to 0x735B.
  EXPECT_EQ(part_codes, (std::vector<u16>{0x7357, 0x7357, 0x7358, 0x7358, 0x7358, 0x7359, 0x7359, 0x7359, 0x735A,
                                          0x735A, 0x735A, 0x7357, 0x7357, 0x7357}));
  // Index 3 is frame 4: the hull shows its second picture in frame 5 and is back at the first in
  // frame 10.
  EXPECT_EQ(hull_codes[3], 0x7000);
  EXPECT_EQ(hull_codes[4], 0x7071);
  EXPECT_EQ(hull_codes[9], 0x7000);
  EXPECT_EQ(hatch_code(), 0x735B);  // shut while it travels
}

}  // namespace enemies5_turret_4000c_test
