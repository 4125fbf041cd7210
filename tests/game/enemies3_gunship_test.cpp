// The gunship 0x1B4E6 frame by frame on set fields (its set-up is the one the
// type table names): the first update's set-up, the fire phase's ready frames
// by stage, inside and outside the zone, the short way to direction 0 from
// 0x20 and from 0, the leave phase's even-frame speed-up and its wrap, the
// first shot in any phase, frozen objects, and the token at both ends.
#include <gtest/gtest.h>

#include <string>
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

namespace enemies3_gunship_test {

using enemy_rom::Bullet;

constexpr u32 slot = 0x100002 + 64 * 12;
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1000;
constexpr u16 token = 2800;
constexpr u16 arrive = 0, fire = 4, turn = 8, leave = 12;

class Gunship : public testing::Test {
 protected:
  void SetUp() override {
    const u32 phases[] = {0x1B5D4, 0x1B60C, 0x1B6A4, 0x1B6D6};
    for (u32 k = 0; k < 4; k++) rom.put32(0x1B5C4 + 4 * k, phases[k]);
    enemy_rom::put_range_limits(rom, 0x0100);
    enemy_rom::start(rom);
    enemy_rom::place_ship(p1_ship, start_x, 0x3000);  // direction 16 from the gunship
    make();
  }
  // As the type's set-up leaves it, its first update done: in the phase,
  // holding a token, its first shot fired.
  static void make(u16 phase = arrive) {
    enemy_rom::make_object(slot, body, 1, 0x20);
    wr(body_flags, body, u16{0xA000});
    wr(body_attributes, body, u16{0x3000});
    wr(body_x, body, start_x);
    wr(body_y, body, start_y);
    wr(body_health, body, u16{100});
    wr(body_token, body, token);
    wr(map_cell_flags[0], static_cast<u16>(0x8000 | token));
    ram_write8(slot + 34, 0xFF);
    ram_write16(slot + 40, 0x302F);  // normal colour 0x30, flash 0x2F
    ram_write8(slot + 48, 0x80);
    ram_write16(slot + 22, phase);
    ram_write16(slot + 30, 0x000C);
    n = 0;
  }
  static void frame() {
    wr(frame_count, ++n);
    draw_fixture::new_frame();
    on_fiber::run([&] { enemy_update_1b4e6<version_us>(slot, body); });
  }
  static u16 phase() { return ram_read16(slot + 22); }
  static bool ended() { return (rd(task_status, slot) & task_in_use) == 0; }
  static bool token_taken() { return (rd(map_cell_flags[0]) & 0x8000) != 0; }
  // The fire phase about to start: the arrive phase's last brake on an even frame.
  static void to_fire_phase(u16 stage_number) {
    wr(stage, stage_number);
    wr(body_speed, body, u8{1});
    n = 1;
    frame();
    ASSERT_EQ(phase(), fire);
    ASSERT_EQ(ram_read16(slot + 24), stage_number);
  }
  TestRom rom;
  static inline u16 n = 0;
};

TEST_F(Gunship, TheFirstUpdateSetsSpeedDirectionTimerAndPhase) {
  ram_write8(slot + 48, 0);
  ram_write16(slot + 22, leave);
  ram_write16(slot + 30, 0x5555);
  n = 0;  // an odd frame: no brake
  frame();
  EXPECT_EQ(rd(body_speed, body), 34);
  EXPECT_EQ(ram_read16(slot + 30), 0x000C);
  EXPECT_EQ(phase(), arrive);
  EXPECT_EQ(ram_read8(slot + 48), 0x80);
  EXPECT_EQ(rd(body_direction, body), 16);  // the sprite faces the ship
  EXPECT_LT(rd(body_x, body), start_x);     // moved along direction 32
}

struct StageCase {
  u16 stage;
  u16 x;
  std::vector<int> shot_frames;  // frames of the fire phase with a shot
  int frames;                    // frames of the fire phase
};
class FirePhase : public Gunship, public testing::WithParamInterface<StageCase> {};

TEST_P(FirePhase, StagePlusOneReadyFrames) {
  const StageCase& c = GetParam();
  wr(body_x, body, c.x);
  to_fire_phase(c.stage);
  std::vector<int> shots;
  int frames = 0;
  while (phase() == fire && frames < 100) {
    const size_t before = enemy_rom::bullets().size();
    frame();
    frames++;
    if (enemy_rom::bullets().size() != before) shots.push_back(frames);
  }
  EXPECT_EQ(shots, c.shot_frames);
  EXPECT_EQ(frames, c.frames);
  EXPECT_EQ(phase(), turn);
  for (const Bullet& b : enemy_rom::bullets()) EXPECT_EQ(b.direction, 16);
}

INSTANTIATE_TEST_SUITE_P(Stages, FirePhase,
                         testing::Values(StageCase{0, start_x, {1}, 1},
                                         StageCase{4, start_x, {1, 14, 27, 40, 53}, 53},
                                         StageCase{4, 0x1000, {}, 5}));  // outside the zone

struct TurnCase {
  u16 ship_x;
  u16 ship_y;
  u8 direction;  // toward the ship, as the fire phase ends
  u8 step;
  int steps;
};
class TurnPhase : public Gunship, public testing::WithParamInterface<TurnCase> {};

TEST_P(TurnPhase, TheShortWayToDirectionZero) {
  const TurnCase& c = GetParam();
  enemy_rom::place_ship(p1_ship, c.ship_x, c.ship_y);
  make(fire);
  wr(body_x, body, u16{0x1000});  // outside the zone: no shots
  ram_write16(slot + 24, 0);
  frame();
  ASSERT_EQ(phase(), turn);
  EXPECT_EQ(rd(body_direction, body), c.direction);
  EXPECT_EQ(ram_read8(slot + 24), 0);
  EXPECT_EQ(ram_read8(slot + 25), c.step);
  int steps = 0;
  for (int f = 0; f < 200 && phase() == turn; f++) {
    wr(body_position, body, u32{0x1000} << 16 | start_y);
    const u8 before = rd(body_direction, body);
    frame();
    if (rd(body_direction, body) != before) steps++;
  }
  EXPECT_EQ(phase(), leave);
  EXPECT_EQ(steps, c.steps);
  EXPECT_EQ(rd(body_direction, body), 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, TurnPhase,
                         testing::Values(TurnCase{0x0800, start_y, 0x20, 0x01, 32},    // 0x20 turns up
                                         TurnCase{0x5000, start_y, 0x00, 0xFF, 64}));  // 0 a full circle

TEST_F(Gunship, TheLeavePhaseSpeedsUpOnEvenFramesAndWraps) {
  make(leave);
  wr(body_speed, body, u8{254});
  std::vector<u8> speeds;
  for (int f = 0; f < 4; f++) {
    wr(body_position, body, u32{start_x} << 16 | start_y);
    frame();
    speeds.push_back(rd(body_speed, body));
  }
  EXPECT_EQ(speeds, (std::vector<u8>{254, 255, 255, 0}));
  EXPECT_FALSE(ended());
}

TEST_F(Gunship, TheFirstShotComesAtTheFirstChanceAlsoInTheLeavePhase) {
  make(leave);
  ram_write8(slot + 34, 0);
  enemy_rom::place_ship(p1_ship, 0x4800, 0x2800);
  wr(body_x, body, u16{0x1000});  // outside the zone: not yet
  frame();
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_EQ(ram_read8(slot + 34), 0);
  make(leave);
  ram_write8(slot + 34, 0);
  u32 toward = 0;
  on_fiber::run([&] { toward = direction_to_ship<version_us>(slot, body); });
  frame();
  EXPECT_EQ(enemy_rom::bullets(), (std::vector<Bullet>{{0, static_cast<u8>(toward), u32{start_x} << 16 | start_y}}));
  EXPECT_EQ(ram_read8(slot + 34), 0xFF);
  frame();
  EXPECT_EQ(enemy_rom::bullets().size(), 1u);
}

TEST_F(Gunship, WhileFrozenOnlyTheDrawRuns) {
  make(leave);
  ram_write8(slot + 34, 0);
  wr(body_speed, body, u8{10});
  wr(objects_frozen, u16{1});
  frame();
  frame();
  EXPECT_EQ(rd(body_speed, body), 10);
  EXPECT_EQ(rd(body_position, body), u32{start_x} << 16 | start_y);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_FALSE(draw_fixture::list_b().empty());
}

TEST_F(Gunship, TheTokenGoesBackAtBothEnds) {
  wr(body_x, body, u16{0x6000});  // out of the near view
  frame();
  EXPECT_TRUE(ended());
  EXPECT_FALSE(token_taken());
  make(fire);
  sound_requests::clear();
  enemy_rom::hit_by_p1(body, 0xFFF0);
  frame();
  EXPECT_FALSE(token_taken());
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
  EXPECT_EQ(enemy_rom::points(0), 0x130u + 0x10u);
  EXPECT_EQ(sound_requests::code(2), 0x6233);
}

}  // namespace enemies3_gunship_test
