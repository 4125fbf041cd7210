// The launched craft 0x1C91E frame by frame on a synthetic template: its
// start at the launcher, the speed falling to 5 and rising again, the
// steering routine by loop, speed and phase, the preferred player by launch
// direction, the second loop's hold and kill bullets, frozen objects, and the
// turn steps of both launched types.
#include <gtest/gtest.h>

#include <string>
#include <utility>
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

namespace enemies3_launched_craft_test {

using Routine = void (*)(u32, u32);

constexpr u32 slot = 0x100002 + 64 * 12;
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u32 launcher = body_pool_a + 3 * body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1000;
constexpr u32 sprites = 0x1CA6C;
constexpr Field<u16> hold{28};
constexpr Field<u8> speeding{34};
constexpr Field<u16> steer_divider{32};
constexpr u16 sprite_code(u32 s) { return static_cast<u16>(0x0100 + 8 * s); }

class LaunchedCraft : public testing::Test {
 protected:
  // The template (template speed 40), the sprite table, the launcher at
  // (start_x - 0x100, start_y + 0x80) and player 1's ship straight below.
  void SetUp() override {
    enemy_rom::put_template(rom, 0x1C902,
                            {{.flags = 0xA000, .attribute = 0x2230, .code = 0x0100, .health = 50, .speed = 40}});
    for (u32 s = 0; s < 32; s++) rom.put16(sprites + 2 * s, sprite_code(s));
    enemy_rom::start(rom);
    enemy_rom::place_ship(p1_ship, start_x, 0x3000);
    wr(body_x, launcher, u16{start_x - 0x100});
    wr(body_y, launcher, u16{start_y + 0x80});
  }
  // The launcher's start: the slot readied, the fields the launcher writes,
  // then the init entry.
  static void launch(Routine init, u8 direction) {
    enemy_rom::make_init_slot(slot, body, 0xAAAA);
    wr(Field<u16>{10}, slot, u16{3 * body_entry_size});
    wr(Field<u8>{15}, slot, direction);
    wr(Field<u16>{50}, slot, u16{0x100});
    wr(Field<u16>{52}, slot, u16{0xFF80});
    wr(object_target, slot, u8{0});
    enemy_rom::run_init(init, slot, body, 0);
  }
  // A craft as its init leaves it, standing at direction 0.
  static void make(u8 speed, bool speeding_up) {
    enemy_rom::make_object(slot, body, 0, 0x30);
    wr(body_flags, body, u16{0xA000});
    wr(body_attributes, body, u16{0x2230});
    wr(body_x, body, start_x);
    wr(body_y, body, start_y);
    wr(body_health, body, u16{50});
    wr(body_speed, body, speed);
    wr(body_direction, body, u8{0});
    wr(speeding, slot, u8{speeding_up ? u8{1} : u8{0}});
  }
  static void frame(u16 n) {
    wr(frame_count, n);
    draw_fixture::new_frame();
    on_fiber::run([] { enemy_update_1c91e<version_us>(slot, body); });
  }
  static bool ended() { return (rd(task_status, slot) & 0x8000) == 0; }
  TestRom rom;
};

TEST_F(LaunchedCraft, StartsAtTheLauncherWithItsFields) {
  launch(&object_init_1c860<version_us>, 20);
  EXPECT_EQ(rd(body_x, body), start_x);
  EXPECT_EQ(rd(body_y, body), start_y);
  EXPECT_EQ(rd(body_direction, body), 20);
  EXPECT_EQ(rd(body_speed, body), 56);
  for (u32 offset = 22; offset <= 46; offset += 2) EXPECT_EQ(ram_read16(slot + offset), 0) << offset;
  EXPECT_EQ(ram_read16(slot + 48), 0xFF00);  // launched below 32: player 2 first
  EXPECT_EQ(rd(hold, body), 0);               // the template's in the first loop
  // The second loop's hold, and the registers handed back.
  wr(loop, u16{1});
  enemy_rom::make_init_slot(slot, body, 0);
  wr(Field<u16>{10}, slot, u16{3 * body_entry_size});
  wr(Field<u16>{52}, slot, u16{0xFF80});
  wr(body_health, body, u16{0x0020});
  LaunchInit out{1, 1};
  on_fiber::run([&] { out = enemy_init_1c91e_common(slot, body); });
  EXPECT_EQ(out.d0, 0u);
  EXPECT_EQ(out.d1, 0xFFFFFF80u);
  EXPECT_EQ(rd(hold, body), 30);
  EXPECT_EQ(rd(body_health, body), 0x0020);  // the template's, in the second loop too
}

struct SpeedCase {
  const char* name;
  Routine init;
  u8 launch_speed;
  int turn_frame;  // the frame whose speed reaches 5 and turns upward
};
class LaunchSpeed : public LaunchedCraft, public testing::WithParamInterface<SpeedCase> {};

TEST_P(LaunchSpeed, SlowsByOneToFiveThenRisesByOneAndAHalf) {
  launch(GetParam().init, 40);
  ASSERT_EQ(rd(body_speed, body), GetParam().launch_speed);
  int turned = 0;
  for (int f = 1; f <= GetParam().turn_frame + 10; f++) {
    wr(body_x, body, start_x);  // kept in view
    wr(body_y, body, start_y);
    frame(static_cast<u16>(f));
    if (turned == 0 && rd(speeding, slot) != 0) {
      turned = f;
      EXPECT_EQ(rd(body_speed, body), (f & 1) != 0 ? 6 : 7);
    }
  }
  EXPECT_EQ(turned, GetParam().turn_frame);
  const int at_turn = (turned & 1) != 0 ? 6 : 7;
  EXPECT_EQ(rd(body_speed, body), at_turn + 15);  // ten frames more, 1 and 2 in turn
}

INSTANTIATE_TEST_SUITE_P(Inits, LaunchSpeed,
                         testing::Values(SpeedCase{"i1c860", &object_init_1c860<version_us>, 56, 51},
                                         SpeedCase{"i1c876", &object_init_1c876<version_us>, 61, 56},
                                         SpeedCase{"i1c88c", &object_init_1c88c<version_us>, 40, 35}),
                         [](const testing::TestParamInfo<SpeedCase>& i) { return std::string(i.param.name); });

struct SteerCase {
  u16 loop_word;
  u8 speed;
  bool speeding_up;
  bool ship;
  u8 direction;  // after the first frame, from 0 with the ship at 16
};
class Steering : public LaunchedCraft, public testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, TheRoutineByLoopSpeedAndPhase) {
  const SteerCase& c = GetParam();
  wr(loop, c.loop_word);
  if (!c.ship) enemy_rom::place_ship(p1_ship, start_x, 0x3000, 0);
  make(c.speed, c.speeding_up);
  frame(1);
  EXPECT_EQ(rd(body_direction, body), c.direction);
  EXPECT_EQ(rd(steer_divider, slot), 2);
}

// turn_part_1c91e steps 2 toward a point 16 pixels right of the ship,
// aim_part_1c91e 1 toward the ship.
INSTANTIATE_TEST_SUITE_P(Table, Steering,
                         testing::Values(SteerCase{0, 15, false, true, 2}, SteerCase{0, 16, false, true, 1},
                                         SteerCase{0, 31, false, true, 1}, SteerCase{0, 32, false, true, 1},
                                         SteerCase{0, 15, true, true, 2}, SteerCase{0, 16, true, true, 1},
                                         SteerCase{0, 31, true, true, 1}, SteerCase{0, 32, true, true, 0},
                                         SteerCase{1, 15, false, true, 2}, SteerCase{1, 16, false, true, 2},
                                         SteerCase{1, 31, true, true, 2}, SteerCase{1, 32, true, true, 2},
                                         SteerCase{0, 15, false, false, 0}, SteerCase{0, 16, false, false, 0}));

// Heading straight down at the ship below, the turn step goes for the point
// 16 pixels right of it: 2 toward the smaller directions, but from 0x4000
// away that point still lies at direction 16 (the rounding's edge; from
// 0x3FFE it is past it).
TEST_F(LaunchedCraft, TheTurnStepAimsRightOfTheShip) {
  for (const auto& [distance, direction] : {std::pair<u16, u8>{0x2000, 14}, {0x3FFE, 14}, {0x4000, 16}}) {
    SetUp();
    make(15, false);
    enemy_rom::place_ship(p1_ship, start_x, static_cast<u16>(start_y + distance));
    wr(body_direction, body, u8{16});
    frame(1);
    EXPECT_EQ(rd(body_direction, body), direction) << distance;
  }
}

TEST_F(LaunchedCraft, SteersEveryThirdFrame) {
  make(20, false);
  wr(objects_frozen, u16{0});
  std::vector<int> turns;
  for (int f = 1; f <= 9; f++) {
    const u8 before = rd(body_direction, body);
    wr(body_x, body, start_x);
    wr(body_y, body, start_y);
    frame(static_cast<u16>(f));
    if (rd(body_direction, body) != before) turns.push_back(f);
  }
  EXPECT_EQ(turns, (std::vector<int>{1, 4, 7}));
}

struct PreferCase {
  u8 direction;
  bool p2_in_play;
  u8 target;
};
class Preference : public LaunchedCraft, public testing::WithParamInterface<PreferCase> {};

TEST_P(Preference, ALaunchBelow32PrefersPlayer2) {
  enemy_rom::place_ship(p2_ship, start_x + 0x1000, start_y, GetParam().p2_in_play ? 0x8000 : 0);
  launch(&object_init_1c88c<version_us>, GetParam().direction);
  frame(1);
  EXPECT_EQ(rd(object_target, slot), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(Table, Preference,
                         testing::Values(PreferCase{31, true, 1}, PreferCase{0, true, 1}, PreferCase{32, true, 0},
                                         PreferCase{63, true, 0}, PreferCase{31, false, 0}));

TEST_F(LaunchedCraft, TheSecondLoopsHoldKeepsHitsForItsEnd) {
  wr(loop, u16{1});
  launch(&object_init_1c88c<version_us>, 40);
  wr(objects_frozen, u16{1});  // kept in place; the hold counts all the same
  for (u16 f = 1; f <= 30; f++) {
    if (f == 10) enemy_rom::hit_by_p1(body, 0xFFFF);
    frame(f);
    ASSERT_FALSE(ended()) << f;
    EXPECT_EQ(rd(body_health, body), 86) << f;
    EXPECT_EQ(rd(body_attributes_high, body), 0x22) << f;
  }
  EXPECT_EQ(rd(hold, body), 0);
  EXPECT_NE(rd(body_flags, body) & body_hit_by_p1, 0);  // still waiting
  frame(31);
  EXPECT_EQ(rd(body_flags, body) & body_hit_by_p1, 0);
  EXPECT_EQ(rd(body_attributes_high, body), 0x22 ^ 0x3D);
  EXPECT_FALSE((rd(body_flags, body) & body_script_running) != 0);
  EXPECT_EQ(enemy_rom::points(0), 0u);  // no award_hit
}

class KillBullets : public LaunchedCraft, public testing::WithParamInterface<u16> {};

TEST_P(KillBullets, ThreeAtTheShipInTheSecondLoopOnly) {
  wr(loop, GetParam());
  make(20, false);
  const u32 position = rd(body_position, body);
  sound_requests::clear();
  enemy_rom::hit_by_p1(body, 0xFFFF);
  frame(1);
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
  EXPECT_EQ(sound_requests::code(2), 0x6233);
  // The blast's first step may add the second loop's extra bullet, and pays
  // for it; the kill itself pays nothing.
  if (GetParam() == 0) {
    EXPECT_EQ(enemy_rom::points(0), 0u);
  }
  std::vector<enemy_rom::Bullet> kill_bullets;
  for (const enemy_rom::Bullet& b : enemy_rom::bullets()) {
    if (b.kind == 20) kill_bullets.push_back(b);
  }
  const std::vector<enemy_rom::Bullet> expected =
      GetParam() == 0 ? std::vector<enemy_rom::Bullet>{}
                      : std::vector<enemy_rom::Bullet>{{20, 16, position}, {20, 25, position}, {20, 7, position}};
  EXPECT_EQ(kill_bullets, expected);
}

INSTANTIATE_TEST_SUITE_P(Loops, KillBullets, testing::Values(u16{0}, u16{1}));

TEST_F(LaunchedCraft, FrozenItIsOnlyHitTestedAnimatedAndDrawn) {
  make(20, false);
  wr(body_direction, body, u8{8});  // sector (8 + 1) / 2 = 4: the x flip
  wr(hold, body, u16{3});
  wr(objects_frozen, u16{1});
  std::vector<u16> codes;
  for (u16 f = 1; f <= 5; f++) {
    frame(f);
    codes.push_back(rd(body_sprite_code, body));
    EXPECT_EQ(draw_fixture::list_b().size(), 1u) << f;
  }
  EXPECT_EQ(codes, (std::vector<u16>{sprite_code(4), sprite_code(4), sprite_code(4) + 4, sprite_code(4) + 4,
                                     sprite_code(4)}));
  EXPECT_EQ(rd(body_attributes_low, body) & 0x08, 0x08);
  EXPECT_EQ(rd(body_speed, body), 20);
  EXPECT_EQ(rd(body_direction, body), 8);
  EXPECT_EQ(rd(body_position, body), u32{start_x} << 16 | start_y);
  EXPECT_EQ(rd(steer_divider, slot), 0);
  EXPECT_EQ(rd(hold, body), 0);
  enemy_rom::hit_by_p1(body, 10);
  frame(6);
  EXPECT_EQ(rd(body_attributes_high, body), 0x22 ^ 0x3D);
}

TEST_F(LaunchedCraft, ThePictureAndTheXFlipBySector) {
  // Sector (direction + 1) / 2 of 32: the flip for sectors 1 to 15.
  const struct {
    u8 direction, sector;
    bool flipped;
  } cases[] = {{0, 0, false}, {1, 1, true}, {30, 15, true}, {31, 16, false}, {62, 31, false}, {63, 0, false}};
  for (const auto& c : cases) {
    make(20, false);
    wr(body_direction, body, c.direction);
    wr(Field<u8>{22}, slot, u8{0});  // the picture's divider due, its phase the first
    wr(Field<u8>{23}, slot, u8{0});
    wr(objects_frozen, u16{1});
    frame(1);
    EXPECT_EQ(rd(body_sprite_code, body), sprite_code(c.sector)) << int{c.direction};
    EXPECT_EQ((rd(body_attributes_low, body) & 0x08) != 0, c.flipped) << int{c.direction};
  }
}

struct StepCase {
  const char* name;
  u32 (*step)(u32, u32);
  u8 from;
  u8 to;
  u8 result;
};
class TurnStep : public LaunchedCraft, public testing::WithParamInterface<StepCase> {};

TEST_P(TurnStep, ByTheDifference) {
  const StepCase& c = GetParam();
  wr(body_direction, body, c.from);
  u32 d1 = 0;
  on_fiber::run([&] { d1 = c.step(0xABCD0000u | c.to, body); });
  EXPECT_EQ(d1, 0xABCD0000u | c.result);
  EXPECT_EQ(rd(body_direction, body), c.from);  // no memory written
}

INSTANTIATE_TEST_SUITE_P(
    Table, TurnStep,
    testing::Values(StepCase{"c91e_same", &step_direction_1c91e, 10, 10, 10},
                    StepCase{"c91e_31", &step_direction_1c91e, 10, 41, 12},
                    StepCase{"c91e_32", &step_direction_1c91e, 10, 42, 8},
                    StepCase{"c91e_wrap_up", &step_direction_1c91e, 63, 30, 1},
                    StepCase{"c91e_wrap_down", &step_direction_1c91e, 1, 33, 63},
                    StepCase{"c91e_high_bits", &step_direction_1c91e, 0x4A, 0x8A, 10},
                    StepCase{"c31c_same", &step_direction_1c31c, 10, 10, 10},
                    StepCase{"c31c_31", &step_direction_1c31c, 10, 41, 14},
                    StepCase{"c31c_32", &step_direction_1c31c, 10, 42, 8},
                    StepCase{"c31c_wrap_up", &step_direction_1c31c, 62, 29, 2},
                    StepCase{"c31c_one", &step_direction_1c31c, 16, 17, 20}),
    [](const testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

}  // namespace enemies3_launched_craft_test
