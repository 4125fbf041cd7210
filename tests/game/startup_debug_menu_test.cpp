// The test menu that 120 frames of the service input open, the developers'
// debug pause and its jumps between restart points.
#include <gtest/gtest.h>

#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/action_program.h"

namespace startup_debug_menu_test {

using action_program::frames;
using action_program::run;
using game_rom::run_until;

constexpr u16 service = 0x0200;  // in0 bit 9, active low
constexpr u16 p1_start = 0x0080;

bool in_main_loop() {
  return ram_read16(task_slot_address(0)) == 0x8000 && ram_read16(task_slot_address(60)) == 0x803C;
}

class TestMenu : public testing::Test {
 protected:
  void SetUp() override {
    rom.install_game();
    game_rom::start_us_program();
    run_until(in_main_loop, 2000);
    ASSERT_TRUE(in_main_loop());
  }
  static u32 cursor_row() {
    for (u32 row = 0; row < 3; row++)
      if (game_rom::text_cell(0x404710 - 4 * row) == 0xC000001Eu) return row;
    return 99;
  }
  GameRom rom;
};

TEST_F(TestMenu, OpensAfter120FramesOfServiceAndLeavesThroughAReset) {
  board_memory.ports[0] = static_cast<u16>(~service);
  frames(119);
  EXPECT_EQ(ram_read8(0x10128A), 0);  // not yet
  frames(3);
  EXPECT_EQ(ram_read8(0x10128A), 0xFF);  // coins are not counted while the menu shows
  EXPECT_EQ(board_memory.palette_ram[0x700 + 1], 0x20);  // the first colour ramp
  EXPECT_EQ(board_memory.palette_ram[0x700 + 0x30 + 1], 0x400);
  // Held on from the entry, the service input does not leave the menu.
  frames(80);
  EXPECT_EQ(ram_read8(0x10128A), 0xFF);
  // The cursor moves down one item a press and stops at the last.
  EXPECT_EQ(cursor_row(), 0u);
  board_memory.ports[0] = 0xFFFF;
  frames(2);
  for (u32 k = 0; k < 3; k++) {
    board_memory.ports[0] = static_cast<u16>(~0x0002);
    frames(2);
    board_memory.ports[0] = 0xFFFF;
    frames(2);
  }
  EXPECT_EQ(cursor_row(), 2u);
  board_memory.ports[0] = static_cast<u16>(~0x0001);
  frames(2);
  board_memory.ports[0] = 0xFFFF;
  frames(2);
  EXPECT_EQ(cursor_row(), 1u);
  // Held again for 60 frames: 61 more frames, then the reset clears work RAM.
  board_memory.ports[0] = static_cast<u16>(~service);
  frames(70);
  board_memory.ports[0] = 0xFFFF;
  ASSERT_EQ(run_until([] { return ram_read8(0x10128A) == 0; }, 200) < 200, true);
}

// A press of shot, bomb or button C takes the item under the cursor: row 0 the
// input test, row 1 the settings screen, row 2 the sound test. Each screen is
// known here by its first message (the sound test prints none).
struct ItemCase {
  u32 downs;
  u16 button;  // in0, active low
  char first;  // 0: neither the input test's nor the settings screen's text
};

class TestMenuItems : public TestMenu, public testing::WithParamInterface<ItemCase> {
 protected:
  void SetUp() override {
    rom.message(0x3C, 0xC000, 0x0010, "I");
    rom.message(0x7A, 0xC000, 0x0014, "S");
    TestMenu::SetUp();
  }
};

TEST_P(TestMenuItems, AButtonTakesTheItemUnderTheCursor) {
  const ItemCase c = GetParam();
  board_memory.ports[0] = static_cast<u16>(~service);
  frames(122);
  board_memory.ports[0] = 0xFFFF;
  frames(2);
  for (u32 k = 0; k < c.downs; k++) {
    board_memory.ports[0] = static_cast<u16>(~0x0002);
    frames(2);
    board_memory.ports[0] = 0xFFFF;
    frames(2);
  }
  ASSERT_EQ(cursor_row(), c.downs);
  board_memory.ports[0] = static_cast<u16>(~c.button);
  frames(3);
  board_memory.ports[0] = 0xFFFF;
  frames(2);
  EXPECT_EQ(cursor_row(), 99u);  // the menu's screen cleared
  EXPECT_EQ(game_rom::text_cell(0x404010), c.first == 'I' ? 0xC0000000u | ('I' - 0x20) : 0u);
  EXPECT_EQ(game_rom::text_cell(0x404014), c.first == 'S' ? 0xC0000000u | ('S' - 0x20) : 0u);
}

INSTANTIATE_TEST_SUITE_P(Items, TestMenuItems,
                         testing::Values(ItemCase{0, 0x0040, 'I'}, ItemCase{1, 0x0010, 'S'}, ItemCase{2, 0x0020, 0},
                                         ItemCase{1, 0x0040, 'S'}));

// Four bars of 32 strips, each strip one run of 4 cells down the screen.
TEST_F(TestMenu, TheColourBarsAreStripsOfFourCells) {
  board_memory.ports[0] = static_cast<u16>(~service);
  frames(122);
  for (u32 k = 0; k < 4; k++) {
    const u32 attribute = 0xF000 + 0x300 * k;
    for (u32 s = 0; s < 32; s++) {
      const u32 cell = s < 16   ? attribute << 16 | (0x724 + s)
                       : s < 31 ? (attribute + 0x100) << 16 | (0x725 + s - 16)
                                : (attribute + 0x200) << 16 | 0x725;
      for (u32 j = 0; j < 4; j++) {
        const u32 at = 0x404818 + 0x400 * k + 4 * s + 0x100 * j;
        ASSERT_EQ(game_rom::text_cell(at), cell) << std::hex << at;
      }
    }
  }
  // Around them the background's 2 x 2 blocks of tiles 0x3C to 0x3F.
  for (u32 at : {0x404814u, 0x404898u, 0x405818u, 0x405D04u, 0x405C98u})
    EXPECT_EQ(game_rom::text_cell(at) >> 16, 0xC000u) << std::hex << at;
  for (u32 at : {0x405E04u, 0x405F04u, 0x404004u + 8 * 20})  // fifteen rows of twenty blocks
    EXPECT_EQ(game_rom::text_cell(at), 0u) << std::hex << at;
  board_memory.ports[0] = 0xFFFF;
}

// Above the bars each strip's number in two rows: its high digit (0 or 1) and
// its low digit; the background goes on past the 32nd.
TEST_F(TestMenu, EachStripsNumberStandsAboveIt) {
  board_memory.ports[0] = static_cast<u16>(~service);
  frames(122);
  for (u32 k = 0; k < 32; k++) {
    const u32 low = k % 16;
    EXPECT_EQ(game_rom::text_cell(0x404618 + 4 * k), 0xC4000000u | (k < 16 ? 0x10 : 0x11)) << k;
    EXPECT_EQ(game_rom::text_cell(0x404718 + 4 * k), 0xC4000000u | (low < 10 ? 0x10 + low : 0x21 + low - 10)) << k;
  }
  EXPECT_EQ(game_rom::text_cell(0x404618 + 4 * 32) >> 16, 0xC000u);
  EXPECT_EQ(game_rom::text_cell(0x404718 + 4 * 32) >> 16, 0xC000u);
  EXPECT_EQ(game_rom::text_cell(0x404004 + 8 * 20), 0u);  // the background's twenty blocks a row
  board_memory.ports[0] = 0xFFFF;
}

class DebugPause : public testing::Test {
 protected:
  void SetUp() override {
    // Restart point lists: stage 0 has 0, 3, 7 and leads to 10; stages 1-3
    // have one point each; stage 4 has 40, 45 and leads to 0.
    const u32 lists[5] = {0x059000, 0x059100, 0x059200, 0x059300, 0x059400};
    const std::vector<std::vector<u16>> points = {{0, 3, 7}, {10}, {20}, {30}, {40, 45}};
    const u16 next[5] = {10, 20, 30, 40, 0};
    for (u32 s = 0; s < 5; s++) {
      rom.put32(restart_point_lists + 4 * s, lists[s]);
      u32 p = lists[s];
      for (u16 v : points[s]) {
        rom.put16(p, v);
        p += 6;
      }
      rom.put16(p, 0x00FF);
      rom.put16(p + 2, next[s]);
    }
    rom.put32(0x02CC88, 0x00000003);  // stage 0's restart point 3
    rom.put32(ship_shot_level_tables + 4, 0x11111111);
    rom.put32(ship_laser_level_tables + 4, 0x22222222);
    action_program::start(rom);
  }
  // Runs a jump; the stage task's start-up is declared over after its first pass.
  static void jump(u16 stage_now, u16 point, u8 keys) {
    run([=] {
      wr(stage, stage_now);
      wr(stage_screen_count, point);
      jump_to_restart_point<version_us>(keys);
    });
    ram_write8(0x100045, 0x04);
    frames(1);
  }
  GameRom rom;
};

struct JumpCase {
  u16 stage, point;
  u8 keys;
  u16 stage_after, point_after;
};

class RestartJumps : public DebugPause, public testing::WithParamInterface<JumpCase> {};

TEST_P(RestartJumps, GoToTheNextOrPreviousRestartPoint) {
  const JumpCase c = GetParam();
  jump(c.stage, c.point, c.keys);
  EXPECT_EQ(rd(stage), c.stage_after);
  EXPECT_EQ(rd(stage_screen_count), c.point_after);
  EXPECT_EQ(rd(stage_screen_count_copy), c.point_after);
}

INSTANTIATE_TEST_SUITE_P(Points, RestartJumps,
                         testing::Values(JumpCase{0, 3, 1, 0, 7}, JumpCase{0, 7, 1, 1, 10},
                                         JumpCase{4, 45, 1, 0, 3}, JumpCase{0, 7, 2, 0, 3},
                                         JumpCase{0, 3, 2, 0, 0}, JumpCase{0, 0, 2, 4, 45},
                                         JumpCase{1, 10, 2, 0, 7}));

TEST_F(DebugPause, AJumpRestartsTheShipsThatWereInPlayAndTheStageTask) {
  run([] {
    ram_write16(0x102158, 0x8000);  // player 1's ship in play
    wr(p1_ship_type, u16{1});
    wr(p1_lost_since_start, u16{1});  // the ship's own start keeps the level tables
    ram_write16(0x104000, 0x5555);
    start_task(20, 0, 0, 0);
    start_task(54, 0, 0, 0);
    start_task(55, 0, 0, 0);  // past the tasks a jump ends
  });
  jump(0, 3, 1);
  EXPECT_EQ(ram_read16(task_slot_address(54)), 0);
  EXPECT_EQ(ram_read16(task_slot_address(55)), 0x8037);
  EXPECT_EQ(ram_read16(task_slot_address(2)), 0x8002);
  EXPECT_EQ(ram_read16(task_slot_address(3)), 0);
  EXPECT_EQ(ram_read16(task_slot_address(1)), 0x8001);
  EXPECT_EQ(ram_read16(task_slot_address(20)), 0);
  EXPECT_EQ(ram_read16(0x104000), 0);
  EXPECT_EQ(rd(p1_saved_flags), 0x8000);
  EXPECT_EQ(rd(p1_shot_level_pointer), 0x11111111u);
  EXPECT_EQ(rd(p1_laser_level_pointer), 0x22222222u);
}

TEST_F(DebugPause, HoldsPlayWhileFramesStillEndAndLeavesAtPlayerOnesStart) {
  board_memory.ports[1] = static_cast<u16>(~p1_start);  // player 2's start
  run([] {
    debug_pause<version_us>();
    ram_write16(0x10E100, 0x1234);
  });
  for (u32 k = 0; k < 5; k++) {
    const u64 before = m68k_board_frame_count();
    frames(1);
    EXPECT_EQ(m68k_board_frame_count() - before, 1u);
    EXPECT_TRUE(m68k_frame_lagged());  // the pause's wait ends its frames by the clock
    EXPECT_EQ(ram_read16(0x10E100), 0);
  }
  board_memory.ports[1] = 0xFFFF;
  frames(3);
  EXPECT_EQ(ram_read16(0x10E100), 0);
  board_memory.ports[0] = static_cast<u16>(~p1_start);
  frames(2);
  EXPECT_EQ(ram_read16(0x10E100), 0x1234);
  board_memory.ports[0] = 0xFFFF;
}

TEST_F(DebugPause, ButtonCWithADirectionJumpsOnEveryPassItIsHeld) {
  run([] { wr(stage_screen_count, u16{0}); });
  board_memory.ports[0] = static_cast<u16>(~(0x0040 | 0x0001));  // button C and up
  run([] { debug_pause<version_us>(); });
  ram_write8(0x100045, 0x04);
  frames(1);
  EXPECT_EQ(rd(stage_screen_count), 3);
  ram_write8(0x100045, 0x04);
  frames(2);
  EXPECT_EQ(rd(stage_screen_count), 7);
  board_memory.ports[0] = static_cast<u16>(~p1_start);
  frames(2);
  board_memory.ports[0] = 0xFFFF;
}

}  // namespace startup_debug_menu_test
