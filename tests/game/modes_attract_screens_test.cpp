// The attract cycle's opening screens: begin-attract's two waits and its
// choice of the next mode, the ranking's scroll and timeline, and the notice
// and caption screens' picture blocks, fades and sound.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace modes_attract_screens_test {

// Each test calls a screen's routine directly, one call for one frame, and reads work RAM, tile
// cells and sound requests between the calls. SetUp starts task 60 first, because the timed
// screens count their frames in its slot and so every call in a test builds on those before it.
// Screens that need the vblank interrupt use the derived fixture, which changes only that setting.
// A timed screen ends by writing the next game mode and leaving its frame count at 0.
constexpr u32 slot60 = 0x100F02;

class AttractScreens : public testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs after construction, so this virtual call reaches a derived fixture's override.
    // From a constructor it would give false even there.
    on_fiber::start(rom, game_vblank());
    on_fiber::run([] { start_task(60, 0, 0, 0); });
  }
  // The screens that wait for a vblank inside need the game's interrupt.
  virtual bool game_vblank() const { return false; }
  // One frame of the screen; gives the frame ends it took.
  static u32 frame(ModeRoutine screen) {
    return on_fiber::run([=] { screen(slot60); });
  }
  static u32 cell16(u32 address) { return bus_read32(address); }
  GameRom rom;
};

struct BeginCase {
  u16 credits;
  u8 options;
  u16 mode;
};

class WaitingScreens : public AttractScreens {
 protected:
  bool game_vblank() const override { return true; }
};

class BeginAttract : public WaitingScreens, public testing::WithParamInterface<BeginCase> {};

TEST_P(BeginAttract, WaitsTwoVblanksAndGoesToTheRankingOrWithTheStartCostMetToPressStart) {
  const BeginCase c = GetParam();
  on_fiber::run([&] {
    wr(credits, c.credits);
    wr(low_byte(game_options), c.options);
    // These two start non-zero so that the zeros checked below prove a clear.
    wr(score_display_enabled, u16{1});
    wr(player_flags, u16{0x1234});
    wr(game_mode, u16{mode_begin_attract});
  });
  // Its own wait, then those of the palettes' clear.
  const u32 clear_waits = on_fiber::run([] { clear_all_palettes<version_us>(); });
  // The palette clear is measured on its own first, so the expected count does not depend on how
  // many waits it takes.
  EXPECT_EQ(frame(&begin_attract<version_us>), 1 + clear_waits);
  EXPECT_EQ(rd(game_mode), c.mode);
  EXPECT_EQ(rd(score_display_enabled), 0);
  EXPECT_EQ(rd(player_flags), 0);  // the game variables cleared
}

// With options 0 one credit meets the cost; with 1 the same credit falls short and two are needed.
INSTANTIATE_TEST_SUITE_P(CreditsAndCost, BeginAttract,
                         testing::Values(BeginCase{0, 0, mode_ranking}, BeginCase{1, 0, mode_press_start},
                                         BeginCase{1, 1, mode_ranking}, BeginCase{2, 1, mode_press_start}));

TEST_F(WaitingScreens, TheRankingScrollsByMinus384AFrameFadesOn384AndEndsOn512) {
  on_fiber::run([] { wr(stage, u16{3}); });
  frame(&ranking_screen<version_us>);
  EXPECT_EQ(rd(stage), 0);
  EXPECT_EQ(rd(fade_state), 0x18);
  // The layer-0 ground: 16 x 16 blocks of 2 x 2 cells.
  EXPECT_EQ(cell16(0x300004), 0x0E0014BCu);
  EXPECT_EQ(cell16(0x300084), 0x0E0014BDu);
  EXPECT_EQ(cell16(0x300000), 0x0E0014BEu);
  // A block row is 0x100 bytes and a column 8: 0x300004 + 15 x 0x100 + 15 x 8 = 0x300F7C. The
  // added 0x80 moves to the block's other half, hence 0x14BD.
  EXPECT_EQ(cell16(0x300F7C + 0x80), 0x0E0014BDu);  // row 15, column 15
  for (u32 a : {0x301000u, 0x301004u, 0x301080u, 0x301084u}) EXPECT_EQ(cell16(a), 0u) << std::hex << a;  // no row 16
  // This is -384 as a 16-bit word; the second frame makes it -768, 0xFD00.
  EXPECT_EQ(rd(ground_scroll_step), 0xFE80);
  frame(&ranking_screen<version_us>);
  EXPECT_EQ(rd(ground_scroll_step), 0xFD00);
  // Two frames have already run, so n is the number of the frame.
  for (u32 n = 3; n <= 512; n++) {
    frame(&ranking_screen<version_us>);
    ASSERT_EQ(rd(fade_state), n < 384 ? 0x18 : 0x1C) << n;
    if (n == 384) {
      EXPECT_EQ(rd(fade_source), 0x028BF4u);
    }
    ASSERT_EQ(rd(game_mode), n < 512 ? 0 : mode_notice) << n;
  }
  EXPECT_EQ(rd(screen_frames, slot60), 0);
}

// A block's first cell, the last of its first run and the first of its last.
struct Block {
  u32 cell;
  // Both counts are one less than the real number: a block has runs + 1 runs of cells + 1 cells.
  u16 runs;
  u16 cells;
  u32 start;
};
// Cells of a run lie 0x100 apart and each run starts 4 bytes below the one before. For the first
// notice block, 0x400D88 must hold 0xEC000427 and 0x40066C must hold 0xEC000420 + 7 x 8 =
// 0xEC000458.
void expect_block(const Block& b) {
  EXPECT_EQ(game_rom::text_cell(b.start), b.cell) << std::hex << b.start;
  EXPECT_EQ(game_rom::text_cell(b.start + 0x100 * b.cells), b.cell + b.cells) << std::hex << b.start;
  EXPECT_EQ(game_rom::text_cell(b.start - 4 * b.runs), b.cell + b.runs * (b.cells + 1u)) << std::hex << b.start;
}

TEST_F(AttractScreens, TheNoticeLaysItsNineBlocksFadesOn120AndEndsOn152) {
  on_fiber::run([] { wr(game_mode_flags_2, u8{0}); });
  frame(&notice_screen<version_us>);
  // The cell numbers continue from block to block: the first block's 8 x 8 cells end at 0x45F and
  // the second starts at 0x460.
  const Block blocks[9] = {
      {0xEC000420, 7, 7, 0x400688}, {0xEC000460, 7, 9, 0x400E88},  {0xEC0004B0, 7, 7, 0x400668},
      {0xEC0004F0, 7, 9, 0x400E68}, {0xEC000540, 1, 9, 0x400034},  {0xEC000554, 1, 9, 0x400A34},
      {0xEC000568, 1, 9, 0x401434}, {0xEC00057C, 1, 11, 0x40042C}, {0xEC000594, 1, 9, 0x40102C},
  };
  for (const Block& b : blocks) expect_block(b);
  EXPECT_EQ(cell16(0x200004), 0x2D0003CEu);
  EXPECT_EQ(cell16(0x200F7C), 0x2D0003CEu);
  EXPECT_EQ(rd(game_mode_flags_2), attract_play);
  EXPECT_EQ(rd(fade_state), 0x10);
  EXPECT_EQ(rd(fade_source), 0x034062u);
  // Clearing the opening fade's state by hand lets the loop see the exact frame on which the
  // screen writes the next one.
  on_fiber::run([] { wr(fade_state, u16{0}); });
  for (u32 n = 2; n <= 152; n++) {
    frame(&notice_screen<version_us>);
    ASSERT_EQ(rd(fade_state), n < 120 ? 0 : 0x08) << n;
    ASSERT_EQ(rd(game_mode), n < 152 ? 0 : mode_attract_caption) << n;
  }
  EXPECT_EQ(rd(screen_frames, slot60), 0);
}

TEST_F(AttractScreens, TheCaptionLaysItsBlockSoundsOn56FadesOn122AndEndsOn154) {
  frame(&attract_caption_screen<version_us>);
  expect_block({0xFE0005B8, 7, 27, 0x400070});
  // Masked, because this test does not clear the other flags beforehand.
  EXPECT_EQ(rd(game_mode_flags_2) & attract_play, attract_play);
  EXPECT_EQ(rd(fade_source), 0x034058u);
  on_fiber::run([] { wr(fade_state, u16{0}); });
  for (u32 n = 2; n <= 154; n++) {
    // Without this a request from frame 56 could still be seen on frame 57.
    sound_requests::clear();
    frame(&attract_caption_screen<version_us>);
    ASSERT_EQ(sound_requests::code(0), n == 56 ? 0x4117 : 0) << n;
    ASSERT_EQ(rd(fade_state), n < 122 ? 0 : 0x08) << n;
    ASSERT_EQ(rd(game_mode), n < 154 ? 0 : mode_attract_animation) << n;
  }
  EXPECT_EQ(rd(screen_frames, slot60), 0);
}

}  // namespace modes_attract_screens_test
