// The palette fade machine frame by frame against worked values, the colour
// cycle and the enemy-bullet pause.
#include <gtest/gtest.h>

#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/action_program.h"

namespace startup_fade_test {

using action_program::run;

// FadeRecords in work RAM, where a test can change them between frames.
constexpr u32 record = 0x10E000;        // frames, rows, offset, source
// Frames, rows and offset as in the other record, but at +6 a colour word takes the place of the
// source address.
constexpr u32 one_colour_record = 0x10E010;
constexpr u32 source = 0x050000;
constexpr u32 boss_ranges = 0x054000;
constexpr u16 row_offset = 0x0040;      // row 2

// Components run from 0 to 31 and are not masked, so a larger value would spill into its
// neighbour; colour(31, 17, 5) is 0x7E25.
u16 colour(u32 g, u32 r, u32 b) { return static_cast<u16>(g << 10 | r << 5 | b); }

// Puts the fade's tables in ROM before the program starts and the two records in work RAM after
// it. The tests then set the machine's state by hand or through start_palette_fade, step it a
// frame at a time and read the palette image.
class Fade : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 k = 0; k < 16; k++) rom.put16(source + 2 * k, colour(31, 17, 5));
    // The stage range table: rows 64, 65, none, 67; the stage palette of
    // quarter 2 of stage 0 lies at 0x053000 for offset 0x800.
    const u32 slots[4] = {0x00010800, 0x00010820, 0x00000840, 0x00010860};
    // High word rows, low word the byte offset in the image: 0x00010820 is one row at 0x820, and
    // 0x820 / 32 gives row 65.
    for (u32 k = 0; k < 4; k++) rom.put32(stage_range_table + 4 * k, slots[k]);
    // The pointer is stored less 0x800 because a range's own offset is added to it. Slot 3, at
    // 0x860, so reads from 0x053060, colour 48 of the palette below.
    rom.put32(0x029296 + 8, 0x053000 - 0x800);
    // 0x0421 is one level in all three components, so the first 32 colours are the greys 0 to 31.
    // The mask keeps the later products inside 15 bits.
    for (u32 k = 0; k < 64; k++) rom.put16(0x053000 + 2 * k, static_cast<u16>((k * 0x0421) & 0x7FFF));
    rom.put32(0x029336 + 8, 0x056000 - 0x800);  // special table 1, quarter 2
    for (u32 k = 0; k < 16; k++) rom.put16(0x056000 + 2 * k, static_cast<u16>(0x7FFF - k * 0x0421));
    const u32 boss[4] = {0x00010040, 0x00010060, 0x00010080, 0x000100A0};
    for (u32 k = 0; k < 4; k++) rom.put32(boss_ranges + 4 * k, boss[k]);
    action_program::start(rom);
    bus_write16(record, 0, lane_word);
    bus_write16(record + 2, 1, lane_word);
    bus_write16(record + 4, row_offset, lane_word);
    bus_write32(record + 6, source);
    bus_write16(one_colour_record, 0, lane_word);
    bus_write16(one_colour_record + 2, 1, lane_word);
    bus_write16(one_colour_record + 4, row_offset, lane_word);
    bus_write16(one_colour_record + 6, colour(31, 31, 31), lane_word);
  }
  static u16 image(u32 offset) { return ram_read16(palette_image.at(offset)); }
  static void fill_row(u32 offset, u16 c) {
    for (u32 k = 0; k < 16; k++) ram_write16(palette_image.at(offset + 2 * k), c);
  }
  static void step() { action_program::palette_fade_frame(); }
  // Enters a record state directly, over a white row and with one value in all 32 ramp words.
  // fade_step is left as it is, so a test that needs a certain step writes it after this call.
  static void start_record_state(u16 state, u16 ramp_word) {
    run([=] {
      fill_row(row_offset, colour(31, 31, 31));
      wr(fade_state, state);
      for (u32 c = 0; c < 32; c++) ram_write16(fade_ramp[c].address, ramp_word);
      wr(fade_source, record);
      wr(fade_delay_count, u16{0});
    });
  }
  GameRom rom;
};

class FadeToBlack : public Fade, public testing::WithParamInterface<std::pair<u16, u32>> {};

TEST_P(FadeToBlack, StateEightLowersEveryComponentOneLevelAStepAndEndsAfterItsFrames) {
  const auto [frames_per_step, frames] = GetParam();
  run([] { fill_row(row_offset, colour(31, 31, 31)); });
  bus_write16(record, frames_per_step, lane_word);
  run([] { start_palette_fade(record); });
  EXPECT_EQ(ram_read32(0x101698), 0x00080000u);
  // Ramp words hold a level in their high byte. Word c starts one level below c, so a component of
  // 31 finds 30 at the first step.
  for (u32 c = 1; c < 32; c++) ASSERT_EQ(ram_read16(fade_ramp[c].address), (c - 1) << 8) << c;
  u32 n = 0;
  // The bound of 200 lets a fade that never ends fail the count below instead of hanging the test.
  while (rd(fade_state) != 0 && n < 200) {
    step();
    n++;
    // Frame counts 0 and 1 both step on every frame. With 3, frames 1 and 2 leave the level at 31
    // and frame 3 brings it to 30.
    const u32 steps = frames_per_step > 1 ? n / frames_per_step : n;
    const u32 level = steps >= 31 ? 0 : 31 - steps;
    ASSERT_EQ(image(row_offset), colour(level, level, level)) << n;
    if (frames_per_step == 3) {
      ASSERT_EQ(rd(fade_delay_count), n % 3) << n;
    }
  }
  // 31 steps reach black and one more ends the state: 32 frames, or 3 x 32 = 96 at three frames a
  // step.
  EXPECT_EQ(n, frames);
}

INSTANTIATE_TEST_SUITE_P(FramesPerStep, FadeToBlack,
                         testing::Values(std::pair<u16, u32>{0, 32}, std::pair<u16, u32>{1, 32},
                                         std::pair<u16, u32>{3, 96}));

TEST_F(Fade, TheStateIsMaskedWithThreeCBeforeItRuns) {
  run([] {
    // 0x1B & 0x3C is 0x18, and the step in the low byte goes from 6 to 8.
    ram_write32(0x101698, 0x001B0006);
    for (u32 c = 1; c < 32; c++) ram_write16(fade_ramp[c].address, 0x00C0);
    wr(fade_source, stage_range_table);
  });
  step();
  EXPECT_EQ(rd(fade_state), 0x18);
  EXPECT_EQ(rd(fade_step), 8);
  start_record_state(0x01C4, 0);  // bits 6 to 8 dropped
  bus_write16(record, 2, lane_word);  // a step every second frame: the first pass draws nothing
  step();
  EXPECT_EQ(rd(fade_state), 4);
  EXPECT_EQ(image(row_offset), colour(31, 31, 31));
}

// The running state, its step and its source must all survive the call; a start that replaced just
// one of them would mix two fades.
TEST_F(Fade, StartingAFadeWhileAnotherRunsChangesNothing) {
  run([] {
    ram_write32(0x101698, 0x00040010);
    wr(fade_source, u32{0x1234});
  });
  run([] { start_palette_fade(record); });
  EXPECT_EQ(ram_read32(0x101698), 0x00040010u);
  EXPECT_EQ(rd(fade_source), 0x1234u);
}

TEST_F(Fade, AnApproachStartedAtStep248EndsAtItsFirstGateWithoutDrawing) {
  start_record_state(4, 0);
  // Record fades advance the step by 8, so 248 + 8 = 256 no longer fits the byte and the fade is
  // over before it draws.
  run([] { wr(fade_step, u8{248}); });
  step();
  EXPECT_EQ(rd(fade_state), 0);
  EXPECT_EQ(image(row_offset), colour(31, 31, 31));
}

TEST_F(Fade, AnApproachFromBlackReachesWhiteExactlyAtTheThirtyFirstStep) {
  run([] {
    fill_row(row_offset, 0);
    ram_write32(0x101698, 0x000C0000);
    wr(fade_source, one_colour_record);
    wr(fade_delay_count, u16{0});
    // Entry j starts at 31 times 8 x (j + 1), the amount a step takes off it. Entry 2 starts at
    // 744 and loses 24 a step, which brings it to 0 at step 31.
    for (u32 j = 0; j < 32; j++) ram_write16(approach_ramp[j].address, static_cast<u16>(248 * (j + 1)));
  });
  u16 previous = 0;
  for (u32 s = 1; s <= 31; s++) {
    step();
    if (s == 1) {
      // The first step's last entry: distance 2, its step down to 24 by then.
      EXPECT_EQ(ram_read16(approach_ramp[2].address), 744 - 24);
      EXPECT_EQ(rd(fade_ramp[2]), 744 - 24);
    }
    // A difference of one keeps a level of one below step 128 (steps of 8 here).
    if (s == 15 || s == 16) {
      // Step 15 stands at 15 x 8 = 120, still below 128, and step 16 at 128, where the last level
      // of difference goes.
      EXPECT_EQ(rd(fade_ramp[1]), s == 15 ? 0x0100 : 0) << s;
    }
    const u16 now = image(row_offset);
    for (u32 shift = 0; shift <= 10; shift += 5)
      ASSERT_GE((now >> shift) & 31, (previous >> shift) & 31) << s;  // never farther away
    previous = now;
    // White must not come early either: 30 steps still differ from the target and the 31st equals
    // it.
    if (s < 31) {
      ASSERT_NE(now, colour(31, 31, 31)) << s;
    }
  }
  EXPECT_EQ(image(row_offset), colour(31, 31, 31));
  EXPECT_EQ(image(row_offset + 30), colour(31, 31, 31));
  step();
  EXPECT_EQ(rd(fade_state), 0);
}

TEST_F(Fade, FadesInFromBlackAndDownFromWhiteFollowTheirRamps) {
  for (u16 state : {0x10, 0x14}) {
    start_record_state(state, state == 0x10 ? 0 : 0x1F00);
    for (u32 s = 1; s <= 31; s++) {
      step();
      const u32 comps[3] = {31, 17, 5};
      u32 shown[3];
      for (u32 k = 0; k < 3; k++) {
        const u32 c = comps[k];
        // Worked for blue, 5: state 0x10 shows 0 up to step 26, 1 at step 27 and 5 at step 31.
        // State 0x14 shows 31 up to step 5, 30 at step 6 and 5 at step 31.
        shown[k] = state == 0x10 ? (c + s > 31 ? c + s - 31 : 0) : 31 - (s > c ? s - c : 0);
      }
      ASSERT_EQ(image(row_offset), colour(shown[0], shown[1], shown[2])) << state << " " << s;
    }
    EXPECT_EQ(image(row_offset), colour(31, 17, 5));
    step();
    EXPECT_EQ(rd(fade_state), 0) << state;
  }
}

TEST_F(Fade, TheStagePaletteComesUpFromBlackOverItsRangesAndEndsExact) {
  run([] {
    for (u32 r = 64; r < 68; r++) fill_row(32 * r, 0x7FFF);
    ram_write32(0x101698, 0x00180006);
    for (u32 c = 1; c < 32; c++) ram_write16(fade_ramp[c].address, 0x00C0);
    wr(fade_source, stage_range_table);
    // The same routine also turns the colour cycle, so its control word is cleared to keep it out
    // of the checked colours.
    wr(colour_cycle, u32{0});
  });
  u32 calls = 0;
  while (rd(fade_state) != 0 && calls < 200) {
    step();
    calls++;
  }
  // Range fades advance the step by 2 and take one slot a call. From 6, 124 calls give the four
  // slots 31 passes, and the 125th takes the step to 256, past its byte, and ends the fade.
  EXPECT_EQ(calls, 125u);
  for (u32 k = 0; k < 16; k++) {
    EXPECT_EQ(image(0x800 + 2 * k), (k * 0x0421) & 0x7FFF) << k;
    EXPECT_EQ(image(0x860 + 2 * k), ((48 + k) * 0x0421) & 0x7FFF) << k;
  }
  EXPECT_EQ(image(0x840), 0x7FFF);  // the slot without rows draws nothing
}

TEST_F(Fade, ARangeSlotWithoutRowsClearsTheMarksOfItsQuarter) {
  run([] {
    ram_write32(0x101698, 0x0018000A);  // the next step is fade_step 12: slot 2
    wr(fade_source, stage_range_table);
    // The marks are one longword for each quarter of 32 rows, from 0x101724 on; this one is
    // quarter 2, where slot 2's offset 0x840 lies.
    ram_write32(0x10172C, 0xFFFFFFFF);
    run_palette_fade<version_us>();
  });
  EXPECT_EQ(ram_read32(0x10172C), 0u);
}

TEST_F(Fade, TheBossFadeDarkensEachRangeSevenLevelsOneStepEveryFourthFrame) {
  run([] {
    for (u32 r = 2; r < 6; r++) fill_row(32 * r, 0x7FFF);
    wr(frame_count, u16{0});
    ram_write32(0x101698, 0x00240006);
    for (u32 c = 1; c < 32; c++) ram_write16(fade_ramp[c].address, static_cast<u16>((c - 1) << 8));
    wr(fade_source, boss_ranges);
  });
  // 7 levels x 4 ranges x 4 frames a step make 112 frames; the state ends on the frame after them.
  for (u32 f = 0; f < 112; f++) step();
  EXPECT_EQ(rd(fade_state), 0x24);
  step();
  EXPECT_EQ(rd(fade_state), 0);
  for (u32 r = 2; r < 6; r++) EXPECT_EQ(image(32 * r + 6), colour(24, 24, 24)) << r;
}

// States 0x18 and 0x20 take a range's palette from the stage table or from the
// first special table, each by its own flag bit of game_mode_flags.
struct RangeSource {
  u16 state;
  u8 flags;
  bool special;
};

class FadeRangeSource : public Fade, public testing::WithParamInterface<RangeSource> {};

TEST_P(FadeRangeSource, TheFlagBitOfTheStateChoosesTheTable) {
  const RangeSource c = GetParam();
  run([&] {
    wr(game_mode_flags, c.flags);
    for (u32 k = 0; k < 32; k++) wr(fade_ramp[k], static_cast<u16>(k << 8));  // colours pass unchanged
    // State and step go in as one longword. At step 8 state 0x20 does not lower the ramp yet, so
    // the identity ramp holds for both states.
    wr(as<u32>(fade_state), u32{c.state} << 16 | 6);  // the next step is fade_step 8: slot 0
    wr(fade_source, stage_range_table);
    run_palette_fade<version_us>();
  });
  // Slot 0: one row at offset 0x800, quarter 2. The stage table's source holds
  // k x 0x0421, the special table's 0x7FFF - k x 0x0421.
  for (u32 k = 1; k < 16; k++) {
    const u16 expected = static_cast<u16>(c.special ? 0x7FFF - k * 0x0421 : k * 0x0421);
    ASSERT_EQ(image(0x800 + 2 * k), expected) << k;
  }
}

// State 0x18 answers to bit 7 and state 0x20 to bit 1; the cases with the other state's bit show
// that it has no effect.
INSTANTIATE_TEST_SUITE_P(States, FadeRangeSource,
                         testing::Values(RangeSource{0x18, 0x00, false}, RangeSource{0x18, 0x02, false},
                                         RangeSource{0x18, 0x80, true}, RangeSource{0x20, 0x00, false},
                                         RangeSource{0x20, 0x02, true}, RangeSource{0x20, 0x80, false}));

// State 0x20 lowers ramp words 1 to fade_step / 8 - 1 by 0x40 from the step
// that reaches 16 on.
TEST_F(Fade, StateTwentyLowersTheRampFromStepSixteenOn) {
  for (u8 before : {u8{12}, u8{14}, u8{22}}) {
    run([&] {
      for (u32 c = 1; c < 32; c++) wr(fade_ramp[c], static_cast<u16>(0x1000 + c));
      wr(as<u32>(fade_state), u32{0x20} << 16 | before);
      wr(fade_source, stage_range_table);
      run_palette_fade<version_us>();
    });
    // An exclusive bound: 12 goes to 14 and lowers nothing, 14 to 16 lowers word 1, and 22 to 24
    // lowers words 1 and 2.
    const u32 lowered = before + 2 >= 16 ? (before + 2) / 8 : 1;  // words 1 to lowered - 1
    for (u32 c = 1; c < 5; c++)
      EXPECT_EQ(rd(fade_ramp[c]), 0x1000 + c - (c < lowered ? 0x40 : 0)) << int{before} << " " << c;
  }
}

// A step towards a colour moves each component by the ramp's level for its
// distance; a component already at its target stays, whatever word 0 holds.
TEST_F(Fade, ApproachingAColourLeavesTheComponentsAtTheirTarget) {
  u16 nearer = 0, back = 0;
  run([&] {
    wr(fade_ramp[0], u16{0x0500});
    for (u32 c = 1; c < 32; c++) wr(fade_ramp[c], u16{0x0100});
    // The target is the high word and the present colour the low one. The ramp's level is the
    // distance left after the step: red 5 is 15 away from 20, word 15 holds one level, and the
    // result is 19. From 25 it is 21.
    nearer = approach_colour(u32{colour(10, 20, 3)} << 16 | colour(10, 5, 3), fade_ramp[0].address);
    back = approach_colour(u32{colour(10, 20, 3)} << 16 | colour(10, 25, 3), fade_ramp[0].address);
  });
  EXPECT_EQ(nearer, colour(10, 19, 3));
  EXPECT_EQ(back, colour(10, 21, 3));
}

TEST_F(Fade, StateOneCDarkensEachRangeInPlaceALevelAPassToBlack) {
  run([] {
    for (u32 r = 64; r < 68; r++) fill_row(32 * r, colour(31, 20, 3));
    // Word 0 is set apart because (0 - 1) << 8 would give 0xFF00 and a black component would not
    // stay black.
    for (u32 c = 0; c < 32; c++) wr(fade_ramp[c], static_cast<u16>(c == 0 ? 0 : (c - 1) << 8));
    wr(as<u32>(fade_state), u32{0x001C0006});
    wr(fade_source, stage_range_table);
    wr(colour_cycle, u32{0});
  });
  for (u32 k = 0; k < 4; k++) step();  // each slot once
  EXPECT_EQ(image(0x800), colour(30, 19, 2));
  EXPECT_EQ(image(0x860), colour(30, 19, 2));
  EXPECT_EQ(image(0x840), colour(31, 20, 3));  // the slot without rows
  u32 calls = 4;
  while (rd(fade_state) != 0 && calls < 200) {
    step();
    calls++;
  }
  EXPECT_EQ(calls, 125u);
  EXPECT_EQ(image(0x800), 0);
  EXPECT_EQ(image(0x820), 0);
}

// The cycle's high word is a signed run length and its low word the run's offset in the image. A
// positive length moves the first colour to the end, a negative one the last to the front; a
// length of 1 or -1 turns nothing and marks no row.
struct CycleCase {
  u32 cycle;
  u16 after[3];
  u32 marks;
};

class ColourCycle : public Fade, public testing::WithParamInterface<CycleCase> {};

TEST_P(ColourCycle, TurnsItsRunOnePlaceEveryFourthFrame) {
  const CycleCase c = GetParam();
  run([&] {
    ram_write16(0x108910, 0xA);
    ram_write16(0x108912, 0xB);
    ram_write16(0x108914, 0xC);
    wr(colour_cycle, c.cycle);
    wr(frame_count, u16{1});
    run_palette_fade<version_us>();  // frame_count 1: no turn
    EXPECT_EQ(ram_read16(0x108910), 0xA);
    wr(frame_count, u16{4});
    run_palette_fade<version_us>();
  });
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(ram_read16(0x108910 + 2 * k), c.after[k]) << k;
  // Offset 0x20 is row 1, hence bit 1 of quarter 0's marks.
  EXPECT_EQ(ram_read32(0x101724), c.marks);
}

INSTANTIATE_TEST_SUITE_P(Runs, ColourCycle,
                         testing::Values(CycleCase{0x00030020, {0xB, 0xC, 0xA}, 0x2},
                                         CycleCase{0xFFFD0020, {0xC, 0xA, 0xB}, 0x2},
                                         CycleCase{0x00020020, {0xB, 0xA, 0xC}, 0x2},
                                         CycleCase{0xFFFE0020, {0xB, 0xA, 0xC}, 0x2},
                                         CycleCase{0x00010020, {0xA, 0xB, 0xC}, 0},
                                         CycleCase{0xFFFF0020, {0xA, 0xB, 0xC}, 0}));

// The second step checks that the count stays at zero and does not wrap to 0xFFFF.
TEST_F(Fade, TheBulletPauseCountsDownToZero) {
  run([] { wr(bullets_off, u16{1}); });
  step();
  EXPECT_EQ(rd(bullets_off), 0);
  step();
  EXPECT_EQ(rd(bullets_off), 0);
}

}  // namespace startup_fade_test
