// The large four-gun enemy 0x1BC62 frame by frame on set fields: a burst's
// volleys fanned out by the shot index, up and down; the pauses of 6 and 17
// frames; a hit on the rear hull taken from the front hull's health; the view
// test 40 pixels along y; the kill; the end once both hulls' blasts are over.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies3_large_enemy_1bc62_test {

using enemy_rom::Bullet;
using enemy_rom::Spawned;

constexpr u32 slot = 0x100002 + 64 * 5;  // below the spawns' first slot
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u32 rear = body + body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1800;
constexpr u32 script = 0x047000;
constexpr u32 guns = 0x1BE7C;
constexpr u16 gun_directions[4] = {10, 20, 40, 50};
constexpr u32 gun_offset(u32 k) { return (k + 1) << 24; }

class LargeEnemy : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 k = 0; k < 4; k++) {
      rom.put32(guns + 6 * k, gun_offset(k));
      rom.put16(guns + 6 * k + 4, directions[k]);
    }
    for (u32 k = 0; k < 3; k++) rom.put16(0x1BE16 + 2 * k, static_cast<u16>(0x0500 + k));
    enemy_rom::put_bytes(rom, script, {0x10, 0x00});  // direction 16 for ever, at speed 0
    enemy_rom::start(rom);
    enemy_rom::place_ship(p1_ship, start_x, 0x3000);
    enemy_rom::make_object(slot, body, 3, 0x20);
    for (const u32 e : {body, rear}) {
      wr(body_flags, e, u16{0xA080});
      wr(body_attributes, e, u16{0x2900});
    }
    wr(body_position, body, u32{start_x} << 16 | start_y);
    wr(body_health, body, u16{100});
    wr(body_health, rear, u16{0x7FFF});
    wr(fire_timer, body, u8{100});
    ram_write16(slot + 40, 6);
    ram_write16(slot + 48, 2);
    wr(object_motion_script, slot, script);
    wr(object_motion_flags, slot, u8{1});
    sound_requests::clear();
  }
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([&] { enemy_update_1bc62<version_us>(slot, body); });
  }
  static bool ended() { return (rd(task_status, slot) & task_in_use) == 0; }
  static void tick_every_frame() {
    wr(fire_timer, body, u8{0});
    wr(fire_interval, body, u8{0});
  }
  TestRom rom;
  u16 directions[4] = {gun_directions[0], gun_directions[1], gun_directions[2], gun_directions[3]};
};

// Guns at directions 31 and 32: 31 is below 32 and fans up, 32 fans down.
class GunsAt32 : public LargeEnemy {
 protected:
  void SetUp() override {
    directions[1] = 31;
    directions[2] = 32;
    LargeEnemy::SetUp();
  }
};

TEST_F(GunsAt32, TheFirstShotTurnsUpBelow32AndDownFrom32) {
  tick_every_frame();
  frame();
  EXPECT_EQ(enemy_rom::bullet_directions(), (std::vector<u8>{11, 32, 31, 49}));
}

TEST_F(LargeEnemy, AVolleyFansOutByTheShotIndexUpBelow32AndDownFrom32) {
  tick_every_frame();
  std::vector<std::vector<u8>> volleys;
  for (int f = 1; f <= 6; f++) {
    enemy_rom::clear_bullets();
    frame();
    volleys.push_back(enemy_rom::bullet_directions());
  }
  EXPECT_EQ(volleys, (std::vector<std::vector<u8>>{{11, 21, 39, 49},
                                                   {12, 22, 38, 48},
                                                   {},  // index 3 is silent
                                                   {14, 24, 36, 46},
                                                   {15, 25, 35, 45},
                                                   {}}));  // index 6 ends the burst
  enemy_rom::clear_bullets();
  frame();
  frame();
  EXPECT_TRUE(enemy_rom::bullets().empty());  // the pause
  EXPECT_EQ(ram_read16(slot + 40), 8);
}

TEST_F(LargeEnemy, BulletsOfPattern3FromEachGunsPoint) {
  tick_every_frame();
  frame();
  std::vector<Bullet> want;
  for (u32 k = 0; k < 4; k++) {
    want.push_back({3, static_cast<u8>(gun_directions[k] < 32 ? gun_directions[k] + 1 : gun_directions[k] - 1),
                    (u32{start_x} << 16 | start_y) + gun_offset(k)});
  }
  EXPECT_EQ(enemy_rom::bullets(), want);
}

TEST_F(LargeEnemy, PausesOf6And17FramesInTurn) {
  tick_every_frame();
  ram_write16(slot + 40, 2);
  std::vector<int> ticks;
  for (int f = 1; f <= 28; f++) {
    const bool due = rd(fire_timer, body) == 0;
    frame();
    if (due) ticks.push_back(f);
  }
  EXPECT_EQ(ticks, (std::vector<int>{1, 2, 8, 9, 10, 11, 28}));
  EXPECT_EQ(ram_read16(slot + 40), 6);
  EXPECT_EQ(ram_read16(slot + 48), 2);
}

TEST_F(LargeEnemy, OutsideTheFireZoneNoTickIsCounted) {
  tick_every_frame();
  wr(body_x, body, u16{0x1000});
  frame();
  frame();
  EXPECT_EQ(ram_read16(slot + 32), 0);
  EXPECT_EQ(rd(fire_timer, body), 0);
  wr(body_x, body, start_x);
  frame();
  EXPECT_EQ(ram_read16(slot + 32), 1);
  EXPECT_EQ(enemy_rom::bullets().size(), 4u);
}

TEST_F(LargeEnemy, DamageOnTheRearHullReachesTheFront) {
  enemy_rom::hit_by_p1(rear, 0x7FFF - 30);
  frame();
  EXPECT_EQ(rd(body_health, body), 70);
  EXPECT_EQ(rd(body_health, rear), 0x7FFF);
  EXPECT_EQ(rd(body_attributes_high, body), 0x29 ^ 0x36);
  EXPECT_EQ(rd(body_attributes_high, rear), 0x29 ^ 0x36);
  EXPECT_EQ(rd(body_flags_high, rear) & 0x18, 0);
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), 0x29);
  EXPECT_EQ(rd(body_attributes_high, rear), 0x29);
  // The rear hull placed 80 pixels along y and drawn last: exhausts, front, rear.
  const std::vector<draw_fixture::Sprite> drawn = draw_fixture::list_b();
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[3].y, start_y - 0x1400);
  EXPECT_EQ(drawn[2].y, start_y);
  EXPECT_EQ(drawn[0].code, 0x0501);
}

TEST_F(LargeEnemy, TheKillFromEitherHull) {
  for (const bool by_rear : {false, true}) {
    SetUp();
    if (by_rear) {
      enemy_rom::hit_by_p1(rear, 0x8000);
    } else {
      enemy_rom::hit_by_p1(rear, 0x7FFF - 101);
    }
    const u16 random = rd(random_state);
    frame();
    EXPECT_EQ(enemy_rom::points(0), 0x1410u) << by_rear;
    EXPECT_EQ(rd(body_x, body), start_x - 0x400) << by_rear;
    EXPECT_EQ(sound_requests::code(2), 0xA25C) << by_rear;
    for (const u32 e : {body, rear}) {
      EXPECT_NE(rd(body_flags, e) & body_script_running, 0) << by_rear;
      EXPECT_EQ(rd(body_attributes_high, e), 0x29) << by_rear;
    }
    EXPECT_EQ(enemy_rom::kinds_in_use(debris_pool.address, debris_pool.count, debris_pool.size).size(), 10u);
    // A burst on the front hull and one on the rear, in their normal colour.
    EXPECT_EQ(object_scene::debris(), object_scene::debris_made_by(
                                          [&] {
                                            spawn_debris_burst<version_us>(body);
                                            spawn_debris_burst<version_us>(rear);
                                          },
                                          random))
        << by_rear;
    EXPECT_EQ(enemy_rom::spawned(), (std::vector<Spawned>{{0x18000908, body, 0x0609, 0, 0xFFFFFD00, 0, 0, 0},
                                                          {0x18000905, body, 0x0A03, 0, 0xFFFFEF00, 0, 0, 0}}));
  }
}

// The tall view (y from 0xD200 up to 0x6A00) seen 40 pixels up: y from 0xDC00 up to 0x7400.
TEST_F(LargeEnemy, TheViewTestIs40PixelsFurtherAlongY) {
  wr(body_y, body, u16{0x7300});  // out of the tall view itself, in it 40 pixels up
  frame();
  EXPECT_FALSE(ended());
  EXPECT_EQ(rd(body_y, body), 0x7300);
  wr(body_y, body, u16{0xDB00});  // in the tall view itself, out of it 40 pixels up
  frame();
  EXPECT_TRUE(ended());
  for (const auto& [y, out] : {std::pair<u16, bool>{0x73FF, false}, {0x7400, true}, {0xDC00, false}, {0xDBFF, true}}) {
    SetUp();
    wr(body_y, body, y);
    frame();
    EXPECT_EQ(ended(), out) << y;
  }
}

TEST_F(LargeEnemy, TheBlastEndsOnceBothAttributeWordsAreZero) {
  for (const u32 e : {body, rear}) {
    wr(body_flags, e, u16{0x8180});
    wr(body_script_pointer, e, enemy_rom::blast_script);
    wr(body_script_timer, e, u16{3});
  }
  wr(body_attributes, body, u16{0});
  frame();
  EXPECT_FALSE(ended());
  EXPECT_EQ(rd(body_script_timer, rear), 2);
  wr(body_attributes, rear, u16{0});
  frame();
  EXPECT_TRUE(ended());
}

}  // namespace enemies3_large_enemy_1bc62_test
