// Background strips from a map stream, the 2 x 2 tile groups, the line-scroll
// tables and bands, the block fill and the bomb slot frames, read back from
// video RAM through the bus.
#include <gtest/gtest.h>

#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace stage_flow_background_test {

constexpr u32 stream = 0x050000;
constexpr u32 record = 0x10E000;  // a StripRecord of the test's own

u32 cell(u32 address) { return bus_read32(address); }
// A row takes 128 bytes, which is 32 cells of 4 bytes.
u32 layer0_cell(u32 row, u32 column) { return cell(vram_layer0 + 128 * row + 4 * column); }

// Builds a small map stream in the ROM and draws single strips from it through a record in work
// RAM.
class Background : public testing::Test {
 protected:
  // A strip is 40 bytes: ten groups of one long each, and each group uses four codes in a row.
  // Group 2 of strip 1, for example, has first code 0x48, stored as 0x120 at stream + 48.
  void SetUp() override {
    // Group g of strip s: attribute 0x0100 + s, first code 0x40 * s + 4 * g (stored x 4).
    for (u32 s = 0; s < 4; s++)
      for (u32 g = 0; g < 10; g++)
        rom.put32(stream + 40 * s + 4 * g, (0x0100u + s) << 16 | (4 * (0x40 * s + 4 * g)));
    // A lone group after the four strips, with both low bits of its code word set: 0x1203 must
    // give first code 0x480.
    rom.put32(stream + 160, 0x0C001203);
    on_fiber::start(rom);
  }
  // Sets the record's step and stream, draws once and returns the flags. Z is set when the step
  // has wrapped to 0.
  static Flags strip_at(u16 step, u32 from) {
    Flags f;
    on_fiber::run([&] {
      wr(strip_step, record, step);
      wr(strip_stream, record, from);
      f = draw_background_strip(vram_layer0, record);
    });
    return f;
  }
  GameRom rom;
};

// The column pair starts at half the step, so step 8 gives columns 4 and 5. The stream moves on by
// one strip, 40 bytes.
TEST_F(Background, AStripAtAMultipleOfFourFillsTwoColumnsOfTwentyRows) {
  const Flags f = strip_at(8, stream + 40);
  EXPECT_FALSE(f.z);
  EXPECT_EQ(rd(strip_step, record), 9);
  EXPECT_EQ(rd(strip_stream, record), stream + 80);
  // Strip 1 at step 8: cells 4 and 5 of rows 0-19.
  for (u32 g = 0; g < 10; g++) {
    // The codes of a group run down the right column first and then down the left one.
    const u32 code = 0x40 + 4 * g;
    ASSERT_EQ(layer0_cell(2 * g, 5), 0x01010000u | code) << g;
    ASSERT_EQ(layer0_cell(2 * g, 4), 0x01010000u | (code + 2)) << g;
    ASSERT_EQ(layer0_cell(2 * g + 1, 4), 0x01010000u | (code + 3)) << g;
    ASSERT_EQ(layer0_cell(2 * g + 1, 5), 0x01010000u | (code + 1)) << g;
  }
  // The cells just below the strip and on either side of it must stay empty.
  EXPECT_EQ(layer0_cell(20, 4), 0u);
  EXPECT_EQ(layer0_cell(0, 6), 0u);
  EXPECT_EQ(layer0_cell(0, 3), 0u);
}

TEST_F(Background, StepZeroDrawsCellsZeroAndOne) {
  strip_at(0, stream);
  EXPECT_EQ(layer0_cell(0, 1), 0x01000000u);
  EXPECT_EQ(layer0_cell(0, 0), 0x01000002u);
  EXPECT_EQ(layer0_cell(1, 0), 0x01000003u);
  EXPECT_EQ(layer0_cell(1, 1), 0x01000001u);
}

// A step that is not a multiple of four leaves the stream where it is. Step 63 becomes 64, which
// wraps to 0; by then 16 strips of two columns have covered all 32 columns.
TEST_F(Background, StepsBetweenMultiplesOfFourOnlyCountAndSixtyThreeWraps) {
  for (u16 step : {1, 2, 3}) {
    const Flags f = strip_at(step, stream);
    EXPECT_FALSE(f.z) << step;
    EXPECT_EQ(rd(strip_step, record), step + 1) << step;
    EXPECT_EQ(rd(strip_stream, record), stream) << step;
  }
  for (u32 r = 0; r < 32; r++)
    for (u32 c = 0; c < 32; c++) ASSERT_EQ(layer0_cell(r, c), 0u) << r << " " << c;
  const Flags f = strip_at(63, stream);
  EXPECT_TRUE(f.z);
  EXPECT_EQ(rd(strip_step, record), 0);
}

TEST_F(Background, TheCodeWordsTwoLowBitsAreDropped) {
  strip_at(4, stream + 160);
  EXPECT_EQ(layer0_cell(0, 3), 0x0C000480u);
  EXPECT_EQ(layer0_cell(1, 3), 0x0C000481u);
  EXPECT_EQ(layer0_cell(0, 2), 0x0C000482u);
  EXPECT_EQ(layer0_cell(1, 2), 0x0C000483u);
}

TEST_F(Background, TheLineScrollTablesCountTheLinesInBothForms) {
  struct Form {
    u8 flag;
    u32 first, last;
  };
  for (const Form f : {Form{0, 0xFFFFFFFF, 0xFFFF013E}, Form{0xFF, 0x00000001, 0x00000140}}) {
    on_fiber::run([&] {
      wr(screen_not_flipped, f.flag);
      for (u32 table : {layer0_line_scroll, layer1_line_scroll}) bus_write32(table + 4 * 320, 0x12345678);
      init_line_scroll();
    });
    for (u32 table : {layer0_line_scroll, layer1_line_scroll}) {
      EXPECT_EQ(cell(table), f.first) << std::hex << table;
      EXPECT_EQ(cell(table + 4 * 319), f.last) << std::hex << table;
      EXPECT_EQ(cell(table + 4 * 320), 0x12345678u) << std::hex << table;  // 320 lines alone
      EXPECT_EQ(cell(table + 4 * 160), (f.first & 0xFFFF0000u) | ((f.first + 160) & 0xFFFF));
    }
  }
}

// The start address 0x282 is 4 * 160 + 2, the low word of entry 160. From there 32 entries are
// marked each way, 160-191 and 129-160.
TEST_F(Background, ABandOfOffsetZeroMarksEntryOneSixtyTwiceAndThirtyOneEachSide) {
  u16 back = 0xFFFF;
  on_fiber::run([&] {
    wr(screen_not_flipped, u8{0});
    init_line_scroll();
    back = set_line_scroll_band(0, layer0_line_scroll + 0x282);
  });
  EXPECT_EQ(back, 0);
  for (u32 e = 0; e < 320; e++) {
    const u16 low = bus_read16(layer0_line_scroll + 4 * e + 2, lane_word);
    if (e >= 129 && e <= 191) {
      ASSERT_EQ(low, 390) << e;
    } else {
      // Outside the band the line count must be unchanged: entry 100 holds 99, and entry 0 holds
      // -1 as 0xFFFF.
      ASSERT_EQ(low, static_cast<u16>(e - 1)) << e;
    }
    ASSERT_EQ(bus_read16(layer0_line_scroll + 4 * e, lane_word), 0xFFFF) << e;
  }
  // A band further out: offset 0x80 marks 192-223 and 97-128.
  on_fiber::run([] { set_line_scroll_band(0x80, layer1_line_scroll + 0x282); });
  // Offset 0x80 is 32 entries of 4 bytes, so each half of the band begins 32 entries away from
  // entry 160 and the middle keeps its count.
  EXPECT_EQ(bus_read16(layer1_line_scroll + 4 * 192 + 2, lane_word), 390);
  EXPECT_EQ(bus_read16(layer1_line_scroll + 4 * 223 + 2, lane_word), 390);
  EXPECT_EQ(bus_read16(layer1_line_scroll + 4 * 97 + 2, lane_word), 390);
  EXPECT_EQ(bus_read16(layer1_line_scroll + 4 * 128 + 2, lane_word), 390);
  EXPECT_EQ(bus_read16(layer1_line_scroll + 4 * 160 + 2, lane_word), 159);
  EXPECT_EQ(bus_read16(layer1_line_scroll + 4 * 224 + 2, lane_word), 223);
}

// Both counts are one less than the size: 1 gives two rows and 2 gives three columns. The address
// names the top right cell, and the columns go left from 10 to 8.
TEST_F(Background, TheBlockFillGoesDownTheRowsOfEachColumnAndTheColumnsDownward) {
  on_fiber::run([] { fill_tile_block_16x16(0xF5000243, 1, 2, vram_layer0 + 128 * 3 + 4 * 10); });
  for (u32 r = 3; r <= 4; r++)
    for (u32 c = 8; c <= 10; c++) EXPECT_EQ(layer0_cell(r, c), 0xF5000243u) << r << " " << c;
  EXPECT_EQ(layer0_cell(5, 10), 0u);
  EXPECT_EQ(layer0_cell(3, 7), 0u);
  EXPECT_EQ(layer0_cell(3, 11), 0u);
}

// The frames lie 512 bytes apart and repeat the same six codes, in pairs 0x718/0x719, 0x71A/0x71B
// and 0x71C/0x71D.
TEST_F(Background, SevenBombSlotFramesOfThreeByTwoCellsDownTheTextLayer) {
  on_fiber::run([] { draw_bomb_slot_frames(0x401008); });
  for (u32 k = 0; k < 7; k++) {
    const u32 p = 0x401008 + 512 * k;
    for (u32 run = 0; run < 3; run++) {
      ASSERT_EQ(game_rom::text_cell(p - 4 * run), 0xFD000718u + 2 * run) << k;
      ASSERT_EQ(game_rom::text_cell(p - 4 * run + 256), 0xFD000719u + 2 * run) << k;
    }
  }
  // The place where an eighth frame would start, 0x401E08, must stay empty.
  EXPECT_EQ(game_rom::text_cell(0x401008 + 512 * 7), 0u);
}

}  // namespace stage_flow_background_test
