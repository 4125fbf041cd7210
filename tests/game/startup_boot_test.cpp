// The game program's boot from its reset vector to the main loop, against a
// synthetic program ROM.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/register_log.h"

namespace startup_boot_test {

using game_rom::run_until;

// Measured on this test ROM; a change means the boot's charges changed.
constexpr u32 kBootFrames = 602;  // the boot is one long frame, then the 601 waits
constexpr u32 kBootFramesSlowdown = 748;

bool in_main_loop() {
  return ram_read16(task_slot_address(0)) == 0x8000 && ram_read16(task_slot_address(60)) == 0x803C;
}

class Boot : public testing::Test {
 protected:
  void SetUp() override { rom.message(134, 0xC200, 0x0010, "SUM"); }
  void start(bool good_sum = true) {
    if (good_sum) {
      rom.install_game();
    } else {
      rom.put16(0x034256, static_cast<u16>(rom.sum() + 1));
      rom.install_as_is();
    }
    game_rom::start_us_program();
  }
  GameRom rom;
};

TEST_F(Boot, TheMainLoopStartsAfterTheBootScreensFramesAndThenRunsEveryFrame) {
  start();
  const u32 frames = run_until(in_main_loop, 2000);
  ASSERT_TRUE(in_main_loop());
  // The boot screen waited 601 vblanks; the main loop has run its first frame.
  EXPECT_EQ(rd(vblank_count), 601);
  EXPECT_EQ(rd(frame_count), 0);
  EXPECT_GT(frames, 601u);
  EXPECT_EQ(rd(sprite_bank_start) == 0x500000 || rd(sprite_bank_start) == 0x504000, true);
  EXPECT_EQ(board_memory.unmapped_reads, 0u);  // the ROM check reads the program ROM's bytes alone

  // The first frame ended at game mode 0's own wait. Mode 0 holds the first
  // pass over the four waits of the palettes' clear and ends it at the pass's
  // wait; the ranking's set-up holds the second pass over its palettes' clear
  // (four more waits and the pass's own). A vblank every frame throughout.
  constexpr u32 palette_clear_waits = 4;
  u32 frames_run = 0;
  for (u32 pass = 0; pass < 2; pass++) {
    for (u32 k = 0; k <= palette_clear_waits; k++) {
      m68k_run_frame();
      frames_run++;
      ASSERT_EQ(rd(frame_count), pass) << frames_run;
      ASSERT_EQ(rd(vblank_count), 601 + frames_run);
    }
  }
  EXPECT_EQ(rd(game_mode), mode_ranking);
  // Then one pass a frame.
  constexpr u16 ranking_noise_bytes = 241;  // the ranking background's random bytes a frame
  for (u32 k = 2; k <= 300; k++) {
    const u16 random_before = rd(random_state);
    m68k_run_frame();
    frames_run++;
    ASSERT_EQ(rd(frame_count), k);
    ASSERT_EQ(rd(vblank_count), 601 + frames_run);
    // One idle pass of the wait, one vblank and the ranking's noise step its
    // low byte; the high byte stays 0.
    ASSERT_EQ(rd(random_state), static_cast<u16>((random_before + 2 + ranking_noise_bytes) & 0xFF));
  }
  EXPECT_TRUE(in_main_loop());
}

// The reset's first register writes: three pairs of 0 to 0x900020 and 0x0069 to
// 0x90007A, then the watchdog.
TEST_F(Boot, TheResetWritesItsThreePairsOfVideoRegistersBeforeTheWatchdog) {
  RegisterLog log;
  start();
  m68k_run_frame();
  std::vector<RegisterWrite> first;
  for (const RegisterWrite& w : log.all()) {
    if (w.address == 0x900078) break;
    first.push_back(w);
  }
  const RegisterWrite pair[2] = {{0x900020, 0x0000}, {0x90007A, 0x0069}};
  EXPECT_EQ(first, (std::vector<RegisterWrite>{pair[0], pair[1], pair[0], pair[1], pair[0], pair[1]}));
}

TEST_F(Boot, TheBootScreenShowsItsMessagesInTallCharacters) {
  rom.message(0, 0xC500, 0x0100, "AB");
  rom.message(20, 0xC600, 0x0008, "N");
  start();
  run_until([] { return rd(vblank_count) > 2; }, 2000);
  // 'A' (0x41): code 0x1DA + 0x82 at 0x403FF8 + 0x100, and 0x1DB + 0x82 in the cell before it.
  EXPECT_EQ(game_rom::text_cell(0x4040F8), 0xC500025Cu);
  EXPECT_EQ(game_rom::text_cell(0x4040F4), 0xC500025Du);
  EXPECT_EQ(game_rom::text_cell(0x4041F8), 0xC500025Eu);  // 'B', one row on
  EXPECT_EQ(game_rom::text_cell(0x4042F8), 0u);  // the backslash is not printed
  EXPECT_EQ(game_rom::text_cell(0x404000), 0xC6000276u);  // the notice's 'N'
  EXPECT_EQ(game_rom::text_cell(0x4040FC), 0xC6000277u);  // wrapped within its row
}

// The boot screen's lines are messages 0 to 10 and its last line; 11 is not one.
TEST_F(Boot, TheBootLinesStopAtMessageTen) {
  rom.message(10, 0xC700, 0x0400, "C");
  rom.message(11, 0xC700, 0x0500, "D");
  start();
  run_until([] { return rd(vblank_count) > 2; }, 2000);
  EXPECT_EQ(game_rom::text_cell(0x4043F8), 0xC7000260u);  // 'C' of message 10
  EXPECT_EQ(game_rom::text_cell(0x4044F8), 0u);
}

TEST_F(Boot, AHeldButtonEndsTheBootScreenAtOnce) {
  start();
  board_memory.ports[0] = static_cast<u16>(~0x0010);  // player 1's shot
  run_until(in_main_loop, 2000);
  ASSERT_TRUE(in_main_loop());
  EXPECT_EQ(rd(vblank_count), 1);
}

TEST_F(Boot, AHeldStartButtonOfPlayerTwoEndsTheBootScreenThroughTheSwitchByte) {
  start();
  board_memory.ports[1] = static_cast<u16>(~0x0080);
  run_until(in_main_loop, 2000);
  ASSERT_TRUE(in_main_loop());
  EXPECT_EQ(rd(vblank_count), 1);
}

TEST_F(Boot, AWrongSumShowsItsMessageAndRestartsWithoutReachingTheMainLoop) {
  start(false);
  u32 restarts = 0;
  u16 peak = 0, last = 0;
  bool message_seen = false;
  for (u32 frame = 0; frame < 700; frame++) {
    m68k_run_frame();
    ASSERT_FALSE(in_main_loop());
    const u16 count = rd(vblank_count);
    if (count < last) {
      restarts++;
      EXPECT_EQ(last, peak);
    }
    if (count > peak) peak = count;
    last = count;
    if (count > 0 && game_rom::text_cell(0x404010) == 0xC2000033u) message_seen = true;  // 'S'
  }
  EXPECT_GE(restarts, 2u);
  EXPECT_TRUE(message_seen);
  // 112 waits, each taking the vblank of its own frame end: the boot before them
  // is one frame that ends at its first wait, so it leaves no vblank pending.
  EXPECT_EQ(peak, 112);
}

// The boot's cycle charges decide how many board frames pass before the main
// loop: the RAM clear, the ROM sum and the settings read run with interrupts
// masked, then the boot screen waits its 601 vblanks.
TEST_F(Boot, TheBootTakesAFixedNumberOfBoardFramesWithAndWithoutSlowdown) {
  for (const u8 slowdown : {u8{0}, u8{1}}) {
    SCOPED_TRACE(slowdown);
    start();
    m68k_set_slowdown(slowdown);
    const u32 frames = run_until(in_main_loop, 3000);
    ASSERT_TRUE(in_main_loop());
    EXPECT_EQ(frames, slowdown != 0 ? kBootFramesSlowdown : kBootFrames);
  }
}

// In slowdown mode the boot screen's waits are idle frames of some 6,000 passes
// each; taken at once, they leave every frame as the passes run one by one do.
TEST_F(Boot, IdlePassesTakenAtOnceLeaveEveryFrameAsPassesRunOneByOne) {
  struct Frame {
    u64 clock;
    u16 random;
    bool lagged;
    bool operator==(const Frame&) const = default;
  };
  std::vector<Frame> runs[2];
  u64 hashes[2];
  for (const bool shortcut : {true, false}) {
    m68k_idle_passes_shortcut = shortcut;
    start();
    m68k_set_slowdown(1);
    std::vector<Frame>& frames = runs[shortcut ? 0 : 1];
    for (u32 k = 0; k < kBootFramesSlowdown + 40; k++) {
      m68k_run_frame();
      frames.push_back({m68k_clock(), rd(random_state), m68k_frame_lagged()});
    }
    ASSERT_TRUE(in_main_loop());
    hashes[shortcut ? 0 : 1] = test_program::state_hash();
  }
  m68k_idle_passes_shortcut = true;
  m68k_set_slowdown(0);
  for (u32 k = 0; k < runs[0].size(); k++) ASSERT_EQ(runs[0][k], runs[1][k]) << "frame " << k;
  EXPECT_EQ(hashes[0], hashes[1]);
}

TEST_F(Boot, TwoRunsGiveTheSameBoardState) {
  u64 hashes[2];
  for (u64& h : hashes) {
    start();
    for (u32 k = 0; k < 720; k++) m68k_run_frame();
    h = board_hash_state();
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace startup_boot_test
