// Tile printing against synthetic messages: cells, blocks of consecutive
// tiles on the text layer and on a 16x16-tile map, blocks of one cell, the
// map clears and the two fonts.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_text_test {

using game_rom::text_cell;

constexpr u32 cell_of(u16 attribute, u16 code) { return u32{attribute} << 16 | code; }

u32 layer_cell(u32 address) { return bus_read32(address); }

// The text layer's 4096 cells (by their 0x404000 addresses) other than those
// listed hold the value.
bool text_layer_holds(u32 value, const std::vector<u32>& except = {}) {
  for (u32 a = 0x404000; a < 0x408000; a += 4) {
    bool listed = false;
    for (u32 e : except) listed = listed || ((e - 0x400000) & 0x3FFF) == a - 0x404000;
    if (!listed && text_cell(a) != value) return false;
  }
  return true;
}

void fill_text_layer(u32 value) {
  for (u32 a = 0x404000; a < 0x408000; a += 4) bus_write32(a, value);
}

class Tiles : public testing::Test {
 protected:
  void SetUp() override {
    rom.message(1, 0xC300, 0x0010, "AB");
    rom.message(2, 0xC400, 0x0100, "0/");    // its first character in column 0 of row 1
    rom.message(3, 0xC500, 0x0200, "");      // only the closing backslash
    rom.message(4, 0xC600, -0x0100, "\n ");  // a byte below 0x20; from 0x403F00
    on_fiber::start(rom);
  }
  GameRom rom;
};

// One block on the text layer: its cells in the order written.
struct BlockCase {
  const char* name;
  u32 cell;
  u16 runs, cells;
  u32 start;
  std::vector<std::pair<u32, u32>> written;  // address, cell
};

class TileBlocks : public Tiles, public testing::WithParamInterface<BlockCase> {};

TEST_P(TileBlocks, PutsConsecutiveCodesRunAfterRunWithTheWindowAndColumnSteps) {
  const BlockCase& c = GetParam();
  on_fiber::run([&] { put_tile_block(c.cell, c.runs, c.cells, c.start); });
  std::vector<u32> addresses;
  for (const auto& [a, v] : c.written) {
    EXPECT_EQ(text_cell(a), v) << std::hex << a;
    addresses.push_back(a);
  }
  EXPECT_TRUE(text_layer_holds(0, addresses));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, TileBlocks,
    testing::Values(
        BlockCase{"TwoRunsOfThreeCells", cell_of(0xC100, 0x0100), 1, 2, 0x404008,
                  {{0x404008, cell_of(0xC100, 0x0100)}, {0x400108, cell_of(0xC100, 0x0101)},
                   {0x400208, cell_of(0xC100, 0x0102)}, {0x400004, cell_of(0xC100, 0x0103)},
                   {0x400104, cell_of(0xC100, 0x0104)}, {0x400204, cell_of(0xC100, 0x0105)}}},
        // The next run of a block started in column 0 is column 63 of the same row.
        BlockCase{"StartedInColumnZero", cell_of(0xC200, 0x0010), 1, 1, 0x404100,
                  {{0x404100, cell_of(0xC200, 0x0010)}, {0x400200, cell_of(0xC200, 0x0011)},
                   {0x4001FC, cell_of(0xC200, 0x0012)}, {0x4002FC, cell_of(0xC200, 0x0013)}}},
        BlockCase{"CodeFFFFIsFollowedByZero", cell_of(0xC700, 0xFFFF), 0, 1, 0x404010,
                  {{0x404010, cell_of(0xC700, 0xFFFF)}, {0x400110, cell_of(0xC700, 0x0000)}}},
        // A run past row 63 goes on in row 0 of the same column.
        BlockCase{"ARunWrapsWithinItsWindow", cell_of(0xC000, 0x0020), 0, 1, 0x407F0C,
                  {{0x407F0C, cell_of(0xC000, 0x0020)}, {0x40000C, cell_of(0xC000, 0x0021)}}},
        BlockCase{"OneCellIsAPutTile", cell_of(0xC800, 0x0033), 0, 0, 0x404404,
                  {{0x404404, cell_of(0xC800, 0x0033)}}}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// On a 16x16-tile map a run start steps back modulo 256 bytes, two rows.
struct Block16Case {
  u32 start;
  u32 second_run;
};

class TileBlocks16 : public Tiles, public testing::WithParamInterface<Block16Case> {};

TEST_P(TileBlocks16, TheRunStartOfColumnZeroCrossesIntoTheOtherRowOfItsPair) {
  const Block16Case c = GetParam();
  on_fiber::run([&] { put_tile_block_16x16(cell_of(0x0300, 0x0040), 1, 1, c.start); });
  EXPECT_EQ(layer_cell(c.start), cell_of(0x0300, 0x0040));
  EXPECT_EQ(layer_cell(c.start + 0x80), cell_of(0x0300, 0x0041));
  EXPECT_EQ(layer_cell(c.second_run), cell_of(0x0300, 0x0042));
  EXPECT_EQ(layer_cell(c.second_run + 0x80), cell_of(0x0300, 0x0043));
  u32 written = 0;
  for (u32 a = 0x300000; a < 0x301000; a += 4) written += layer_cell(a) != 0;
  EXPECT_EQ(written, 4u);
}

INSTANTIATE_TEST_SUITE_P(Rows, TileBlocks16,
                         testing::Values(Block16Case{0x300100, 0x3001FC},    // even row 2: row 3, column 31
                                         Block16Case{0x300180, 0x30017C}));  // odd row 3: row 2, column 31

TEST_F(Tiles, FillTileBlockUsesPlainArithmeticAndACellPastTheLayerIsLost) {
  fill_text_layer(0x11112222);
  // From row 1, column 0: 64 cells a run, the last of the first run at 0x408000.
  on_fiber::run([] { fill_tile_block(cell_of(0xC000, 0x0005), 1, 63, 0x404100); });
  std::vector<u32> written;
  for (u32 k = 0; k < 63; k++) written.push_back(0x404100 + 0x100 * k);
  for (u32 k = 0; k < 64; k++) written.push_back(0x4040FC + 0x100 * k);  // column 63 from row 0
  for (u32 a : written) ASSERT_EQ(text_cell(a), cell_of(0xC000, 0x0005)) << std::hex << a;
  EXPECT_TRUE(text_layer_holds(0x11112222, written));
  EXPECT_EQ(text_cell(0x404000), 0x11112222u);  // row 0 is not where the lost cell went
}

TEST_F(Tiles, ClearTileBlockLeavesZeroCellsAndCountsOfZeroWriteOneCell) {
  fill_text_layer(0x11112222);
  on_fiber::run([] {
    clear_tile_block(1, 2, 0x404808);
    fill_tile_block(cell_of(0xC900, 0x0077), 0, 0, 0x404010);
  });
  const std::vector<u32> blanked = {0x404808, 0x404908, 0x404A08, 0x404804, 0x404904, 0x404A04};
  for (u32 a : blanked) EXPECT_EQ(text_cell(a), 0u) << std::hex << a;
  EXPECT_EQ(text_cell(0x404010), cell_of(0xC900, 0x0077));
  std::vector<u32> changed = blanked;
  changed.push_back(0x404010);
  EXPECT_TRUE(text_layer_holds(0x11112222, changed));
}

TEST_F(Tiles, TheMapClearsZeroTheirMapsInWholeAndNothingElse) {
  for (u32 base : {0x200000u, 0x300000u})
    for (u32 a = base; a < base + 0x1008; a += 4) bus_write32(a, 0x33334444);
  fill_text_layer(0x11112222);
  on_fiber::run([] {
    clear_layer0_map16();
    clear_layer1_map16();
    clear_text_layer();
  });
  for (u32 base : {0x200000u, 0x300000u}) {
    for (u32 a = base; a < base + 0x1000; a += 4) ASSERT_EQ(layer_cell(a), 0u) << std::hex << a;
    EXPECT_EQ(layer_cell(base + 0x1000), 0x33334444u);
    EXPECT_EQ(layer_cell(base + 0x1004), 0x33334444u);
  }
  EXPECT_TRUE(text_layer_holds(0));
}

TEST_F(Tiles, PutTileWritesTheAttributeThenTheCode) {
  on_fiber::run([] { put_tile(cell_of(0xC123, 0x0456), 0x404204); });
  EXPECT_EQ(text_cell(0x404204), cell_of(0xC123, 0x0456));
  EXPECT_TRUE(text_layer_holds(0, {0x404204}));
}

TEST_F(Tiles, AMessageRunsAlongItsRowOneCellARow) {
  on_fiber::run([] { print_message(1); });
  EXPECT_EQ(text_cell(0x404010), cell_of(0xC300, 0x0021));
  EXPECT_EQ(text_cell(0x404110), cell_of(0xC300, 0x0022));
  EXPECT_TRUE(text_layer_holds(0, {0x404010, 0x404110}));
}

TEST_F(Tiles, AByteBelowTheSpacePrintsAsItsWrappedCodeAndAnEmptyMessageNothing) {
  on_fiber::run([] {
    print_message(3);
    print_message_tall(3);
    print_message(4);
  });
  EXPECT_EQ(text_cell(0x403F00), cell_of(0xC600, 0xFFEA));
  EXPECT_EQ(text_cell(0x404000), cell_of(0xC600, 0x0000));
  EXPECT_TRUE(text_layer_holds(0, {0x403F00, 0x404000}));
}

TEST_F(Tiles, ATallCharacterInColumnZeroHasItsLowerCellInColumn63) {
  on_fiber::run([] { print_message_tall(2); });
  EXPECT_EQ(text_cell(0x404100), cell_of(0xC400, 0x023A));  // the digit 0
  EXPECT_EQ(text_cell(0x4001FC), cell_of(0xC400, 0x023B));
  EXPECT_EQ(text_cell(0x404200), cell_of(0xC400, 0x0238));  // the slash, one row on
  EXPECT_EQ(text_cell(0x4002FC), cell_of(0xC400, 0x0239));
  EXPECT_TRUE(text_layer_holds(0, {0x404100, 0x4001FC, 0x404200, 0x4002FC}));
}

TEST_F(Tiles, AMessageTextInWorkRamPrintsToo) {
  const u32 text = 0x10E000;
  rom.put32(0x0028BC + 8 * 5 + 4, text);
  on_fiber::start(rom);
  ram_write8(text, 'Z');
  ram_write8(text + 1, 0x5C);
  on_fiber::run([] { print_message(5); });
  EXPECT_EQ(text_cell(0x404000), cell_of(0xC000, 'Z' - 0x20));
}

}  // namespace draw_text_test
