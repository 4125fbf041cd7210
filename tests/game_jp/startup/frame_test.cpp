// The Japanese program's frame: its task table, the one-pass scheduler, the
// wait for the vblank with its restarts, the test menu's way out and the
// developers' moves through a stage.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/action_program.h"

namespace frame_test {

using action_program::frames;
using action_program::run;
using game_rom::run_until;

bool in_main_loop() {
  return ram_read16(task_slot_address(0)) == 0x8000 && ram_read16(task_slot_address(60)) == 0x803C;
}

TEST(JapaneseTaskTable, EverySlotRunsAJapaneseVersion) {
  const TaskRoutine* jp = task_table<version_jp>();
  const TaskRoutine* us = task_table<version_us>();
  const TaskRoutine named[11] = {
      &score_task<version_jp>,       &stage_task<version_jp>,        &p1_ship_task<version_jp>,
      &p2_ship_task<version_jp>,     &stage_event_task<version_jp>,  &draw_task<version_jp>,
      &laser_and_bomb_task<version_jp>, &items_and_bullets_task<version_jp>,
      &stage_change_task<version_jp>, &stage_clear_task<version_jp>, &game_mode_task<version_jp>,
  };
  for (u32 i = 0; i < 61; i++) {
    SCOPED_TRACE(i);
    if (i >= 5 && i <= 54) EXPECT_EQ(jp[i], &run_object<version_jp>);
    else EXPECT_EQ(jp[i], named[i < 5 ? i : i - 50]);
    for (u32 k = 0; k < 61; k++) EXPECT_NE(jp[i], us[k]);
  }
}

// A pass with the given slots in use, in a frame that ends by the clock: the
// wait's idle passes, each stepping random_state's low byte, fill what the
// pass's work left of the frame.
u16 one_pass_frame(const std::vector<u32>& in_use) {
  GameRom rom(version_jp);
  action_program::start_jp(rom);
  m68k_set_slowdown(1);
  frames(2);
  run([&] {
    for (u32 i : in_use) wr(task_status, task_slot_address(i), static_cast<u16>(0x8000 | i));
    // The stage task past its set-up, which would start tasks 4 and 56 by
    // their slots' status words.
    wr(stage_task_flags, u8{0x0F});
    wr(random_state, u16{0});
    run_tasks_once<version_jp>();
  });
  frames(1);
  m68k_set_slowdown(0);
  return rd(random_state);
}

TEST(JapaneseRunTasksOnce, RunsSlotsOneTo55Only) {
  std::vector<u32> all, middle, fewer;
  for (u32 i = 0; i < 61; i++) all.push_back(i);
  for (u32 i = 1; i <= 55; i++) middle.push_back(i);
  for (u32 i = 1; i <= 55; i++)
    if (i != 30) fewer.push_back(i);
  const u16 middle_cycles = one_pass_frame(middle);
  // Slot 0 and slots 56 to 60 run nothing, whatever their status words say;
  // a slot of the middle that is free runs nothing either.
  EXPECT_EQ(one_pass_frame(all), middle_cycles);
  EXPECT_NE(one_pass_frame(fewer), middle_cycles);
}

TEST(JapaneseWaitForVblank, ARestartRequestEntersTheJapaneseReset) {
  GameRom rom(version_jp);
  action_program::start_jp(rom);
  run([] { wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) | 0x40)); });
  // The US reset would read the US copies, which the Japanese program does
  // not have: the boot runs on to the Japanese main loop.
  run_until(in_main_loop, 1000);
  EXPECT_TRUE(in_main_loop());
  EXPECT_EQ(rd(scroll_offset_table_ptr) & 0xFFFFFFEFu, 0x034548u);  // 0x34558 or 0x34568
}

// The frames from the test menu's last service frame to the reset's RAM clear.
class TestMenuExit : public testing::TestWithParam<int> {};

TEST_P(TestMenuExit, Waits61FramesBeforeTheReset) {
  GameRom rom(GetParam());
  rom.install_game();
  if (GetParam() == version_us) game_rom::start_us_program();
  else game_rom::start_jp_program();
  run_until(in_main_loop, 2000);
  ASSERT_TRUE(in_main_loop());
  constexpr u16 service = 0x0200;
  board_memory.ports[0] = static_cast<u16>(~service);
  frames(125);
  ASSERT_EQ(ram_read8(0x10128A), 0xFF);  // the menu shows
  board_memory.ports[0] = 0xFFFF;
  frames(2);
  board_memory.ports[0] = static_cast<u16>(~service);
  run_until([] { return rd(service_hold_count) >= 60; }, 100);
  board_memory.ports[0] = 0xFFFF;
  const u32 waited = run_until([] { return ram_read8(0x10128A) == 0; }, 200);
  EXPECT_EQ(waited, 61u);  // wait_frames of 60, then the reset clears work RAM
}

INSTANTIATE_TEST_SUITE_P(Versions, TestMenuExit, testing::Values(version_us, version_jp));

// A developers' move, at the Japanese places of the position lists, the ship
// tables and rom_02CC6A.
struct MoveCase {
  u16 stage, point;
  u8 keys;
  u16 stage_after, point_after;
};

class JapaneseRestartJumps : public testing::TestWithParam<MoveCase> {};

TEST_P(JapaneseRestartJumps, MoveThroughTheJapanesePlaces) {
  GameRom rom(version_jp);
  const u32 lists[5] = {0x059000, 0x059100, 0x059200, 0x059300, 0x059400};
  const std::vector<std::vector<u16>> points = {{0, 3, 7}, {10}, {20}, {30}, {40, 45}};
  const u16 next[5] = {10, 20, 30, 40, 0};
  for (u32 s = 0; s < 5; s++) {
    rom.put32(rom.at(restart_point_lists) + 4 * s, lists[s]);
    u32 p = lists[s];
    for (u16 v : points[s]) {
      rom.put16(p, v);
      p += 6;
    }
    rom.put16(p, 0x00FF);
    rom.put16(p + 2, next[s]);
  }
  rom.put32(rom.at(0x02CC88), 0x00090003);  // rom_02CC6A: its low word, stage 0's restart point 3
  rom.put32(0x02CC88, 0x00000009);          // the US place plays no part
  action_program::start_jp(rom);
  const MoveCase c = GetParam();
  run([=] {
    wr(stage, c.stage);
    wr(stage_screen_count, c.point);
    jump_to_restart_point<version_jp>(c.keys);
  });
  ram_write8(0x100045, 0x04);  // the stage task's start-up is over
  frames(1);
  EXPECT_EQ(rd(stage), c.stage_after);
  EXPECT_EQ(rd(stage_screen_count), c.point_after);
  EXPECT_EQ(rd(stage_screen_count_copy), c.point_after);
}

INSTANTIATE_TEST_SUITE_P(Points, JapaneseRestartJumps,
                         testing::Values(MoveCase{4, 45, 1, 0, 3}, MoveCase{0, 7, 1, 1, 10},
                                         MoveCase{0, 0, 2, 4, 45}));

u32 next_sprite;

TEST(JapaneseCloseSpriteList, ParksFromTheEntryAfterTheQueuedOnesUpToTheBanksLast) {
  GameRom rom(version_jp);
  action_program::start_jp(rom);
  for (u32 a = 0x504000; a < 0x508000; a += 2) board_memory.sprite_ram[(a - 0x500000) / 2] = 0;
  run([] {
    wr(sprite_bank_start, u32{0x504000});
    wr(sprite_write_pointer, u32{0x504000 + 100 * 16});
    next_sprite = wait_for_vblank<version_jp>();
  });
  for (u32 e = 0; e <= 0x3FF0 / 16; e++) {
    const u32 a = 0x504000 + 16 * e;
    const bool parked = e >= 100 && a < 0x504000 + 0x3FF0;
    ASSERT_EQ(game_rom::sprite_word(a + 4), parked ? 0x02A0 : 0) << e;
    ASSERT_EQ(game_rom::sprite_word(a + 6), parked ? 0x02A0 : 0) << e;
    ASSERT_EQ(game_rom::sprite_word(a + 8), parked ? 0x0101 : 0) << e;
  }
  frames(1);  // the wait returns in the next frame
  EXPECT_EQ(next_sprite, 0x504000u + 0x3FF0);
}

}  // namespace frame_test
