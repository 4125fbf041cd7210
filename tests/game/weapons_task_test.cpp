// The laser and bomb task: its hold while a game starts, its first run, the
// countdown after a bomb and the two waiting-screen animations.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/laser_rom.h"
#include "support/on_fiber.h"

namespace weapons_task_test {

using namespace laser_rom;

constexpr u32 slot = laser_and_bomb_slot;

class Task : public testing::Test {
 protected:
  void SetUp() override {
    start(rom);
    wr(task_run_flags, slot, u8{0});
    wr(bomb_flags, u16{0});
    wr(bomb_countdown, slot, u16{0});
  }
  static void run_task() {
    on_fiber::run([] { laser_and_bomb_task<version_us>(slot); });
  }
  Rom rom;
};

TEST_F(Task, HeldWhileTheGameStarts) {
  wr(game_mode_flags, u8{0x04});
  wr(laser_word, p1_laser, u16{0x8000});
  wr(bomb_countdown, slot, u16{5});
  wr(waiting_sprite_a, u16{0x1111});
  for (int f = 0; f < 3; f++) run_task();
  EXPECT_EQ(rd(task_run_flags, slot), 0);
  EXPECT_EQ(rd(laser_state, p1_laser), 0);
  EXPECT_EQ(rd(bomb_countdown, slot), 5);
  EXPECT_EQ(rd(waiting_sprite_a), 0x1111);
  EXPECT_EQ(rd(kind0_rotation_on, slot), 0);

  wr(game_mode_flags, u8{0});
  run_task();
  EXPECT_EQ(rd(task_run_flags, slot), 0x80);
  EXPECT_EQ(rd(laser_state, p1_laser) & 1, 1);
  EXPECT_EQ(rd(bomb_countdown, slot), 4);
  for (u32 work : {p1_laser_work, p2_laser_work}) {
    EXPECT_EQ(rd(kind0_rotation_on, work), 1);
    EXPECT_EQ(rd(steer_timers, work), 0x1919);
    EXPECT_EQ(rd(cycle_counter, work), 1);
    EXPECT_EQ(rd(cycle_code, work), 0x2C5C);
    EXPECT_EQ(rd(flash_step, work), 0);
  }
}

TEST_F(Task, CountdownWaitsForTheBombAndClearsBothShips) {
  for (u32 ship : {p1_ship, p2_ship}) wr(ship_flags, ship, u16{0xFFFF});
  wr(ship_flags, p2_ship, u16{0x7FFF});  // not in play: cleared all the same
  wr(bomb_countdown, slot, u16{40});
  wr(bomb_flags, u16{0x0100});
  for (int f = 0; f < 10; f++) run_task();
  EXPECT_EQ(rd(bomb_countdown, slot), 40);
  wr(bomb_flags, u16{0});
  for (int f = 1; f < 40; f++) run_task();
  EXPECT_EQ(rd(bomb_countdown, slot), 1);
  EXPECT_EQ(rd(ship_flags, p1_ship), 0xFFFF);
  run_task();
  EXPECT_EQ(rd(bomb_countdown, slot), 0);
  EXPECT_EQ(rd(ship_flags, p1_ship), 0xFDBF);
  EXPECT_EQ(rd(ship_flags, p2_ship), 0x7DBF);
  // At 0 it stays there and the ships keep their bits.
  for (u32 ship : {p1_ship, p2_ship}) wr(ship_flags, ship, u16{0xFFFF});
  run_task();
  EXPECT_EQ(rd(bomb_countdown, slot), 0);
  EXPECT_EQ(rd(ship_flags, p1_ship), 0xFFFF);
}

// The frames (from the first run's, 1) on which an animation's code changes,
// with the code it changes to, by its step durations.
std::vector<std::pair<u32, u16>> expected_changes(u32 first_change, u8 (*duration)(u32), u32 steps, u16 first,
                                                  u16 increment, u16 wrapped, u32 frames) {
  std::vector<std::pair<u32, u16>> out;
  u32 frame = first_change;
  u32 step = steps - 1;
  u16 code = first;
  while (frame <= frames) {
    code = static_cast<u16>(code + increment);
    if (code == static_cast<u16>(wrapped + increment * steps)) code = wrapped;
    out.emplace_back(frame, code);
    frame += duration(step);
    step = step == 0 ? steps - 1 : step - 1;
  }
  return out;
}

TEST_F(Task, WaitingAnimations) {
  constexpr u32 frames = 120;
  std::vector<std::pair<u32, u16>> a;
  std::vector<std::pair<u32, u16>> b;
  u16 last_a = 0x31F4;
  u16 last_b = 0x38A5;
  for (u32 f = 1; f <= frames; f++) {
    run_task();
    if (rd(waiting_sprite_a) != last_a) a.emplace_back(f, last_a = rd(waiting_sprite_a));
    if (rd(waiting_sprite_b) != last_b) b.emplace_back(f, last_b = rd(waiting_sprite_b));
  }
  // A: 0x31F8 at once, 13 codes from there; 0x31F4 never again.
  EXPECT_EQ(a, expected_changes(1, duration_a, 13, 0x31F4, 4, 0x31F8, frames));
  EXPECT_EQ(a.front().second, 0x31F8);
  for (const auto& c : a) EXPECT_NE(c.second, 0x31F4);
  // B: 48 frames at 0x38A5, then through 0x38DC back to 0x38A5.
  EXPECT_EQ(b, expected_changes(48, duration_b, 12, 0x38A5, 5, 0x38A5, frames));
  ASSERT_GE(b.size(), 13u);
  EXPECT_EQ(b[10].second, 0x38DC);
  EXPECT_EQ(b[11].second, 0x38A5);
}

}  // namespace weapons_task_test
