// The reset's set-up: video registers and the layer offset table by the flip
// setting, the coin tables, and the boot screen's printing helpers.
#include <gtest/gtest.h>

#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/register_log.h"

namespace startup_reset_test {

using game_rom::text_cell;

// Sprite RAM is held as 16-bit words, so the byte offset is halved: 0x503FFE is word 0x1FFF. The
// returned reference lets a test seed a word as well as read it.
u16& sprite_word(u32 address) { return board_memory.sprite_ram[(address - 0x500000) / 2]; }

// The status word that marks slot 60 as started is the in-use bit 0x8000 plus the index, 60 being
// 0x3C.
bool in_main_loop() { return ram_read16(task_slot_address(60)) == 0x803C; }

struct FlipCase {
  u16 settings;
  u16 offset_x, offset_y;
  u32 table;
  u8 not_flipped;
};

class ResetSetUp : public testing::TestWithParam<FlipCase> {};

TEST_P(ResetSetUp, TheFlipSettingChoosesTheRegistersAndTheOffsetTable) {
  GameRom rom;
  rom.install_game();
  game_rom::start_us_program();
  const FlipCase c = GetParam();
  // The settings block as the driver reads it: count, sum, then the six words.
  for (u32 w = 0; w < 64; w++) board_memory.eeprom[w] = 0;
  // Twelve is the byte length of the six words. Only the third of them, word 4, is not zero, so
  // the sum in word 1 equals the settings word itself.
  board_memory.eeprom[0] = 12;
  board_memory.eeprom[4] = c.settings;
  board_memory.eeprom[1] = c.settings;
  // The frame limit turns a boot that never reaches the main loop into a failure at the next line
  // instead of an endless run.
  game_rom::run_until(in_main_loop, 2000);
  ASSERT_TRUE(in_main_loop());
  EXPECT_EQ(board_memory.video_regs[0], c.offset_x);
  EXPECT_EQ(board_memory.video_regs[1], c.offset_y);
  EXPECT_EQ(rd(scroll_offset_table_ptr), c.table);
  EXPECT_EQ(rd(screen_not_flipped), c.not_flipped);
  EXPECT_EQ(rd(settings_word), c.settings);
  EXPECT_EQ(rd(game_options) & 0xFF, c.settings & 0xFF);
  EXPECT_EQ(rd(difficulty_setting) & 0xFF, c.settings >> 8);
  // Coins: slot 1 by bits 4-5, slot 2 by bits 6-7 of the settings word.
  const u16 a = c.settings >> 4 & 3, b = c.settings >> 6 & 3;
  // For settings 0x0312 the two fields are a = 1 and b = 0, which gives 2 coins and 3 credits for
  // slot 1, and 2 coins and 1 credit for slot 2.
  EXPECT_EQ(rd(coin_a_coins), a + 1);
  EXPECT_EQ(rd(coin_a_credits), a + 2);
  EXPECT_EQ(rd(coin_b_coins), b + 2);
  EXPECT_EQ(rd(coin_b_credits), 1);
  EXPECT_EQ(rd(control_port_copy), 0xC000);
  EXPECT_EQ(board_memory.video_regs[2], 0x01F0);
  EXPECT_EQ(rd(layer_control_copy[0]), 1);
  EXPECT_EQ(board_memory.layer_ctrl[0][2], 1);
}

TEST(ResetVideoRegisters, AreWrittenInTheirOrderWithTheSequenceOfTen) {
  GameRom rom;
  rom.install_game();
  on_fiber::start();
  RegisterLog log;
  on_fiber::run([] {
    // The routine is called directly here, without the boot that would read the settings, so the
    // flag is set by hand to its unflipped value.
    wr(screen_not_flipped, u8{0xFF});
    init_video_registers();
  });
  std::vector<u32> order;
  for (const RegisterWrite& w : log.all()) order.push_back(w.address);
  std::vector<u32> expected = {0x900078, 0x900000, 0x900002, 0x900004, 0x900006, 0x900008, 0x90000A};
  for (u32 a = 0x90000C; a <= 0x900024; a += 2) expected.push_back(a);
  // 0x900078 comes up a second time here, having also been the very first write, so the list must
  // keep both.
  for (u32 a = 0x900070; a <= 0x900078; a += 2) expected.push_back(a);
  expected.push_back(0x90007A);
  for (int k = 0; k < 10; k++) expected.push_back(0x90007C);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(log.values_at(0x90000A), std::vector<u16>{0x0F00});
  // 0x0019 and 0x001A each occur twice, so the values are compared as an ordered list and not as a
  // set.
  EXPECT_EQ(log.values_at(0x90007C), (std::vector<u16>{0x0019, 0x001A, 0x0011, 0x001B, 0x0001, 0x0008,
                                                        0x0010, 0x0019, 0x0015, 0x001A}));
  EXPECT_EQ(log.values_at(0x90007A), std::vector<u16>{0x0069});
}

// The last case sets bit 0 and the coin fields to 2 and 3, yet expects the same registers and
// table as settings of zero.
INSTANTIATE_TEST_SUITE_P(Flip, ResetSetUp,
                         testing::Values(FlipCase{0x0000, 0x0185, 0x0001, 0x03464A, 0xFF},
                                         FlipCase{0x0312, 0x81BD, 0x80F0, 0x03465A, 0x00},
                                         FlipCase{0x00E1, 0x0185, 0x0001, 0x03464A, 0xFF}));

class Printing : public testing::Test {
 protected:
  void SetUp() override {
    rom.message(30, 0xC100, 0x0000, "X");
    rom.message(31, 0xC200, 0x0010, "Y");
    rom.message(32, 0xC300, 0x0020, "Z");
    // Only two ids are given. The third, at 0x0033DC, is left at zero for the notice test to fill
    // in later.
    rom.put8(0x0033DA, 30);
    rom.put8(0x0033DB, 31);
  }
  // This is kept apart from SetUp so that a test can change the ROM and then install and start it
  // again.
  void start() {
    rom.install_game();
    on_fiber::start();
  }
  GameRom rom;
};

TEST_F(Printing, PrintHexLongWritesTheLeastSignificantDigitFirstAndGoesRowsBack) {
  start();
  on_fiber::run([] { print_hex_long<version_us>(0x404788, 0x00100F70); });
  const u32 at[8] = {0x404788, 0x400688, 0x400588, 0x400488, 0x400388, 0x400288, 0x400188, 0x400088};
  const char digits[] = "07F00100";
  for (u32 k = 0; k < 8; k++) {
    // A character takes two consecutive tiles from twice its code. For '7', 0x37 doubles to 0x6E,
    // giving tile 0x248, with 0x249 in the cell four bytes lower.
    const u32 code = 2u * static_cast<u8>(digits[k]);
    ASSERT_EQ(text_cell(at[k]), 0xFA000000u | (code + 0x1DA)) << k;
    ASSERT_EQ(text_cell(at[k] - 4), 0xFA000000u | (code + 0x1DB)) << k;
  }
  EXPECT_EQ(text_cell(0x403F88), 0u);  // eight digits alone
}

TEST_F(Printing, TheBootNoticeSkipsAThirdIdOfZero) {
  start();
  on_fiber::run(&print_boot_notice);
  // The cell is 0x403FF8 plus the message's own offset, so offsets 0, 0x10 and 0x20 lead to
  // 0x403FF8, 0x404008 and 0x404018.
  EXPECT_EQ(text_cell(0x403FF8), 0xC1000000u + 2 * 'X' + 0x1DA);
  EXPECT_EQ(text_cell(0x404008), 0xC2000000u + 2 * 'Y' + 0x1DA);
  EXPECT_EQ(text_cell(0x404018), 0u);

  // Message 32 was in the ROM all along, so the id byte alone decides whether Z is printed.
  rom.put8(0x0033DC, 32);
  start();
  on_fiber::run(&print_boot_notice);
  EXPECT_EQ(text_cell(0x404018), 0xC3000000u + 2 * 'Z' + 0x1DA);
}

// The three layer maps are cleared whole, from their map's start to the end of
// their video RAM, and not a long further.
TEST(ResetLayerMaps, EachMapIsClearedToTheEndOfItsVideoRam) {
  GameRom rom;
  on_fiber::start(rom);
  on_fiber::run([] {
    for (u32 map : {0x304000u, 0x204000u, 0x404000u}) bus_write32(map + 0x3FFC, 0x12345678);
  });
  // The count is taken after the seeding, so a later difference can come only from the clear.
  const u64 unmapped = board_memory.unmapped_writes;
  on_fiber::run([] { clear_layer_maps(); });
  for (u32 map : {0x304000u, 0x204000u}) EXPECT_EQ(bus_read32(map + 0x3FFC), 0u) << std::hex << map;
  EXPECT_EQ(text_cell(0x404000 + 0x3FFC), 0u);
  EXPECT_EQ(board_memory.unmapped_writes, unmapped);
}

// A sprite bank's clear fills its 1024 entries with the blank entry, to the
// bank's last word: the next bank's first entry stands, and the last bank's
// clear writes nothing past sprite RAM.
TEST(ResetSpriteBanks, EachClearFillsItsOwnBankToItsLastEntry) {
  GameRom rom;
  on_fiber::start(rom);
  // The seeds are the last word of the first bank, which must become zero, and the first word of
  // the next, which must survive. A bank is 1024 entries of 16 bytes, or 0x4000 bytes.
  sprite_word(0x503FFE) = 0x1234;
  sprite_word(0x504000) = 0x5678;
  const u64 unmapped = board_memory.unmapped_writes;
  on_fiber::run([] { clear_sprite_bank(0x500000); });
  EXPECT_EQ(sprite_word(0x503FF4), 0x02A0);
  EXPECT_EQ(sprite_word(0x503FF8), 0x0101);
  EXPECT_EQ(sprite_word(0x503FFE), 0x0000);
  EXPECT_EQ(sprite_word(0x504000), 0x5678);
  // No bank follows this one to hold a seed, so the unmapped write count is what shows an overrun.
  on_fiber::run([] { clear_sprite_bank(0x50C000); });
  EXPECT_EQ(sprite_word(0x50FFF8), 0x0101);
  EXPECT_EQ(board_memory.unmapped_writes, unmapped);
}

}  // namespace startup_reset_test
