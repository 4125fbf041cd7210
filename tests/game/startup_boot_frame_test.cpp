// The game's boot without slowdown: its long start (RAM clear, ROM sum, settings
// read) up to the first wait for the vblank is one board frame, not lagged.
#include <gtest/gtest.h>

#include "game/startup/startup.h"
#include "support/game_rom.h"

namespace startup_boot_frame_test {

TEST(BootFrame, TheBootUpToItsFirstWaitIsOneFrameWithoutSlowdown) {
  GameRom rom;
  rom.install_game();
  game_rom::start_us_program();
  m68k_set_slowdown(0);
  m68k_run_frame();
  EXPECT_FALSE(m68k_frame_lagged());
  EXPECT_EQ(m68k_board_frame_count(), 1u);
  EXPECT_EQ(m68k_frames_since_reset(), 1u);
  // The boot's work runs well past one frame length, and far below the bound.
  EXPECT_GT(m68k_clock(), 100 * m68k_frame_cycles);
  EXPECT_LT(m68k_clock(), 300 * m68k_frame_cycles);
  m68k_run_frame();
  EXPECT_FALSE(m68k_frame_lagged());
  EXPECT_EQ(m68k_board_frame_count(), 2u);
}

}  // namespace startup_boot_frame_test
