// The four fade starts of the stage flow, each run to its end by the frame
// end's fade machine, and the guard of the three that wait for no fade.
#include <gtest/gtest.h>

#include <vector>

#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/action_program.h"

namespace stage_flow_fade_starters_test {

using action_program::run;

// Starts each of four palette fades on one row of sixteen colours and steps the fade machine until
// its state returns to 0, comparing the palette image with the target. SetUp writes the fade
// tables and colours before the program starts. A nonzero state means a fade is running: three of
// the starts then do nothing, while the fourth takes over. Tests that chain fades therefore run
// each one to its end first.
constexpr u32 table_04 = 0x054000;  // {frames, rows, offset, target address}
constexpr u32 table_0c = 0x054100;  // {frames, rows, offset, target colour}
constexpr u32 table_14 = 0x054200;  // {frames, rows, offset, source address}
constexpr u32 colours = 0x055000;
constexpr u16 row = 0x0040;  // row 2 of the palette image

// Five bits each: green from bit 10, red from bit 5, blue from bit 0. So colour(3, 17, 29) is
// 0x0E3D.
u16 colour(u32 g, u32 r, u32 b) { return static_cast<u16>(g << 10 | r << 5 | b); }
u16 image(u32 offset) { return ram_read16(palette_image.at(offset)); }
void fill_row(u32 offset, u16 c) {
  for (u32 k = 0; k < 16; k++) ram_write16(palette_image.at(offset + 2 * k), c);
}
// Every word from the fade state through the colour cycle's long, so that one comparison covers
// the whole state block.
std::vector<u16> block() {
  std::vector<u16> w;
  for (u32 a = fade_state.address; a < colour_cycle.address + 4; a += 2) w.push_back(ram_read16(a));
  return w;
}
// Fade-machine frames until the fade ends; their count.
u32 run_to_end() {
  u32 n = 0;
  // The bound turns a fade that never ends into a wrong count instead of a hang.
  while (rd(fade_state) != 0 && n < 300) {
    action_program::palette_fade_frame();
    n++;
  }
  return n;
}

class FadeStarters : public testing::Test {
 protected:
  void SetUp() override {
    // Three different gradients, so swapped channels or shifted colours would not match.
    for (u32 k = 0; k < 16; k++) rom.put16(colours + 2 * k, colour(k, 31 - k, 2 * k % 32));
    for (u32 t : {table_04, table_0c, table_14}) {
      rom.put16(t, 0);
      rom.put16(t + 2, 1);
      rom.put16(t + 4, row);
    }
    rom.put32(table_04 + 6, colours);
    rom.put16(table_0c + 6, colour(3, 17, 29));
    rom.put32(table_14 + 6, colours);
    // The whole-screen table of the fade from black: one row at 0x800, the
    // stage table's source for it (stage 0, quarter 2).
    rom.put32(stage_range_table, 0x00010800);
    for (u32 q = 1; q < 4; q++) rom.put32(stage_range_table + 4 * q, 0);
    // The source pointer is used with the row's offset added, so 0x800 is taken off here to land
    // on the colours.
    rom.put32(0x029296 + 8, colours - 0x800);
    action_program::start(rom);
  }
  GameRom rom;
};

TEST_F(FadeStarters, TheApproachesReachTheirTargetsInThirtyTwoSteps) {
  run([] {
    fill_row(row, colour(31, 0, 31));
    start_palette_fade_04(table_04);
  });
  EXPECT_EQ(ram_read32(fade_state.address), 0x00040000u);
  EXPECT_EQ(rd(fade_source), table_04);
  // Steps of 248 reach 248 * 32 = 0x1F00, which is 31 in 8.8 fixed point, exactly on the
  // thirty-second frame.
  for (u32 k = 0; k < 32; k++) ASSERT_EQ(rd(approach_ramp[k]), 248 * (k + 1)) << k;
  EXPECT_EQ(run_to_end(), 32u);
  for (u32 k = 0; k < 16; k++) EXPECT_EQ(image(row + 2 * k), colour(k, 31 - k, 2 * k % 32)) << k;

  // Accepted because the first fade has run out and left the state at 0; it starts from that
  // fade's colours.
  run([] { start_palette_fade_0c(table_0c); });
  EXPECT_EQ(ram_read32(fade_state.address), 0x000C0000u);
  EXPECT_EQ(run_to_end(), 32u);
  for (u32 k = 0; k < 16; k++) EXPECT_EQ(image(row + 2 * k), colour(3, 17, 29)) << k;
}

TEST_F(FadeStarters, FourteenComesDownFromWhiteToTheColours) {
  run([] {
    // A black row beforehand shows that the fade begins at white and not at the colours already
    // there.
    fill_row(row, 0);
    start_palette_fade_14(table_14);
  });
  EXPECT_EQ(rd(fade_state), 0x14);
  for (u32 c = 0; c < 32; c++) ASSERT_EQ(rd(fade_ramp[c]), 0x1F00) << c;
  EXPECT_EQ(rd(fade_step), 0);
  action_program::palette_fade_frame();
  for (u32 k = 0; k < 16; k++) {
    const u16 c = image(row + 2 * k);
    for (u32 shift = 0; shift <= 10; shift += 5) ASSERT_GE((c >> shift) & 31, 30u) << k;
  }
  // One frame has already run above, so 31 more make the same 32 as the approaches.
  EXPECT_EQ(run_to_end(), 31u);
  for (u32 k = 0; k < 16; k++) EXPECT_EQ(image(row + 2 * k), colour(k, 31 - k, 2 * k % 32)) << k;
}

TEST_F(FadeStarters, EighteenComesUpFromBlackAndEndsOnItsHundredTwentyFifthFrame) {
  run([] {
    fill_row(0x800, 0x7FFF);
    start_palette_fade_18<version_us>();
  });
  EXPECT_EQ(ram_read32(fade_state.address), 0x00180006u);
  for (u32 c = 1; c < 32; c++) ASSERT_EQ(rd(fade_ramp[c]), 0x00C0) << c;
  EXPECT_EQ(rd(fade_source), stage_range_table);
  EXPECT_EQ(rd(colour_cycle), 0u);
  action_program::palette_fade_frame();
  EXPECT_LE(image(0x800 + 2 * 15) & 31, 1);  // black or nearly
  // Frames 2 to 124; the fade must still be running after them and stop on the next.
  for (u32 n = 2; n <= 124; n++) action_program::palette_fade_frame();
  EXPECT_EQ(rd(fade_state), 0x18);
  action_program::palette_fade_frame();
  EXPECT_EQ(rd(fade_state), 0);
  for (u32 k = 0; k < 16; k++) EXPECT_EQ(image(0x800 + 2 * k), colour(k, 31 - k, 2 * k % 32)) << k;
}

TEST_F(FadeStarters, AGuardedStartDuringAFadeChangesNothingAndEighteenReplacesIt) {
  run([] {
    // The filler makes each stray write visible; the nonzero state set after it is what the guard
    // sees as a running fade.
    for (u32 a = fade_state.address; a < colour_cycle.address + 4; a += 2) ram_write16(a, 0x5A5A);
    wr(fade_state, u16{0x0008});
  });
  const std::vector<u16> running = block();
  run([] {
    start_palette_fade_04(table_04);
    start_palette_fade_0c(table_0c);
    start_palette_fade_14(table_14);
  });
  EXPECT_EQ(block(), running);
  run([] { start_palette_fade_18<version_us>(); });
  EXPECT_EQ(rd(fade_state), 0x18);
  // The takeover rewrites only what it uses: the delay count and the approach ramp keep their
  // filler.
  EXPECT_EQ(rd(fade_delay_count), 0x5A5A);
  for (u32 k = 0; k < 32; k++) ASSERT_EQ(rd(approach_ramp[k]), 0x5A5A) << k;
}

}  // namespace stage_flow_fade_starters_test
