// The ground turret 0x4347A, the homing enemy 0x4084C, the homing missile
// 0x40452 and the static object 0x3F8D6 through the object runner. The
// turret: its sectors, lost shots, the period of 0, the wreck, the range rule
// without a ship and its end before it was seen. The homing enemy: charge,
// homing, burst, kill and blast. The missile: bomb, edge, lock and dive, shot
// down. The static object: its five requests and entry 0's drift.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/enemy_frames.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"

namespace enemies5_turret_homing_test {

namespace scene = object_scene;
using enemy_rom::Bullet;

// The four objects are tested in the same way: their records and the tables they read go into a
// fresh ROM, player 1's ship is placed, the object is started, and the tests then change RAM
// between frames and compare what each frame left. Directions count 64 to the circle, with 0 to
// the right, 16 down, 32 to the left and 48 up. The homing enemy and the missile start with speed
// 0 unless a test needs the course, so that distances stay as written. The tests number the frames
// themselves, from 1 for the first one after the start.
constexpr u8 type = 0x44;
constexpr u16 x0 = 0x3000, y0 = 0x1000;
// Packs a place as the position long: x in the high word, y in the low one.
constexpr u32 at(u16 x, u16 y) { return u32{x} << 16 | y; }
u8 heading() { return rd(body_direction, scene::body()); }

// Runs the frames first to last and returns the numbers of those that made bullets. The numbers
// are labels: the caller has to go on from where it stopped, as nothing is skipped or rewound.
// Bullets are cleared before each frame, so a shot is counted in the frame that made it and the
// last frame's bullets are still there on return. With made given, the bullets are appended to it
// in order.
std::vector<u32> shot_frames(u32 first, u32 last, std::vector<Bullet>* made = nullptr) {
  std::vector<u32> out;
  for (u32 f = first; f <= last; f++) {
    enemy_rom::clear_bullets();
    scene::frame();
    const std::vector<Bullet> b = enemy_rom::bullets();
    if (b.empty()) continue;
    out.push_back(f);
    if (made != nullptr) made->insert(made->end(), b.begin(), b.end());
  }
  return out;
}

// ---- 0x4347A ----------------------------------------------------------------------------

// Muzzle long of sector s (byte offset, 0-60): (0x100 (s / 4 + 1), 0x10 (s / 4 + 1)).
constexpr u32 muzzles = 0xDECA;
// Each sector gets a different offset, so a shot's place shows which table entry was used: sector
// 0 gives (0x100, 0x10) and sector 60 gives (0x1000, 0x100).
constexpr u32 muzzle(u32 s) { return (0x100 * (s / 4 + 1)) << 16 | (0x10 * (s / 4 + 1)); }
struct TurretSetUp {
  u8 direction = 16;
  // At 1 the first shot is due in the first frame. At 0 the byte has to run through 256 counts,
  // which keeps shots out of the short tests.
  u8 fire_timer = 1;
  u8 fire_period = 10;
  u16 x = x0;
  u16 health = 3000;
};
// The muzzle table and the stage limit are written before the scene starts from this ROM; a table
// the turret reads cannot be added to the local rom afterwards.
void start_turret(const TurretSetUp& t) {
  TestRom rom;
  scene::put_type(rom, type, 0x43446, 0x4347A, 0x4345E,
                  {{.flags = 0xA000,
                    .attribute = 0x3200,
                    .health = t.health,
                    .direction = t.direction,
                    .bytes = {0, 0, t.fire_timer, t.fire_period}}});
  // s is a byte offset into a table of longs, so it goes up by 4 for each of the 16 sectors.
  for (u32 s = 0; s < 64; s += 4) rom.put32(muzzles + s, muzzle(s));
  rom.put16(0x7A4C + 2 * 5, 0x2000);  // stage 5's limit
  scene::start(rom, {.x = t.x, .y = y0});
  scene::begin(type);
  wr(frame_count, u16{1});  // no turn in the first three frames
}

struct SectorCase {
  u8 direction;
  u8 sector;
};
class GroundTurretSector : public testing::TestWithParam<SectorCase> {};

TEST_P(GroundTurretSector, TheShotGoesAlongTheRoundedSectorFromItsMuzzle) {
  start_turret({.direction = GetParam().direction});
  std::vector<Bullet> made;
  EXPECT_EQ(shot_frames(1, 1, &made), (std::vector<u32>{1}));
  const u8 s = GetParam().sector;
  // The bullet takes the sector as its direction, not the exact heading, while the heading itself
  // stays as it was.
  EXPECT_EQ(made, (std::vector<Bullet>{{1, s, at(x0, y0) + muzzle(s)}}));
  EXPECT_EQ(rd(body_sprite_code, scene::body()), 0x3080 + s);
  EXPECT_EQ(heading(), GetParam().direction);
}

// The results match adding 2 and dropping the low two bits within 64: 1 gives 0, 2 gives 4, 45
// gives 44 and 61 gives 60. At the top it wraps, so 62 and 63 belong to sector 0.
INSTANTIATE_TEST_SUITE_P(Directions, GroundTurretSector,
                         testing::Values(SectorCase{62, 0}, SectorCase{63, 0}, SectorCase{1, 0}, SectorCase{2, 4},
                                         SectorCase{45, 44}, SectorCase{61, 60}));

TEST(GroundTurret, TurnsOneStepEveryFourthFrame) {
  start_turret({.direction = 0, .fire_timer = 0});
  std::vector<u8> headings;
  for (u32 f = 1; f <= 12; f++) {
    scene::frame();
    headings.push_back(heading());
  }
  // frame_count 1 to 12: turns at 4, 8 and 12, toward the ship below (16).
  EXPECT_EQ(headings, (std::vector<u8>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));
  // Heading 3 already rounds up to sector 4, so the picture is one sector on before the heading
  // gets there.
  EXPECT_EQ(rd(body_sprite_code, scene::body()), 0x3084);
}

struct LostCase {
  const char* name;
  u16 x;
  u16 ship_x, ship_y;  // during the first try
};
class GroundTurretLostShot : public testing::TestWithParam<LostCase> {};

// The timer is loaded again even when the shot is lost. The try in frame 1 fails, the obstacle is
// then taken away, and the next shots come in frames 11 and 21 rather than in frame 2.
TEST_P(GroundTurretLostShot, ADueShotOutsideTheZoneOrWithAShipTooNearIsLostAndTheNextComesAPeriodLater) {
  start_turret({.fire_timer = 1, .fire_period = 10, .x = GetParam().x});
  enemy_rom::place_ship(p1_ship, GetParam().ship_x, GetParam().ship_y);
  EXPECT_TRUE(shot_frames(1, 1).empty());
  wr(body_x, scene::body(), x0);
  enemy_rom::place_ship(p1_ship, x0, 0x3800);
  // The frame numbers go on from the first call, which ran frame 1.
  EXPECT_EQ(shot_frames(2, 21), (std::vector<u32>{11, 21}));
}

INSTANTIATE_TEST_SUITE_P(Ways, GroundTurretLostShot,
                         testing::Values(LostCase{"outside_zone", 0x1000, x0, 0x3800},
                                         LostCase{"ship_near", x0, x0 + 0x80, y0}),
                         [](const testing::TestParamInfo<LostCase>& info) { return std::string(info.param.name); });

// The period is a byte count, and 0 wraps round to 256: 1 + 256 = 257. Frame 258 is run as well to
// show that no further shot follows at once.
TEST(GroundTurret, APeriodOf0Waits256Frames) {
  start_turret({.fire_timer = 1, .fire_period = 0});
  EXPECT_EQ(shot_frames(1, 258), (std::vector<u32>{1, 257}));
}

// With no ship to target the range step compares the word the fire-zone test
// left (x - 0x5000, here 0xE000): no ship counts as near under a limit of
// 0x2000, and the shot goes toward player 1's record.
struct RangeCase {
  const char* name;
  u16 ship_flags;
  u16 ship_x;
  bool fires;
};
class GroundTurretRange : public testing::TestWithParam<RangeCase> {};

// The ship is level with the turret, so the distance is the difference in x.
TEST_P(GroundTurretRange, TheStagesLimitWithAndWithoutATargetableShip) {
  start_turret({});
  wr(stage, u16{5});
  enemy_rom::place_ship(p1_ship, GetParam().ship_x, y0, GetParam().ship_flags);
  EXPECT_EQ(shot_frames(1, 1).size(), GetParam().fires ? 1u : 0u);
}

// The limit itself no longer counts as near: 0x1FFF holds the shot back and 0x2000 lets it go. In
// the first case the ship is just 0x1000 away, but without its flags it does not count. The
// leftover 0xE000 is compared without a sign and so lies above the limit.
INSTANTIATE_TEST_SUITE_P(Ships, GroundTurretRange,
                         testing::Values(RangeCase{"none_targetable", 0x0000, x0 + 0x1000, true},
                                         RangeCase{"near", 0x8000, x0 + 0x1FFF, false},
                                         RangeCase{"at_the_limit", 0x8000, x0 + 0x2000, true}),
                         [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(GroundTurret, TheKillLeavesTheWreck) {
  start_turret({.fire_timer = 0, .health = 50});
  // Given a value other than 0, so that the kill's clearing of it can be seen.
  wr(body_scroll_step_offset, scene::body(), u16{4});
  scene::hit(0x10, 60);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x810u);
  EXPECT_EQ(scene::events(),
            (std::vector<std::vector<u16>>{{0x8002, 0x3210, 0x0C25, x0, y0, 0x0303, 0xFA00, 0xFA00}}));
  EXPECT_TRUE(scene::sounded(0x6234));
  EXPECT_TRUE(scene::blasting());
  EXPECT_EQ(rd(body_scroll_step_offset, scene::body()), 0);
}

TEST(GroundTurret, AHitFlashesWithoutALowHealthBlink) {
  start_turret({.fire_timer = 0, .health = 20});
  scene::hit(0x10, 1);
  scene::frame();
  // 0x32 ^ 0x2D = 0x1F, the same flash colour as for the other enemies tested here, each with its
  // own mask.
  EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x32 ^ 0x2D);
  // With 19 health left, sixteen frames in a row are checked, so a blink that showed in some of
  // them would be caught.
  for (u32 f = 0; f < 16; f++) {
    scene::frame();
    ASSERT_EQ(rd(body_attributes_high, scene::body()), 0x32) << f;
  }
}

// At 0x6800 the turret starts out of view, so the very first frame ends it, without the sound of a
// kill.
TEST(GroundTurret, ScrolledOutOfViewItEndsAlsoBeforeItWasSeen) {
  start_turret({.x = 0x6800});
  scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_TRUE(scene::sounds().empty());
}

// ---- 0x4084C ----------------------------------------------------------------------------

// Launched at (x0, y0) with no offset, heading 0, no random turn.
void start_homing(u16 health = 3000, u8 speed = 0) {
  TestRom rom;
  scene::put_type(rom, type, 0x407D6, 0x4084C, 0x40830,
                  {{.flags = 0xA000, .attribute = 0x3600, .code = 0x5A5A, .health = health, .speed = speed,
                    .bytes = {3, 0, 0, 0}}});
  enemy_rom::put_bytes(rom, 0x3C99, {0});
  scene::start(rom, {}, x0, 0x3800);
  scene::begin_spawned(type, {u8{x0 >> 8}, u8{x0 & 0xFF}, u8{y0 >> 8}, u8{y0 & 0xFF}, 0, 0, 0, 0});
}

TEST(HomingEnemy, ItBlinksBelow0x20) {
  start_homing();
  expect_blink_below(scene::body(), 0x20, 0x36, [] { start_homing(); }, [] { scene::frame(); });
}

TEST(HomingEnemy, ItsFourFlyingPicturesStepEveryThirdFrameAndComeRound) {
  start_homing();
  std::vector<u16> shown;
  for (u32 f = 1; f <= 16; f++) {
    scene::frame();
    const u16 code = rd(body_sprite_code, scene::body());
    // Frames that repeat the picture are left out, so the list holds the changes alone: five of
    // them in 16 frames.
    if (shown.empty() || shown.back() != code) shown.push_back(code);
  }
  EXPECT_EQ(shown, (std::vector<u16>{0x5A5A, 0x5A5B, 0x5A5C, 0x5A5D, 0x5A5A, 0x5A5B}));
}

TEST(HomingEnemy, HomesOnEvenFramesAndAHitChargesFor8FramesAtSpeed0x20ThenGoesOnAt0x10) {
  start_homing();
  std::vector<u8> headings;
  for (u32 f = 1; f <= 6; f++) {
    scene::frame();
    headings.push_back(heading());
  }
  // The heading moves in frames 1, 3 and 5. The evenness is that of the word at slot + 26, which
  // goes down by one a frame while homing is counted in steps: three turns have taken it to 597.
  EXPECT_EQ(headings, (std::vector<u8>{1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(scene::slot_word(26), 597);
  enemy_rom::place_ship(p1_ship, x0 - 0x3000, y0);  // straight to the left: direction 32
  scene::hit(0x10, 1);
  std::vector<u8> speeds;
  for (u32 f = 7; f <= 16; f++) {
    scene::frame();
    if (f == 7) {
      EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x36 ^ 0x29);  // the hit's flash
    }
    speeds.push_back(rd(body_speed, scene::body()));
    if (f <= 14) {
      EXPECT_EQ(heading(), 32) << f;
    }
  }
  // The hit comes in frame 7 and turns the enemy onto the ship's direction at once. The speed is
  // 0x20 in frames 7 to 13, and the eighth frame of the charge, 14, already leaves 0x10 behind.
  EXPECT_EQ(speeds, (std::vector<u8>{0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x10, 0x10, 0x10}));
  EXPECT_EQ(scene::slot_word(26), 597 - 1);  // homing again in frame 15 (an even count), not in 16
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_TRUE(scene::sounds().empty());
}

struct BurstCase {
  const char* name;
  u16 ship_flags;
  u16 dx;
  bool bursts;
};
class HomingBurst : public testing::TestWithParam<BurstCase> {};

// The ship is level and to the right, direction 0, so the three bullets go out around 32, the
// opposite side. Bursting this way pays no points, unlike being shot down.
TEST_P(HomingBurst, WithinReachOfAShipItBurstsAwayFromItsTarget) {
  start_homing();
  enemy_rom::place_ship(p1_ship, x0 + GetParam().dx, y0, GetParam().ship_flags);
  std::vector<Bullet> made;
  shot_frames(1, 1, &made);
  if (!GetParam().bursts) {
    EXPECT_TRUE(made.empty());
    EXPECT_FALSE(scene::blasting());
    return;
  }
  const u32 from = at(x0, y0);
  EXPECT_EQ(made, (std::vector<Bullet>{{9, 32, from}, {9, 28, from}, {9, 36, from}}));
  EXPECT_EQ(rd(body_flags_high, scene::body()), 0x81);
  EXPECT_EQ(rd(body_sprite_code, scene::body()), 0x5A7E);
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_TRUE(scene::sounded(0x6233));
}

// The reach is exclusive: 0x0BFF bursts and 0x0C00 does not. In the last case the ship's record
// lies on the enemy itself, but with no flags set it does not count.
INSTANTIATE_TEST_SUITE_P(Distances, HomingBurst,
                         testing::Values(BurstCase{"within", 0x8000, 0x0BFF, true},
                                         BurstCase{"at_reach", 0x8000, 0x0C00, false},
                                         BurstCase{"no_ship", 0x0000, 0, false}),
                         [](const testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.name); });

// The ship is straight below, so the bullets go toward it at 16 and 4 to each side, the reverse of
// the burst. Their kind differs too, 0x14 instead of 9.
TEST(HomingEnemy, ShotDownItPays10AndThrowsThreeBulletsAtItsTarget) {
  start_homing(10);
  scene::hit(0x10, 20);
  std::vector<Bullet> made;
  shot_frames(1, 1, &made);
  const u32 from = at(x0, y0);
  EXPECT_EQ(made, (std::vector<Bullet>{{0x14, 16, from}, {0x14, 12, from}, {0x14, 20, from}}));
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  EXPECT_TRUE(scene::sounded(0x6233));
  // The killing hit leaves the plain colour, not the flash.
  EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x36);
}

class HomingBlast : public testing::TestWithParam<u32> {};

TEST_P(HomingBlast, TheBlastStepsOnFromTheFlyingCountAndEndsAt0x5A82) {
  start_homing(10);
  const u32 kill_frame = GetParam();
  // The frames before the kill use up part of the picture count, which is what the three cases
  // vary.
  scene::frames(kill_frame - 1);
  scene::hit(0x10, 20);
  std::vector<u32> steps;
  for (u32 f = kill_frame; f <= 20 && !scene::ended(); f++) {
    const u16 before = rd(body_sprite_code, scene::body());
    scene::frame();
    if (scene::ended()) {
      // The frame that ends the object counts as the last step. Its body is not read afterwards.
      steps.push_back(f);
      break;
    }
    // The change to the first blast picture in the kill frame itself is not a step and is left
    // out.
    if (f > kill_frame && rd(body_sprite_code, scene::body()) != before) steps.push_back(f);
    EXPECT_EQ(draw_fixture::list_b().size(), 1u) << f;
  }
  // The flying count of 3 goes on: the first step 1 to 3 frames after the kill.
  EXPECT_EQ(steps, (std::vector<u32>{4, 7, 10, 13}));
}

INSTANTIATE_TEST_SUITE_P(KillFrames, HomingBlast, testing::Values(1u, 2u, 3u));

// ---- 0x40452 ----------------------------------------------------------------------------

struct Missile {
  u16 x = x0;
  u16 y = y0;
  u8 speed = 0;
  u16 dive_frames = 3;
  u16 health = 100;
};
// The last four bytes of the record land at body + 28: the picture count of 2, the lock byte, and
// the dive frames as a word with the high byte first. The two readers below look at +30 and +29
// for that reason.
void start_missile(const Missile& m) {
  TestRom rom;
  scene::put_type(rom, type, 0x4041C, 0x40452, 0x40436,
                  {{.flags = 0xA000,
                    .attribute = 0x4000,
                    .code = 0x5555,
                    .health = m.health,
                    .speed = m.speed,
                    .bytes = {2, 0, static_cast<u8>(m.dive_frames >> 8), static_cast<u8>(m.dive_frames)}}});
  scene::start(rom, {}, x0, 0x3800);
  scene::begin_spawned(type, {static_cast<u8>(m.x >> 8), static_cast<u8>(m.x), static_cast<u8>(m.y >> 8),
                              static_cast<u8>(m.y)});
}
u16 dive_frames_left() { return ram_read16(scene::body() + 30); }
bool locked() { return ram_read8(scene::body() + 29) != 0; }

// No hit is needed and no sound is made: the bomb word alone removes the missile.
TEST(HomingMissile, ABombGoingOffEndsItInTheFrameItStarts) {
  start_missile({});
  wr(bomb_flags, u16{0x8000});
  scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_TRUE(scene::sounds().empty());
}

class MissileEdge : public testing::TestWithParam<std::pair<u16, bool>> {};

TEST_P(MissileEdge, ItEndsAtXE400OrMore) {
  start_missile({.x = GetParam().first});
  scene::frame();
  EXPECT_EQ(scene::ended(), GetParam().second);
}

// x is compared without a sign, so 0xFFFF, one step left of 0, is past the edge as well.
INSTANTIATE_TEST_SUITE_P(Xs, MissileEdge,
                         testing::Values(std::pair<u16, bool>{0xE3FF, false}, std::pair<u16, bool>{0xE400, true},
                                         std::pair<u16, bool>{0xFFFF, true}));

struct LockCase {
  const char* name;
  u16 ship_y;  // the ship at x0
  bool locks;
  u16 step;
};
class MissileLock : public testing::TestWithParam<LockCase> {};

// The lock and the first dive step are one frame apart. After three steps of 0x200 the missile
// stays level: from 0x1000 it comes to 0x1600 with the ship below and to 0x0A00 with the ship
// above.
TEST_P(MissileLock, ItLocksWithin0xE00AndDivesFromTheNextFrameTowardTheShipsSide) {
  start_missile({.dive_frames = 3});
  enemy_rom::place_ship(p1_ship, x0, GetParam().ship_y);
  scene::frame();
  EXPECT_EQ(locked(), GetParam().locks);
  EXPECT_EQ(rd(body_y, scene::body()), y0);  // no step in the frame of the lock
  if (!GetParam().locks) return;
  EXPECT_EQ(scene::slot_word(22), GetParam().step);
  std::vector<u16> ys;
  for (u32 f = 0; f < 4; f++) {
    scene::frame();
    ys.push_back(rd(body_y, scene::body()));
  }
  const u16 s = GetParam().step;
  // The step 0xFE00 is -0x200 in 16 bits, so the sums are cut back to u16 for the upward case.
  EXPECT_EQ(ys, (std::vector<u16>{static_cast<u16>(y0 + s), static_cast<u16>(y0 + 2 * s),
                                  static_cast<u16>(y0 + 3 * s), static_cast<u16>(y0 + 3 * s)}));
  EXPECT_EQ(dive_frames_left(), 0);
}

// The ship has the missile's x, so y alone makes the distance: 0x0DFF locks and 0x0E00 does not.
INSTANTIATE_TEST_SUITE_P(Ships, MissileLock,
                         testing::Values(LockCase{"below", y0 + 0x0DFF, true, 0x0200},
                                         LockCase{"above", y0 - 0x0DFF, true, 0xFE00},
                                         LockCase{"out_of_reach", y0 + 0x0E00, false, 0}),
                         [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// The ship level and behind it: the direction 0x20 exactly dives up.
TEST(HomingMissile, AShipStraightBehindGivesDirection0x20AndAnUpwardDive) {
  start_missile({.dive_frames = 3});
  enemy_rom::place_ship(p1_ship, static_cast<u16>(x0 - 0x0800), y0);
  scene::frame();
  ASSERT_TRUE(locked());
  EXPECT_EQ(scene::slot_word(22), 0xFE00);
}

// Speed 8 is set here so that the course can be told from the dive: in frozen frames x goes on
// while y and the count of dive frames stand still.
TEST(HomingMissile, FrozenFramesPauseTheDiveButNotTheCourse) {
  start_missile({.speed = 8, .dive_frames = 3});
  enemy_rom::place_ship(p1_ship, x0, y0);
  scene::frame();
  ASSERT_TRUE(locked());
  wr(objects_frozen, u16{1});
  // Read after the lock's frame, so the comparison covers the frozen frames alone.
  const u16 x = rd(body_x, scene::body());
  const u16 y = rd(body_y, scene::body());
  scene::frames(3);
  EXPECT_EQ(dive_frames_left(), 3);
  EXPECT_EQ(rd(body_y, scene::body()), y);
  EXPECT_NE(rd(body_x, scene::body()), x);  // the straight course goes on
}

// The ship lies right on the missile, well within reach, so the 0 dive frames are what keeps it
// from locking.
TEST(HomingMissile, NoDiveFramesNeverLocks) {
  start_missile({.dive_frames = 0});
  enemy_rom::place_ship(p1_ship, x0, y0);
  scene::frames(5);
  EXPECT_FALSE(locked());
  EXPECT_EQ(rd(body_y, scene::body()), y0);
}

TEST(HomingMissile, ItsPictureFlipsEvery2Frames) {
  start_missile({.dive_frames = 0});
  std::vector<u8> flips;
  for (u32 f = 0; f < 6; f++) {
    scene::frame();
    flips.push_back(rd(body_attributes_low, scene::body()) & 4);
    EXPECT_EQ(draw_fixture::list_a().size(), 1u);
  }
  // The flip bit changes in frames 2, 4 and 6, following the picture count of 2 in the record.
  EXPECT_EQ(flips, (std::vector<u8>{0, 4, 4, 0, 0, 4}));
}

// The first hit leaves 90 of 100 health, so the second, of 100, brings it down.
TEST(HomingMissile, AHitOnlyClearsTheBitsAndShotDownItMakesTheHitSoundWithoutPoints) {
  start_missile({.health = 100});
  scene::hit(0x10, 10);
  scene::frame();
  EXPECT_FALSE(scene::ended());
  EXPECT_EQ(rd(body_flags_high, scene::body()) & 0x18, 0);
  EXPECT_TRUE(scene::sounds().empty());
  scene::hit(0x10, 100);
  scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_TRUE(scene::sounded(0x225D));
  EXPECT_EQ(enemy_rom::points(0), 0u);
}

// ---- 0x3F8D6 ----------------------------------------------------------------------------

constexpr u16 static_places[5][2] = {
    {0x3200, 0x0800}, {0x2E00, 0x2800}, {0x2A00, 0x2800}, {0x1200, 0x2800}, {0x1200, 0x0C00}};

class StaticObject : public testing::TestWithParam<u8> {};

// The records carry different codes, which shows the order of the requests, and no places, so the
// places come from the object's own code. Health 1 with a hit of 0x8000 in each frame shows that
// damage has no effect on it.
TEST_P(StaticObject, FiveRequestsInOrderEveryFrameAndEntry0DriftsUnlessItsFlagsSayNot) {
  TestRom rom;
  std::vector<enemy_rom::TemplateRecord> parts;
  for (u32 k = 0; k < 5; k++)
    parts.push_back({.flags = 0xA000, .attribute = 0x3000, .code = static_cast<u16>(0x4000 + k), .health = 1});
  scene::put_type(rom, type, 0x3F812, 0x3F8D6, 0x3F84A, parts);
  scene::start(rom, {});
  scene::begin(type, GetParam());
  wr(scroll_base_step, u16{0x40});
  // Either of the bits 0x04 and 0x40 stops the drift, and the parameters try each by itself.
  const bool drifts = (GetParam() & 0x44) == 0;
  for (u32 f = 1; f <= 3; f++) {
    scene::hit(0x10, 0x8000);  // never looked at
    scene::frame();
    const std::vector<draw_fixture::Sprite> b = draw_fixture::list_b();
    ASSERT_EQ(b.size(), 5u) << f;
    for (u32 k = 0; k < 5; k++) {
      EXPECT_EQ(b[k].code, 0x4000 + k);
      EXPECT_EQ(b[k].x, static_places[k][0]);
      // Entry 0 has moved by f steps after f frames, the first included: 0x07C0, 0x0780 and
      // 0x0740.
      const u16 y = static_cast<u16>(static_places[k][1] - (k == 0 && drifts ? 0x40 * f : 0));
      EXPECT_EQ(b[k].y, y) << f << " " << k;
    }
  }
  EXPECT_FALSE(scene::ended());
  EXPECT_EQ(enemy_rom::points(0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Flags, StaticObject, testing::Values(u8{0x00}, u8{0x04}, u8{0x40}));

}  // namespace enemies5_turret_homing_test
