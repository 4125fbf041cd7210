// The launched missile 0x1C31C frame by frame on a synthetic template: its
// launch frames at the launcher and the jump after them, the launcher's blast
// ending it silently, a kill during the launch, the aim every sixth frame
// while homing lasts, the turn at a difference of 32, the smoke puffs and the
// flame, and the view test that waits until it has been seen.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies3_homing_missile_test {

using draw_fixture::Sprite;

constexpr u32 slot = 0x100002 + 64 * 12;
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u32 puff = body + body_entry_size;
constexpr u32 launcher = body_pool_a + 3 * body_entry_size;
constexpr u16 launcher_x = 0x2F00, launcher_y = 0x1080;
constexpr u16 dx = 0x0100, dy = 0xFF80;  // the launch offset: the missile at (0x3000, 0x1000)
constexpr u32 launch_sprites = 0x1C3F0;
constexpr u32 trail_offsets = 0x1C4F2;
constexpr Field<u8> steps_left{55};
constexpr Field<u16> homing_left{46};
constexpr Field<u8> turn_divider{28};
constexpr u16 launch_code(u32 k) { return static_cast<u16>(0x0500 + k); }

class HomingMissile : public testing::Test {
 protected:
  // The template (speed 3, turn divider 0, the puffs' frames and delays), the
  // launch sprites, the trail offsets (x 0x40 + 2k, y 0x20 by direction / 2)
  // and player 1's ship straight below the launch point; the missile launched
  // at direction 16.
  void SetUp() override {
    enemy_rom::TemplateRecord puffs{.flags = 0x8000, .attribute = 0x3630, .code = 0x6E83};
    enemy_rom::put_template(
        rom, 0x1C2E4, {{.flags = 0xA000, .attribute = 0x3330, .code = 0x6E49, .health = 30, .speed = 3}, puffs});
    // The puffs' words +16 to +27: frame 0, delay 0; frame 0, delay 2; frame 4, delay 0.
    const u16 words[] = {0, 0, 0, 2, 4, 0};
    for (u32 k = 0; k < 6; k++) rom.put16(0x1C2E4 + 28 + 12 + 2 * k, words[k]);
    for (u32 k = 0; k < 4; k++) rom.put16(launch_sprites + 2 * k, launch_code(k));
    for (u32 k = 0; k < 32; k++) {
      rom.put16(trail_offsets + 4 * k, static_cast<u16>(0x40 + 2 * k));
      rom.put16(trail_offsets + 4 * k + 2, 0x20);
    }
    enemy_rom::start(rom);
    enemy_rom::place_ship(p1_ship, 0x3000, 0x3000);
    wr(body_flags, launcher, u16{0xA000});
    wr(body_x, launcher, launcher_x);
    wr(body_y, launcher, launcher_y);
  }
  static void launch(void (*before_init)() = nullptr) {
    enemy_rom::make_init_slot(slot, body, 0x5555);
    wr(Field<u16>{10}, slot, u16{3 * body_entry_size});
    wr(Field<u8>{15}, slot, u8{16});
    wr(Field<u16>{50}, slot, dx);
    wr(Field<u16>{52}, slot, dy);
    if (before_init != nullptr) before_init();
    enemy_rom::run_init(&enemy_init_1c268<version_us>, slot, body, 1);
  }
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { enemy_update_1c31c<version_us>(slot, body); });
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  }
  // Flying from the point, its launch over.
  static void flying_at(u16 x, u16 y, u8 direction, u8 speed) {
    launch();
    wr(steps_left, slot, u8{0});
    wr(body_x, body, x);
    wr(body_y, body, y);
    wr(body_direction, body, direction);
    wr(body_speed, body, speed);
  }
  static bool ended() { return (rd(task_status, slot) & 0x8000) == 0; }
  TestRom rom;
};

TEST_F(HomingMissile, TheSetUp) {
  launch([] { wr(rank_effective, u8{0xFE}); });
  EXPECT_EQ(rd(body_x, body), 0x3000 + 0x200);
  EXPECT_EQ(rd(body_y, body), 0x1000);
  EXPECT_EQ(rd(body_direction, body), 16);
  EXPECT_EQ(rd(body_speed, body), 1);  // 3 + 0xFE, wrapped
  EXPECT_EQ(rd(homing_left, slot), 224);
  for (u32 offset = 22; offset <= 40; offset += 4) {
    EXPECT_EQ(ram_read16(slot + offset), 0xFBFF) << offset;
    EXPECT_EQ(ram_read16(slot + offset + 2), 0xFC00) << offset;
  }
  for (const u32 offset : {42u, 44u, 48u, 56u}) EXPECT_EQ(ram_read16(slot + offset), 0) << offset;
  EXPECT_EQ(ram_read16(slot + 54), 0x0403);
  EXPECT_EQ(rd(body_position, puff), 0xFBFFFC00u);
}

TEST_F(HomingMissile, LaunchFramesAtTheLauncherThenTheJump) {
  launch();
  std::vector<u16> codes;
  for (int f = 1; f <= 15; f++) {
    // The launcher moves; the missile keeps to it.
    wr(body_x, launcher, static_cast<u16>(launcher_x + 0x10 * f));
    frame();
    const std::vector<Sprite> b = draw_fixture::list_b();
    ASSERT_EQ(b.size(), 1u) << f;  // the launch picture only
    codes.push_back(b[0].code);
    const u16 x = static_cast<u16>(launcher_x + 0x10 * f + dx);
    EXPECT_EQ(b[0], (Sprite{0x2630, b[0].code, static_cast<u16>(x - 0x400), 0x1000 - 0x400, 0x0202})) << f;
    EXPECT_EQ(rd(body_x, body), f < 15 ? x : x + 704) << f;
    EXPECT_EQ(rd(body_y, body), 0x1000) << f;
  }
  std::vector<u16> expected;
  for (int f = 1; f <= 15; f++) expected.push_back(launch_code(f < 5 ? 3 : f < 10 ? 2 : f < 15 ? 1 : 0));
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(rd(steps_left, slot), 0);
  frame();
  const std::vector<Sprite> b = draw_fixture::list_b();
  ASSERT_FALSE(b.empty());
  // Drawn as itself by its direction: 16, turned up by 4 toward the ship left of it.
  EXPECT_EQ(rd(body_direction, body), 20);
  EXPECT_EQ(b.back().code, 0x6E49 + 20 / 2);
  EXPECT_EQ(rd(homing_left, slot), 223);
}

TEST_F(HomingMissile, TheLaunchersBlastEndsItSilently) {
  launch();
  frame();
  frame();
  sound_requests::clear();
  wr(body_flags, launcher, static_cast<u16>(rd(body_flags, launcher) | body_script_running));
  frame();
  EXPECT_TRUE(ended());
  EXPECT_EQ(rd(body_flags, body), 0);
  EXPECT_EQ(sound_requests::code(2), 0);
  EXPECT_TRUE(draw_fixture::list_b().empty());
}

TEST_F(HomingMissile, ItsColourAndFlash) {
  flying_at(0x3000, 0x1800, 16, 0);
  wr(body_attributes_high, body, u8{0x00});
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), 0x33);
  enemy_rom::hit_by_p1(body, 20);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), 0x33 ^ 0x2C);
}

TEST_F(HomingMissile, AKillDuringTheLaunchPays150) {
  launch();
  frame();
  sound_requests::clear();
  enemy_rom::hit_by_p1(body, 0xFFFF);
  frame();
  EXPECT_EQ(enemy_rom::points(0), 0x160u);  // the hit and the kill
  EXPECT_EQ(sound_requests::code(2), 0x6233);
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
}

TEST_F(HomingMissile, AimsEverySixthFrameWhileHomingLasts) {
  flying_at(0x3000, 0x1000, 16, 0);
  std::vector<int> aims;
  for (int f = 1; f <= 240; f++) {
    frame();
    if (rd(turn_divider, body) == 5) aims.push_back(f);  // reloaded by an aim
  }
  std::vector<int> expected;
  for (int f = 1; f <= 224; f += 6) expected.push_back(f);
  EXPECT_EQ(aims, expected);
  EXPECT_EQ(rd(homing_left, slot), 0);
}

struct AimCase {
  u16 ship_x;
  u16 ship_y;
  u16 ship_flags;
  u8 direction;  // after one aim, from 16
};
class MissileAim : public HomingMissile, public testing::WithParamInterface<AimCase> {};

TEST_P(MissileAim, OneAim) {
  const AimCase& c = GetParam();
  flying_at(0x3000, 0x2000, 16, 0);
  enemy_rom::place_ship(p1_ship, c.ship_x, c.ship_y, c.ship_flags);
  frame();
  EXPECT_EQ(rd(body_direction, body), c.direction);
}

INSTANTIATE_TEST_SUITE_P(Table, MissileAim,
                         testing::Values(AimCase{0x3000, 0x1000, 0x8000, 14},   // straight behind: down by 2
                                         AimCase{0x2000, 0x2000, 0x8000, 20},   // at 32: up by 4
                                         AimCase{0x3000, 0x3000, 0x8000, 16},   // ahead already
                                         AimCase{0x3000, 0x1000, 0x0000, 16})); // no ship to target

TEST_F(HomingMissile, ThePuffCycleAndTheFlame) {
  flying_at(0x3000, 0x1000, 16, 0);  // standing: the trail point is its place plus the offset
  wr(homing_left, slot, u16{0});
  const u16 tx = 0x3000 + 0x40 + 2 * 8, ty = 0x1000 + 0x20;  // direction 16: offset row 8
  std::vector<std::vector<u16>> codes;
  std::vector<u16> flames;
  std::vector<Sprite> frame2;
  for (int f = 1; f <= 4; f++) {
    frame();
    const std::vector<Sprite> b = draw_fixture::list_b();
    std::vector<u16> c;
    for (size_t k = 0; k < 3 && k < b.size(); k++) c.push_back(b[k].code);
    codes.push_back(c);
    flames.push_back(b.size() == 5 ? b[3].code : 0);
    if (f == 2) frame2 = b;
    ASSERT_EQ(b.back().code, 0x6E49 + 8);
  }
  // Puff 0 steps every frame; puff 1 after its delay of 2; puff 2 from 4 to 5, then to 0 and a new place.
  EXPECT_EQ(codes, (std::vector<std::vector<u16>>{{0x6E84, 0x6E83, 0x6E88},
                                                   {0x6E85, 0x6E83, 0x6E83},
                                                   {0x6E86, 0x6E84, 0x6E84},
                                                   {0x6E87, 0x6E85, 0x6E85}}));
  // The flame on three frames in four, at the trail point less 8 pixels.
  EXPECT_EQ(flames, (std::vector<u16>{0x6E81, 0x6E82, 0, 0x6E80}));
  ASSERT_EQ(frame2.size(), 5u);
  EXPECT_EQ(frame2[3], (Sprite{0x3C30, 0x6E82, static_cast<u16>(tx - 0x200), static_cast<u16>(ty - 0x200), 0x0101}));
  // Puff 2 started again at the last frame's trail point; the others still nowhere.
  EXPECT_EQ(frame2[2].x, tx);
  EXPECT_EQ(frame2[2].y, ty);
  EXPECT_EQ(frame2[0].x, 0xFBFF);
}

TEST_F(HomingMissile, OutOfViewItEndsOnlyOnceSeen) {
  flying_at(0x6000, 0x1000, 32, 0);  // out of view, standing
  for (int f = 0; f < 5; f++) frame();
  EXPECT_FALSE(ended());
  wr(body_x, body, u16{0x3000});
  frame();
  EXPECT_NE(ram_read8(slot + 56) & 0x02, 0);
  wr(body_x, body, u16{0x6000});
  frame();
  EXPECT_TRUE(ended());
}

}  // namespace enemies3_homing_missile_test
