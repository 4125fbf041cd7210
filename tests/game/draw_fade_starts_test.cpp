// The fade starts: the fade block word for word, the fade in that yields to a
// running fade, and the whole fades run by the fade machine.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/startup/startup.h"
#include "support/action_program.h"

namespace draw_fade_starts_test {

using action_program::run;

constexpr u32 ranges = 0x054000;  // a range table: one row of 16 colours a quarter
constexpr u32 colours = 0x055000;

u16 colour(u32 g, u32 r, u32 b) { return static_cast<u16>(g << 10 | r << 5 | b); }

// The fade block from the state word to the colour cycle, as words.
std::vector<u16> fade_block() {
  std::vector<u16> w;
  for (u32 a = fade_state.address; a < colour_cycle.address + 4; a += 2) w.push_back(ram_read16(a));
  return w;
}

class FadeStarts : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 q = 0; q < 4; q++) rom.put32(ranges + 4 * q, 0x00010000 | (0x0100 + 0x20 * q));
    for (u32 q = 0; q < 4; q++) rom.put32(stage_range_table + 4 * q, 0x00010000 | (0x0200 + 0x20 * q));
    action_program::start(rom);
    // Something in every word of the block, as a fade and a cycle leave it.
    run([] {
      for (u32 a = fade_state.address; a < colour_cycle.address + 4; a += 2) ram_write16(a, 0x5A5A);
    });
  }
  // Words of the block as a start leaves them: the state long, 31 ramp words,
  // the table, the untouched words up to the cycle, the cycle.
  static std::vector<u16> range_start(u32 state_long, const std::vector<u16>& ramp, u32 table) {
    std::vector<u16> w = {static_cast<u16>(state_long >> 16), static_cast<u16>(state_long)};
    w.insert(w.end(), ramp.begin(), ramp.end());
    w.push_back(static_cast<u16>(table >> 16));
    w.push_back(static_cast<u16>(table));
    for (u32 a = fade_delay_count.address; a < colour_cycle.address; a += 2) w.push_back(0x5A5A);
    w.push_back(0);
    w.push_back(0);
    return w;
  }
  static void fill_ranges(u32 first_offset, u16 c) {
    for (u32 k = 0; k < 64; k++) ram_write16(palette_image.at(first_offset + 2 * k), c);
  }
  static void step() { action_program::palette_fade_frame(); }
  GameRom rom;
};

// The ramp words of components 1-31: 0x0000, 0x0100 .. 0x1E00 to black;
// 0x0200, 0x0300 .. 0x1F00 and 0x1F00 again to white.
std::vector<u16> ramp_to_black() {
  std::vector<u16> w;
  for (u32 k = 0; k < 31; k++) w.push_back(static_cast<u16>(k * 0x100));
  return w;
}
std::vector<u16> ramp_to_white() {
  std::vector<u16> w;
  for (u32 k = 0; k < 30; k++) w.push_back(static_cast<u16>((k + 2) * 0x100));
  w.push_back(0x1F00);
  return w;
}

TEST_F(FadeStarts, TheFadeToBlackWritesItsBlockAndStopsTheColourCycle) {
  run([] { start_palette_fade_out(ranges); });
  EXPECT_EQ(fade_block(), range_start(0x001C0006, ramp_to_black(), ranges));
  EXPECT_EQ(ram_read16(fade_ramp[31].address), 0x1E00);
}

TEST_F(FadeStarts, TheFixedFadeToBlackTakesTheWholeScreensTable) {
  run([] { start_palette_fade_1c_fixed<version_us>(); });
  EXPECT_EQ(fade_block(), range_start(0x001C0006, ramp_to_black(), stage_range_table));
}

TEST_F(FadeStarts, TheFadeToWhiteRaisesEveryComponentUpToThirtyOne) {
  run([] { start_palette_fade_1c(ranges); });
  EXPECT_EQ(fade_block(), range_start(0x001C0106, ramp_to_white(), ranges));
  EXPECT_EQ(ram_read16(fade_ramp[30].address), 0x1F00);
  EXPECT_EQ(ram_read16(fade_ramp[31].address), 0x1F00);
}

TEST_F(FadeStarts, TheFadeInStartsOnlyWhenNoFadeRuns) {
  const std::vector<u16> running = fade_block();
  run([] { start_palette_fade_in(colours); });
  EXPECT_EQ(fade_block(), running);
  run([] {
    wr(fade_state, u16{0});
    start_palette_fade_in(colours);
  });
  std::vector<u16> expected = {0x0010};
  expected.insert(expected.end(), 32, 0);
  expected.push_back(static_cast<u16>(colours >> 16));
  expected.push_back(static_cast<u16>(colours));
  expected.push_back(0);
  for (u32 a = fade_delay_count.address + 2; a < colour_cycle.address + 4; a += 2) expected.push_back(0x5A5A);
  EXPECT_EQ(fade_block(), expected);
}

TEST_F(FadeStarts, TheFadeToBlackReplacesARunningFadeIn) {
  run([] {
    wr(fade_state, u16{0});
    start_palette_fade_in(colours);
    start_palette_fade_out(ranges);
  });
  EXPECT_EQ(rd(fade_state), 0x1C);
  EXPECT_EQ(rd(fade_source), ranges);
}

struct WholeFade {
  bool to_white;
  u16 from, to;
};

class WholeFades : public FadeStarts, public testing::WithParamInterface<WholeFade> {};

// 124 working frames, each range every fourth: 31 passes of each; the 125th
// frame end ends the fade.
TEST_P(WholeFades, EveryColourArrivesWithin124FramesAndTheFadeEndsAtThe125th) {
  const WholeFade f = GetParam();
  run([=] {
    fill_ranges(0x0100, f.from);
    if (f.to_white) start_palette_fade_1c(ranges);
    else start_palette_fade_out(ranges);
  });
  for (u32 n = 0; n < 123; n++) step();
  // Range 3 is drawn at the 124th frame: one level short until then.
  EXPECT_NE(ram_read16(palette_image.at(0x0160)), f.to);
  EXPECT_EQ(ram_read16(palette_image.at(0x0100)), f.to);
  step();
  for (u32 k = 0; k < 64; k++) ASSERT_EQ(ram_read16(palette_image.at(0x0100 + 2 * k)), f.to) << k;
  EXPECT_EQ(rd(fade_state), 0x1C);
  step();
  EXPECT_EQ(rd(fade_state), 0);
  step();
  EXPECT_EQ(rd(fade_state), 0);
}

INSTANTIATE_TEST_SUITE_P(Fades, WholeFades,
                         testing::Values(WholeFade{false, colour(31, 31, 31), 0},
                                         WholeFade{false, colour(31, 0, 17), 0},
                                         WholeFade{true, colour(0, 0, 0), colour(31, 31, 31)},
                                         WholeFade{true, colour(31, 0, 5), colour(31, 31, 31)}));

}  // namespace draw_fade_starts_test
