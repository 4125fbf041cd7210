// The boss line, the homing shot and the moving flash through the object
// runner: the line's first turn, its wrap to 0x20, its hittable 56 frames and
// its x-only spread (collapsed while frozen); the shot's aim schedule, its
// life by the view, its hits and a bomb; the flash's wait and its 16 updates.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace bosses2_boss_attachments_test {

namespace scene = object_scene;
using scene::entry;

constexpr u8 line_type = 0x70;
constexpr u8 shot_type = 0x71;
constexpr u8 flash_type = 0x69;

// The tracked body: ten entries far up body pool A, its entry 1 the line's anchor.
constexpr u32 boss = body_pool_a + 80 * body_entry_size;
constexpr u16 anchor_x = 0x2800, anchor_y = 0x1400;
// The homing shot's parent entry.
constexpr u32 parent_offset = 60 * body_entry_size;
constexpr u32 parent = body_pool_a + parent_offset;

void put_boss(u16 x, u16 y) {
  for (u32 k = 0; k < 10; k++) {
    const u32 e = boss + k * body_entry_size;
    wr(body_flags, e, u16{0x8000});
    wr(body_x, e, static_cast<u16>(x + 0x100 * k));
    wr(body_y, e, static_cast<u16>(y + 0x40 * k));
  }
  wr(tracked_boss, boss);
}

struct LineRom {
  u8 direction = 0x18;
  u16 flags = 0x8000;
};

// The pool entry past the body, fenced before the first run when a start asks.
std::optional<fence::Fence> past_body;

// Over a slot whose bytes +22 on hold a former object's leftover byte when
// `leftover` is not 0.
void start_line(const LineRom& r, u8 leftover = 0, bool fenced = false) {
  TestRom rom;
  enemy_rom::put_type(rom, line_type, 0x22C86, 7, 0x22D4E);
  enemy_rom::TemplateRecord part;
  part.flags = r.flags;
  part.code = 0x0444;
  part.direction = r.direction;
  enemy_rom::put_template(rom, 0x22D32, {part});
  scene::start(rom, {});
  put_boss(static_cast<u16>(anchor_x - 0x100), static_cast<u16>(anchor_y - 0x40));
  if (fenced) past_body = scene::fence_past_body(8);
  if (leftover != 0) scene::begin_over(line_type, leftover, 0x40);
  else scene::begin(line_type, 0x40);
}

u8 heading() { return scene::byte_of(0, 27); }

TEST(BossLine, InitCopiesThePartRecordAndStandsEveryEntryOnTheAnchor) {
  start_line({});
  for (u32 k = 0; k < 8; k++) {
    EXPECT_EQ(rd(body_position, entry(k)), u32{anchor_x} << 16 | anchor_y) << k;
    EXPECT_EQ(scene::byte_of(k, 26), 0xC0) << k;
    EXPECT_EQ(scene::code(k), 0x0444) << k;
    EXPECT_EQ(heading(), 0x18);
  }
  EXPECT_EQ(scene::slot_byte(63), 1);
}

// The init clears the slot's words +22 to +37 and leaves +38 on as they were.
TEST(BossLine, InitClearsTheSlotsWords22To37) {
  start_line({}, 0x5A);
  EXPECT_EQ(scene::slot_word(22), 0);
  EXPECT_EQ(scene::slot_word(36), 0);
  EXPECT_EQ(scene::slot_word(38), 0x5A5A);
}

TEST(BossLine, TurnsOnTheFirstUpdateThenEveryNinth) {
  start_line({});
  std::vector<u32> turns;
  u8 last = heading();
  for (u32 u = 1; u <= 30; u++) {
    scene::frame();
    if (heading() != last) turns.push_back(u);
    last = heading();
  }
  EXPECT_EQ(turns, (std::vector<u32>{1, 10, 19, 28}));
  EXPECT_EQ(draw_fixture::list_a().size(), 8u);
}

struct HittableCase {
  u8 direction;
  u32 step;  // the step that makes 0x20
};
class BossLineHittable : public testing::TestWithParam<HittableCase> {};

TEST_P(BossLineHittable, HittableOnTheStepThatMakes0x20AndEnded56UpdatesLater) {
  start_line({.direction = GetParam().direction});
  const u32 hittable_update = 1 + 9 * (GetParam().step - 1);
  scene::frames(hittable_update - 1);
  EXPECT_EQ(rd(body_flags, entry(3)) & body_hittable, 0);
  EXPECT_EQ(heading(), 0x1F);
  scene::frame();
  EXPECT_EQ(heading(), 0x20);
  for (u32 k = 0; k < 8; k++) EXPECT_NE(rd(body_flags, entry(k)) & body_hittable, 0) << k;
  EXPECT_EQ(scene::slot_word(24), 56);
  // A hit's loss made whole the next frame.
  scene::set_hp(5, 0x1234);
  scene::frame();
  EXPECT_EQ(scene::hp(5), 0x7000);
  scene::frames(54);
  EXPECT_FALSE(scene::ended());
  scene::frame();
  EXPECT_TRUE(scene::ended());
}

// From 0x18: 8 steps; from 0x21 the byte wraps through 0xFF: 255 steps.
INSTANTIATE_TEST_SUITE_P(Headings, BossLineHittable, testing::Values(HittableCase{0x18, 8}, HittableCase{0x21, 255}));

TEST(BossLine, SpreadsAlongXOnlyAndCollapsesWhileFrozen) {
  start_line({.direction = 0x04});  // a heading with a y velocity
  scene::frame();
  const u16 step = static_cast<u16>(rd(body_x, entry(0)) - anchor_x);
  EXPECT_NE(step, 0);
  for (u32 k = 0; k < 8; k++) {
    EXPECT_EQ(rd(body_y, entry(k)), anchor_y) << k;
    EXPECT_EQ(rd(body_x, entry(k)), static_cast<u16>(anchor_x + (k + 1) * step)) << k;
  }
  // The anchor moves; while frozen every entry stands on it.
  put_boss(0x3000, 0x2000);
  wr(objects_frozen, u16{1});
  scene::frame();
  for (u32 k = 0; k < 8; k++) EXPECT_EQ(rd(body_position, entry(k)), (u32{0x3100} << 16) | 0x2040) << k;
}

// ---- The homing shot --------------------------------------------------------------------

struct ShotRom {
  u8 timer = 0;
  u8 interval = 16;
  u8 speed = 0x08;
  u8 random = 0;  // every byte of the random table at 0x3DAA
};

// The shot's spawner words: offsets +50/+52 from the parent, direction +54, kind +55.
std::vector<u8> shot_words(u8 straight) {
  std::vector<u8> bytes(40, 0);
  bytes[34] = 0x01;  // dx 0x0100
  bytes[37] = 0x40;  // dy 0x0040
  bytes[38] = 0x08;
  bytes[39] = straight;
  return bytes;
}

void start_shot(const ShotRom& r, u16 x, u16 y, u8 straight = 0, bool fenced = false) {
  TestRom rom;
  enemy_rom::TemplateRecord t;
  t.flags = 0xA000;
  t.speed = r.speed;
  t.bytes[2] = r.timer;
  t.bytes[3] = r.interval;
  scene::put_type(rom, shot_type, 0x26A52, 0x26AD8, 0x26ABC, {t});
  for (u32 i = 0; i < 8; i++) {
    rom.put16(0x26B60 + 2 * i, static_cast<u16>(0x0500 + i));
    rom.put16(0x26BE6 + 2 * i, static_cast<u16>(0x0600 + i));
  }
  for (u32 i = 0; i < 256; i++) rom.put8(0x3DAA + i, r.random);
  scene::start(rom, {}, 0x2800, 0x3400);
  wr(body_flags, parent, u16{0x8000});
  wr(body_x, parent, static_cast<u16>(x - 0x100));
  wr(body_y, parent, static_cast<u16>(y - 0x40));
  if (fenced) past_body = scene::fence_past_body(1);
  scene::begin_started(shot_type, shot_words(straight), parent_offset, 0);
}

// The line's eight entries and the shot's one are all that their inits and
// frames write: the pool entry past each body is untouched.
TEST(BossAttachments, NothingIsWrittenPastTheBody) {
  for (const bool line : {true, false}) {
    if (line) start_line({}, 0, true);
    else start_shot({}, 0x2000, 0x1000, 0, true);
    ASSERT_EQ(scene::body(), scene::first_body) << line;
    EXPECT_TRUE(past_body->intact()) << line;
    for (u32 f = 0; f < 40 && !scene::ended(); f++) {
      scene::frame();
      ASSERT_TRUE(past_body->intact()) << line << " frame " << f;
    }
  }
}

TEST(HomingShot, InitPlacesItOnTheParentWithItsDirectionAndTheHomingSpeed) {
  start_shot({}, 0x2000, 0x1000);
  EXPECT_EQ(rd(body_position, entry(0)), u32{0x2000} << 16 | 0x1000);
  EXPECT_EQ(scene::byte_of(0, 27), 0x08);
  EXPECT_EQ(scene::byte_of(0, 26), 0x13);
  EXPECT_EQ(scene::slot_word(46), 0x180);
  start_shot({}, 0x2000, 0x1000, 1);
  EXPECT_EQ(scene::byte_of(0, 26), 0x08);
}

struct AimCase {
  u8 timer;
  u8 interval;
  u32 updates;
  std::vector<u32> aims;
  u8 interval_after;
};
class HomingShotAims : public testing::TestWithParam<AimCase> {};

TEST_P(HomingShotAims, AimsAtShrinkingIntervals) {
  const AimCase& c = GetParam();
  start_shot({.timer = c.timer, .interval = c.interval}, 0x2000, 0x1000);
  wr(objects_frozen, u16{1});  // it stays where it is
  std::vector<u32> aims;
  for (u32 u = 1; u <= c.updates; u++) {
    scene::set_byte(0, 27, 0x30);
    scene::frame();
    if (scene::byte_of(0, 27) != 0x30) aims.push_back(u);
  }
  EXPECT_EQ(aims, c.aims);
  EXPECT_EQ(scene::byte_of(0, 31), c.interval_after);
}

INSTANTIATE_TEST_SUITE_P(Intervals, HomingShotAims,
                         testing::Values(AimCase{3, 16, 100, {4, 21, 36, 49, 60, 69, 76, 81}, 0},
                                         AimCase{0, 2, 20, {1}, 0},
                                         AimCase{0, 3, 270, {1, 5, 7, 263}, 251}));

TEST(HomingShot, AimsAtItsShipAndAStraightShotNeverAims) {
  start_shot({}, 0x2000, 0x1000);
  scene::frame();
  u32 toward = 0;
  on_fiber::run([&] { toward = direction_between_points<version_us>(0x2000, 0x1000, 0x2800, 0x3400).y1 & 0xFF; });
  EXPECT_EQ(scene::byte_of(0, 27), toward);
  start_shot({}, 0x2000, 0x1000, 1);
  scene::frames(20);
  EXPECT_EQ(scene::byte_of(0, 27), 0x08);
  EXPECT_EQ(scene::byte_of(0, 31), 16);
}

// Every update steps the picture 2 bytes down the codes at 0x26B60, from 0 back to 14.
TEST(HomingShot, ItsPictureCyclesThroughTheEightCodes) {
  start_shot({}, 0x2000, 0x1000, 1);
  std::vector<u16> codes;
  for (u32 u = 0; u < 9; u++) {
    scene::frame();
    codes.push_back(scene::code(0));
  }
  EXPECT_EQ(codes, (std::vector<u16>{0x0507, 0x0506, 0x0505, 0x0504, 0x0503, 0x0502, 0x0501, 0x0500, 0x0507}));
}

TEST(HomingShot, LivesUntilItHasBeenInViewAndLeftIt) {
  scene::expect_seen_rule([](u16 x) { start_shot({.speed = 0}, x, 0x1000, 1); }, 0x2000, 0x6000);
  // Out of view the mark byte stays clear; in view it gains bit 1 alone.
  for (const auto& [x, mark] : {std::pair{u16{0x6000}, u8{0}}, std::pair{u16{0x2000}, u8{0x02}}}) {
    start_shot({.speed = 0}, x, 0x1000, 1);
    scene::frame();
    EXPECT_EQ(scene::slot_byte(48), mark) << x;
  }
}

TEST(HomingShot, TwoHittersInOneFrameScoreTenEachWithOneSoundAndNothingDestroysIt) {
  start_shot({}, 0x2000, 0x1000);
  enemy_rom::place_ship(p2_ship, 0x3000, 0x3400);
  scene::hit(hit_bits_p1 | hit_bits_p2, 0x9000);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  EXPECT_EQ(enemy_rom::points(1), 0x10u);
  EXPECT_EQ(scene::sounds(), (std::vector<u16>{0x225D}));
  EXPECT_EQ(scene::byte_of(0, 0) & 0x18, 0);
  EXPECT_EQ(scene::hp(0), 0);
  EXPECT_FALSE(scene::ended());
}

TEST(HomingShot, ABombEndsItAtOnce) {
  start_shot({}, 0x2000, 0x1000);
  scene::frame();
  wr(bomb_flags, u16{0x8001});
  scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(rd(body_flags, entry(0)), 0);
  EXPECT_TRUE(draw_fixture::list_b().empty());
}

// The gap after a burst lasts a random byte / 8 more updates (3 here).
TEST(HomingShot, SparkleShowsEightFramesThenItsGap) {
  start_shot({.speed = 0, .random = 0x1F}, 0x2000, 0x1000, 1);
  scene::frame();  // the burst set up, drawn from the next update
  const u16 gap = scene::slot_word(34);
  EXPECT_EQ(gap, 3);
  const u16 dx = scene::slot_word(36), dy = scene::slot_word(38);
  std::vector<u32> drawn;
  for (u32 u = 2; u <= 11u + gap; u++) {
    scene::frame();
    const std::vector<draw_fixture::Sprite> b = draw_fixture::list_b();
    if (b.size() != 2) continue;
    drawn.push_back(u);
    if (u > 9) continue;
    EXPECT_EQ(b[1], (draw_fixture::Sprite{0x0630, static_cast<u16>(0x0600 + 9 - u), static_cast<u16>(0x2000 + dx - 0x200),
                                          static_cast<u16>(0x1000 + dy - 0x200), 0x0101}))
        << u;
  }
  EXPECT_EQ(drawn, (std::vector<u32>{2, 3, 4, 5, 6, 7, 8, 9, 11u + gap}));
}

// ---- The moving flash -------------------------------------------------------------------

class MovingFlash : public testing::TestWithParam<u16> {};

TEST_P(MovingFlash, WaitsThenDriftsAndEndsOnUpdateNPlus16) {
  const u16 wait = GetParam();
  TestRom rom;
  enemy_rom::put_type(rom, flash_type, 0x230DE, 3, 0x2333E);
  for (u32 n = 0; n < 16; n++) {
    rom.put16(0x231FE + 20 * n, static_cast<u16>(0x0700 + n));
    rom.put16(0x231FE + 20 * n + 2, 0x0202);
  }
  scene::start(rom, {});
  // Its starter's words: speed:direction +46 (0x2000: speed 0x20 along +x),
  // the wait +48, the place +50/+52.
  std::vector<u8> words(38, 0);
  words[30] = 0x20;
  words[32] = static_cast<u8>(wait >> 8);
  words[33] = static_cast<u8>(wait);
  words[34] = 0x20;
  words[36] = 0x10;
  scene::begin_spawned(flash_type, words, 0x01);
  std::vector<u32> drawn;
  u32 u = 0;
  while (!scene::ended() && u < 40) {
    scene::frame();
    u++;
    if (!draw_fixture::list_b().empty()) drawn.push_back(u);
    if (u == wait) { EXPECT_EQ(rd(body_x, entry(0)), 0x2000); }
  }
  EXPECT_EQ(u, wait + 16u);
  ASSERT_EQ(drawn.size(), 15u);
  EXPECT_EQ(drawn.front(), wait + 1u);
  EXPECT_EQ(drawn.back(), wait + 15u);
}

INSTANTIATE_TEST_SUITE_P(Waits, MovingFlash, testing::Values(u16{0}, u16{5}));

}  // namespace bosses2_boss_attachments_test
