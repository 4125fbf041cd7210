// The palette image and its dirty marks: the marks a routine sets, the loads
// that the whole-screen fades refuse, and the uploads at the vblank.
#include <gtest/gtest.h>

#include "game/startup/startup.h"
#include "support/action_program.h"

namespace startup_palette_test {

using action_program::run;

constexpr u32 mask = 0x101724;

class Palette : public testing::Test {
 protected:
  void SetUp() override {
    // Base palette: colour word w of the image holds 0x1000 + w.
    for (u32 w = 0; w < 0x800; w++) rom.put16(base_palette + 2 * w, static_cast<u16>(0x1000 + w));
    // A source of 64 colours and the records that name it.
    for (u32 k = 0; k < 64; k++) rom.put16(0x050000 + 2 * k, static_cast<u16>(0x0200 + k));
    rom.put16(0x051000, 2);  // PaletteRowsRecord: rows 2 and 3
    rom.put16(0x051002, 0x0040);
    rom.put32(0x051004, 0x050000);
    rom.put16(0x051010, 1);  // PaletteFillRecord: row 5
    rom.put16(0x051012, 0x00A0);
    rom.put16(0x051014, 0x7C1F);
    rom.put16(0x051020, 5);  // ColourRunRecord: 5 colours from colour 0x402
    rom.put16(0x051022, 0x0804);
    rom.put32(0x051024, 0x050000);
    rom.put16(0x051030, 0);  // PaletteRowsRecord with no rows
    rom.put16(0x051032, 0x0000);
    rom.put32(0x051034, 0x050000);
    action_program::start(rom);
    clear_marks();
  }
  static void clear_marks() {
    for (u32 k = 0; k < 4; k++) ram_write32(mask + 4 * k, 0);
  }
  static u16 image(u32 offset) { return ram_read16(palette_image.at(offset)); }
  GameRom rom;
};

struct MarkCase {
  u32 mark;
  u32 before[5];  // the four mask longs and the long after them
  u32 after[5];
};

class PaletteMarks : public Palette, public testing::WithParamInterface<MarkCase> {};

TEST_P(PaletteMarks, AMarkWordSetsTheBitsOfItsRowsOnly) {
  const MarkCase c = GetParam();
  run([&] {
    for (u32 k = 0; k < 5; k++) ram_write32(mask + 4 * k, c.before[k]);
    mark_palette_blocks_dirty(c.mark);
  });
  // The frame's vblank came before the action, so the marks are still there.
  for (u32 k = 0; k < 5; k++) EXPECT_EQ(ram_read32(mask + 4 * k), c.after[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Words, PaletteMarks,
    testing::Values(MarkCase{0x00010020, {0, 0, 0, 0, 0}, {0x2, 0, 0, 0, 0}},
                    MarkCase{0x00020FC0, {0, 0, 0, 0, 0x1234}, {0, 0, 0, 0xC0000000, 0x1234}},
                    MarkCase{0x00000240, {0xFFFFFFFF, 0x5, 0, 0, 0}, {0, 0x5, 0, 0, 0}},
                    MarkCase{0x000303C0, {0, 0, 0, 0, 0}, {0xC0000000, 0x1, 0, 0, 0}}));

TEST_F(Palette, AColourRunMarksEveryRowItTouches) {
  run([] { mark_colour_range_dirty(0x0003001C); });
  EXPECT_EQ(ram_read32(mask), 0x3u);
  clear_marks();
  run([] { mark_colour_range_dirty(0x00100020); });
  EXPECT_EQ(ram_read32(mask), 0x2u);
}

TEST_F(Palette, MarkedRowsReachPaletteRamAtTheNextVblankAndTheMarksClear) {
  ram_write16(palette_image.at(0x80), 0x5555);  // the row after the two
  run([] { copy_palette_rows(0x051000); });
  EXPECT_EQ(image(0x80), 0x5555);
  EXPECT_EQ(ram_read32(mask), 0x0Cu);
  EXPECT_EQ(board_memory.palette_ram[0x20], 0);  // not before the vblank
  action_program::frames(1);
  EXPECT_EQ(ram_read32(mask), 0u);
  for (u32 k = 0; k < 32; k++) ASSERT_EQ(board_memory.palette_ram[0x20 + k], 0x0200 + k) << k;
  EXPECT_EQ(board_memory.palette_ram[0x1F], 0);
  EXPECT_EQ(board_memory.palette_ram[0x40], 0);
}

TEST_F(Palette, TheWholeScreenFadesRefuseLoadsAndTheOthersDoNot) {
  for (u16 state : {0x18, 0x1C, 0x20, 0x24}) {
    ram_write16(0x101698, state);
    run([] { copy_palette_rows(0x051000); });
    EXPECT_EQ(image(0x40), 0) << state;
    EXPECT_EQ(ram_read32(mask), 0u) << state;
  }
  ram_write16(0x101698, 0x14);
  run([] { copy_palette_rows(0x051000); });
  EXPECT_EQ(image(0x40), 0x0200);
  EXPECT_EQ(ram_read32(mask), 0x0Cu);
}

TEST_F(Palette, AFillWritesItsColourIntoEveryWordOfTheRow) {
  run([] { fill_palette_rows(0x051010); });
  for (u32 k = 0; k < 16; k++) EXPECT_EQ(image(0xA0 + 2 * k), 0x7C1F) << k;
  EXPECT_EQ(image(0xC0), 0);
  EXPECT_EQ(ram_read32(mask), 1u << 5);
}

TEST_F(Palette, AColourRunCopiesExactlyItsCount) {
  run([] { load_colour_run(0x051020); });
  EXPECT_EQ(image(0x802), 0);
  for (u32 k = 0; k < 5; k++) EXPECT_EQ(image(0x804 + 2 * k), 0x0200 + k) << k;
  EXPECT_EQ(image(0x80E), 0);
  EXPECT_EQ(ram_read32(mask + 8), 0x1u);
}

TEST_F(Palette, ARecordWithoutRowsIsRefusedRatherThanRunPastTheImage) {
  run([] {
    ram_write32(mask, 0x10);
    copy_palette_rows(0x051030);
  });
  EXPECT_EQ(image(0), 0);
  EXPECT_EQ(ram_read32(mask), 0x10u);
  run([] { clear_palette_rows(0x00010000, 0xFFFF, palette_image.address); });
  EXPECT_EQ(ram_read16(0x1098F0), 0);
}

TEST_F(Palette, TheBasePalettesFillTheImageStopTheFadesAndMarkEveryRow) {
  ram_write32(0x101698, 0x00180006);
  ram_write32(0x101720, 0x00030020);
  ram_write32(palette_image.address + 0x1000, 0x13579BDF);  // what follows the image
  run([] { load_base_palettes(); });
  EXPECT_EQ(ram_read32(palette_image.address + 0x1000), 0x13579BDFu);
  for (u32 k = 0; k < 4; k++) EXPECT_EQ(ram_read32(mask + 4 * k), 0xFFFFFFFFu) << k;
  EXPECT_EQ(ram_read32(0x101698), 0u);
  EXPECT_EQ(ram_read32(0x101720), 0u);
  action_program::frames(1);
  for (u32 w = 0; w < 0x800; w++) ASSERT_EQ(board_memory.palette_ram[w], 0x1000 + w) << w;
}

TEST_F(Palette, ClearingAllPalettesTakesFourFramesAQuarterAVblank) {
  run([] { load_base_palettes(); });
  action_program::frames(1);
  const u64 start = m68k_board_frame_count();
  ram_write32(0x1098F0, 0x12345678);  // the long after the image
  run([] { clear_all_palettes<version_us>(); });
  // Each of the routine's frames has uploaded one more quarter.
  for (u32 quarter = 0; quarter < 4; quarter++) {
    for (u32 q = 0; q < 4; q++) {
      const u16 expected = q < quarter ? 0 : static_cast<u16>(0x1000 + 0x200 * q);
      ASSERT_EQ(board_memory.palette_ram[0x200 * q], expected) << quarter << " " << q;
    }
    action_program::frames(1);
  }
  EXPECT_EQ(m68k_board_frame_count() - start, 4u + 1u);
  for (u32 w = 0; w < 0x800; w++) ASSERT_EQ(board_memory.palette_ram[w], 0) << w;
  for (u32 w = 0; w < 0x800; w++) ASSERT_EQ(image(2 * w), 0) << w;
  EXPECT_EQ(ram_read32(0x1098F0), 0x12345678u);
}

TEST_F(Palette, CopyingRowsNowStopsTheFadeAndClearingRowsLeavesIt) {
  ram_write32(0x101698, 0x00080000);
  ram_write16(palette_image.at(0x20), 0x5555);  // the row after the one cleared
  run([] { clear_palette_rows(0x00010000, 0, palette_image.address); });
  EXPECT_EQ(image(0x20), 0x5555);
  EXPECT_EQ(ram_read32(0x101698), 0x00080000u);
  run([] {
    ram_write32(palette_image.at(0x80), 0x13579BDF);  // the row after the two
    copy_palette_rows_now(0x00020040, 1, 0x050000, palette_image.at(0x40));
  });
  EXPECT_EQ(ram_read32(palette_image.at(0x80)), 0x13579BDFu);
  EXPECT_EQ(ram_read32(0x101698), 0u);
  EXPECT_EQ(image(0x7E), 0x021F);
  EXPECT_EQ(ram_read32(mask), 0x0Cu);
}

}  // namespace startup_palette_test
