// The turning shooter 0x1CF9E through the object runner: its own heading once
// the script holds it, the turns every interval + 1 frames for a limited
// time, the aimed shot from its sector's offset and its skip outside the fire
// zone, the rank on its interval, the kill, and its pictures by the folded
// direction with the second and the map sprite.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"

namespace enemies4_turning_shooter_test {

namespace scene = object_scene;

constexpr u8 type = 0x41;
constexpr Field<u8> countdown{30};
constexpr Field<u8> interval{31};

u32 muzzle(u32 sector) { return (0x0100 + sector) << 16 | (0x0010 + sector); }
u16 tail_dx(u32 i) { return static_cast<u16>(0x40 * i); }
u16 tail_dy(u32 i) { return static_cast<u16>(-0x20 * static_cast<int>(i)); }

class TurningShooter : public testing::Test {
 protected:
  void SetUp() override { start({0x08, 0x00}, 200, 200); }
  void start(const std::vector<u8>& script, u8 fire_countdown, u8 fire_interval, u8 rank = 0) {
    TestRom rom;
    scene::put_type(rom, type, 0x1CF3E, 0x1CF9E, 0x1CF66,
                    {{.flags = 0xA001, .attribute = 0x3000, .health = 100, .bytes = {0, 0, fire_countdown, fire_interval}},
                     {.flags = 0x8000, .attribute = 0x3000, .bytes = {0, 0, 0, 2}}});
    for (u32 i = 0; i < 16; i++) {
      rom.put32(0x1D138 + 4 * i, muzzle(i));
      rom.put16(0x1D1AE + 4 * i, tail_dx(i));
      rom.put16(0x1D1AE + 4 * i + 2, tail_dy(i));
    }
    for (u32 k = 0; k < 9; k++) {
      rom.put16(0x1D178 + 2 * k, static_cast<u16>(0x0100 + k));
      rom.put16(0x1D18A + 2 * k, static_cast<u16>(0x0300 + k));
      rom.put16(0x1D19C + 2 * k, static_cast<u16>(0x0200 + k));
    }
    scene::start(rom, {.script = script});
    wr(rank_effective, rank);
    scene::begin(type);
  }
  static u32 tail() { return scene::entry(1); }
  static u16 phase() { return ram_read16(scene::slot() + 48); }
  // Phase 1 at once, standing (speed 0), the turning time as given.
  static void own_heading(u8 direction, u16 turning) {
    ram_write16(scene::slot() + 48, 0x00FF);
    ram_write16(scene::slot() + 36, turning);
    wr(body_speed, scene::body(), u8{0});
    wr(body_direction, scene::body(), direction);
  }
};

TEST_F(TurningShooter, TheInit) {
  EXPECT_EQ(ram_read16(scene::slot() + 36), 0x0658);
  EXPECT_EQ(phase(), 0);
}

TEST_F(TurningShooter, TheRankShortensTheIntervalAndWraps) {
  start({0x08, 0x00}, 9, 3, 5);
  EXPECT_EQ(rd(interval, scene::body()), 0xFE);
}

TEST_F(TurningShooter, OwnHeadingOnceTheScriptHolds) {
  start({0x08, 0x03, 0x50, 0x00}, 200, 200);
  std::vector<u16> phases;
  for (int f = 0; f < 5; f++) {
    scene::frame();
    phases.push_back(phase());
  }
  EXPECT_EQ(phases, (std::vector<u16>{0, 0, 0, 0xFF, 0xFF}));
}

TEST_F(TurningShooter, TurnsEveryIntervalPlusOneFramesWhileTimeIsLeft) {
  own_heading(0, 7);  // the ship lies in direction 16
  std::vector<u8> directions;
  for (int f = 0; f < 12; f++) {
    scene::frame();
    directions.push_back(rd(body_direction, scene::body()));
  }
  EXPECT_EQ(directions, (std::vector<u8>{1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(ram_read16(scene::slot() + 36), 0);
}

TEST_F(TurningShooter, ADueShotOutsideTheZoneIsSkippedAndTheCountdownRestarts) {
  start({0x08, 0x00}, 0, 4);
  wr(body_x, scene::body(), u16{0x1000});
  scene::frame();
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_EQ(rd(countdown, scene::body()), 4);
  wr(body_x, scene::body(), u16{0x3000});
  scene::frames(4);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  scene::frame();
  ASSERT_EQ(enemy_rom::bullets().size(), 1u);
  const enemy_rom::Bullet b = enemy_rom::bullets()[0];
  EXPECT_EQ(b.kind, 0);
  EXPECT_EQ(b.direction, 16);
  // From the sector of its own direction 8: the third offset long.
  EXPECT_EQ(b.position, rd(body_position, scene::body()) + muzzle(2));
}

TEST_F(TurningShooter, ItsColourAndFlash) {
  wr(body_attributes_high, scene::body(), u8{0x00});
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x30);
  scene::hit(0x10, 1);
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x30 ^ 0x2F);
}

TEST_F(TurningShooter, TheKill) {
  scene::hit(0x10, 101);
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x10u + 0x130u);
  EXPECT_TRUE(scene::sounded(0x6233));
  EXPECT_TRUE(scene::blasting());
  EXPECT_EQ(rd(body_flags, tail()), 0);  // destroy_object freed it
  EXPECT_EQ(rd(body_attributes, scene::body()), 0x1F00);  // blast mode 0 keeps the attribute word, flashed
  EXPECT_TRUE(draw_fixture::list_b().empty());
}

struct PictureCase {
  u8 direction;
  u32 k;  // the folded picture's index
  bool mirrored;
  u32 unfolded;  // the tail's offset record
};

class ShooterPictures : public TurningShooter, public testing::WithParamInterface<PictureCase> {};

TEST_P(ShooterPictures, ByTheFoldedDirection) {
  const PictureCase& c = GetParam();
  own_heading(c.direction, 0);
  scene::frame();  // frame_count 0: even
  const u32 head = scene::body();
  EXPECT_EQ(rd(body_sprite_code, head), 0x0100 + c.k);
  EXPECT_EQ(rd(body_sprite_code, tail()), 0x0200 + c.k);
  EXPECT_EQ((rd(body_attributes_low, head) & 0x04) != 0, c.mirrored);
  EXPECT_EQ((rd(body_attributes_low, tail()) & 0x04) != 0, c.mirrored);
  EXPECT_EQ((rd(body_attributes_low, tail()) & 0x08) != 0, 4 * c.k > 16);
  EXPECT_EQ(rd(body_x, tail()), static_cast<u16>(rd(body_x, head) + tail_dx(c.unfolded)));
  EXPECT_EQ(rd(body_y, tail()), static_cast<u16>(rd(body_y, head) + tail_dy(c.unfolded)));
  EXPECT_EQ(draw_fixture::list_b().size(), 2u);
  EXPECT_TRUE(draw_fixture::list_a().empty());
  scene::frame();  // odd: the map sprite instead of the tail
  EXPECT_EQ(draw_fixture::list_b().size(), 1u);
  ASSERT_EQ(draw_fixture::list_a().size(), 1u);
  EXPECT_EQ(draw_fixture::list_a()[0].code, 0x0300 + c.k);
  EXPECT_EQ(draw_fixture::list_a()[0].attribute, c.mirrored ? 0x3F24 : 0x3F20);
  EXPECT_EQ(draw_fixture::list_a()[0].size, 0x0101);
}

INSTANTIATE_TEST_SUITE_P(Directions, ShooterPictures,
                         testing::Values(PictureCase{0, 0, false, 0}, PictureCase{1, 0, false, 0},
                                         PictureCase{62, 0, false, 0}, PictureCase{63, 0, false, 0},
                                         PictureCase{2, 1, false, 1}, PictureCase{30, 8, false, 8},
                                         // The tail's second flip from above 16: pictures 4 and 5.
                                         PictureCase{16, 4, false, 4}, PictureCase{18, 5, false, 5},
                                         PictureCase{33, 8, false, 8}, PictureCase{34, 7, true, 9},
                                         PictureCase{61, 1, true, 15}));

}  // namespace enemies4_turning_shooter_test
