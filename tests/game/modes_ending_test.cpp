// The ending modes: the loop-end sequence for 1620 frames and the final one
// for 3360, or until player 1's shot press; their sound cuts and the attract
// flag they leave alone.
#include <gtest/gtest.h>

#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace modes_ending_test {

constexpr u32 slot60 = 0x100F02;

class EndingModes : public testing::Test {
 protected:
  void SetUp() override {
    on_fiber::start(rom, true);  // the palettes' clear waits for the vblank
    on_fiber::run([] {
      wr(game_mode, u16{mode_ending});
      start_task(60, 0, 0, 0);
    });
  }
  // One frame of task 60 with player 1's and player 2's new presses.
  static void frame(u8 p1 = 0, u8 p2 = 0) {
    on_fiber::run([=] {
      wr(low_byte(p1_button_edges), p1);
      wr(low_byte(p2_button_edges), p2);
      game_mode_task<version_us>(slot60);
    });
  }
  GameRom rom;
};

struct LengthCase {
  u16 mode;
  u32 frames;
  u16 next;
};

class EndingLength : public EndingModes, public testing::WithParamInterface<LengthCase> {};

TEST_P(EndingLength, LastsItsFramesWhateverPlayerTwoPresses) {
  const LengthCase c = GetParam();
  on_fiber::run([&] { wr(game_mode, c.mode); });
  for (u32 n = 1; n < c.frames; n++) {
    frame(0, n % 7 == 0 ? 0x10 : 0);
    ASSERT_EQ(rd(game_mode), c.mode) << n;
    ASSERT_EQ(rd(screen_frames, slot60), n) << n;
  }
  // The last frame cuts the sequence's sounds.
  on_fiber::run([] {
    sound_requests::clear();
    sound_request<version_us>(0x0105);
  });
  ASSERT_EQ(sound_requests::code(0), 0x0105);
  frame();
  EXPECT_EQ(rd(game_mode), c.next);
  EXPECT_EQ(rd(screen_frames, slot60), 0);
  for (u32 ch = 0; ch < 4; ch++) EXPECT_EQ(sound_requests::code(ch), 0) << ch;
}

INSTANTIATE_TEST_SUITE_P(Modes, EndingLength,
                         testing::Values(LengthCase{mode_ending, 1620, mode_ending_roll},
                                         LengthCase{mode_ending_roll, 3360, mode_attract_caption}));

TEST_F(EndingModes, PlayerOnesShotOnTheSetUpFrameEndsTheModeAfterOneStep) {
  for (u8 attract : {u8{0}, attract_play}) {
    on_fiber::run([&] {
      wr(game_mode, u16{mode_ending});
      wr(screen_frames, slot60, u16{0});
      wr(game_mode_flags_2, attract);
    });
    frame(0x10);
    EXPECT_EQ(rd(game_mode), mode_ending_roll);
    EXPECT_EQ(rd(screen_frames, slot60), 0);
    frame();
    EXPECT_EQ(rd(screen_frames, slot60), 1);  // mode 16's own set-up
    frame(0x10);
    EXPECT_EQ(rd(game_mode), mode_attract_caption);
    EXPECT_EQ(rd(game_mode_flags_2), attract);
  }
}

// Player 1's other buttons, all pressed at once, do not end it; shot does.
TEST_F(EndingModes, OnlyPlayerOnesShotEndsTheMode) {
  frame();
  frame(0xEF);
  EXPECT_EQ(rd(game_mode), mode_ending);
  frame(0x10);
  EXPECT_EQ(rd(game_mode), mode_ending_roll);
}

}  // namespace modes_ending_test
