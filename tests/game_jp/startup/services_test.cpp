// The Japanese program's small services and its EEPROM driver.
#include <gtest/gtest.h>

#include "board/eeprom.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/register_log.h"

namespace services_test {

using action_program::run;

TEST(JapaneseItems, TakeTheirDescriptorThroughTheJapaneseTable) {
  GameRom rom(version_jp);
  constexpr u16 kind = 3;
  // Kind 3 selects the fourth long of the table, at 0x02A784, which leads to the descriptor at
  // 0x058000.
  rom.put32(0x02A778 + 4 * kind, 0x058000);
  rom.put32(0x02A796 + 4 * kind, 0x059000);  // the US place plays no part
  // Each word carries its own index, so the checks show which descriptor word reached which entry
  // offset. A 0x22xx value would betray a read through the US table.
  for (u16 w = 0; w < 9; w++) {
    rom.put16(0x058000 + 2 * w, static_cast<u16>(0x1100 + w));
    rom.put16(0x059000 + 2 * w, static_cast<u16>(0x2200 + w));
  }
  action_program::start_jp(rom);
  // Static, so the lambda can fill them without a capture and the checks can read them after the
  // run.
  static ItemRegisters regs;
  static Flags flags;
  run([] {
    regs = ItemRegisters{kind, 0, 0, 0};
    flags = spawn_item<version_jp>(regs, p1_ship);
  });
  const u32 entry = item_pool.at(0);
  EXPECT_FALSE(flags.c);
  EXPECT_EQ(ram_read16(entry), 0x8000 | kind);
  EXPECT_EQ(ram_read16(entry + 2), 0x1100);
  EXPECT_EQ(ram_read16(entry + 4), 0x1101);
  EXPECT_EQ(ram_read16(entry + 10), 0x1102);
  EXPECT_EQ(ram_read16(entry + 22), 0x1108);
  // The register ends just past the nine words read, 18 bytes on.
  EXPECT_EQ(regs.descriptor, 0x058000u + 18);
}

TEST(JapaneseVoices, AttractPlayWithDemoSoundOffWritesNothing) {
  GameRom rom(version_jp);
  // Voice 5's table word 0x0040 combines with the second argument 2 into the expected 0x0042; the
  // third argument 7 appears as 0x87.
  rom.put16(0x003946 + 2 * 5, 0x0040);
  action_program::start_jp(rom);
  for (const bool silent : {true, false}) {
    RegisterLog log;
    run([=] {
      wr(game_mode_flags_2, u8{0x80});
      // Bit 3 of the low options is the only difference between the two passes.
      wr(options_low, silent ? u8{0x08} : u8{0x00});
      play_voice<version_jp>(5, 2, 7);
    });
    const std::vector<u16> expected =
        silent ? std::vector<u16>{} : std::vector<u16>{0x87, 0x0042};
    // The second register's values are appended to the first's, so the order of writes between the
    // two registers is not checked.
    std::vector<u16> written = log.values_at(0xB00010);
    for (u16 w : log.values_at(0xB00012)) written.push_back(w);
    EXPECT_EQ(written, expected) << silent;
  }
}

TEST(JapaneseRandom, StatesOneHalfTurnApartGiveTheSameByte) {
  GameRom rom(version_jp);
  // Byte k holds 0x80 + k, so a result tells its index. State 0x1240 gives index 0x41, the low
  // seven bits of 0x1241; 0x12C0 gives the same from 0x12C1.
  for (u32 k = 0; k < 128; k++) rom.put8(0x003EBE + k, static_cast<u8>(0x80 + k));
  action_program::start_jp(rom);
  static u32 first, second;
  run([] {
    wr(random_state, u16{0x1240});
    first = random_byte_3ebe<version_jp>();
    wr(random_state, u16{0x1240 + 128});  // its step lands 128 on from the first
    second = random_byte_3ebe<version_jp>();
  });
  EXPECT_EQ(first, 0x80u + 0x41);
  EXPECT_EQ(second, first);
}

constexpr u32 block = 0x100800;
// Apart from the source block, so the words found here can only come from the read.
constexpr u32 back = 0x100900;

TEST(JapaneseEeprom, TheSettingsBlockIsWrittenAndReadBack) {
  GameRom rom(version_jp);
  action_program::start_jp(rom);
  static u8 status_after_write;
  run([] {
    for (u32 j = 0; j < 6; j++) ram_write16(block + 2 * j, static_cast<u16>(0x0101 * (j + 1)));
    eeprom_driver<version_jp>(0, settings_block_bytes, block);
    // Kept here because the read that follows reports through the same status cell.
    status_after_write = rd(eeprom_status);
    eeprom_driver<version_jp>(1, settings_block_bytes, back);
  });
  EXPECT_EQ(status_after_write, 0);
  EXPECT_EQ(rd(eeprom_status), 0);
  // Word 0 holds the byte count, word 1 the sum of the six data words (0x1515 here), and the data
  // begin at word 4.
  EXPECT_EQ(board_memory.eeprom[0], 12);
  u16 sum = 0;
  for (u32 j = 0; j < 6; j++) {
    EXPECT_EQ(board_memory.eeprom[4 + j], 0x0101 * (j + 1));
    EXPECT_EQ(ram_read16(back + 2 * j), 0x0101 * (j + 1));
    sum = static_cast<u16>(sum + 0x0101 * (j + 1));
  }
  EXPECT_EQ(board_memory.eeprom[1], sum);
}

// Every control write takes the write enable away again, so no word sticks.
void refuse_writes(u32, u16, u32) { board_memory.eeprom_serial.write_enabled = 0; }

// Runs inside EXPECT_EXIT's child process, so the write watch it installs never reaches the other
// tests.
void write_that_does_not_read_back() {
  GameRom rom(version_jp);
  action_program::start_jp(rom);
  bus_register_write_watch = &refuse_writes;
  run([] {
    for (u32 j = 0; j < 6; j++) ram_write16(block + 2 * j, 0x5A5A);
    eeprom_driver<version_jp>(0, settings_block_bytes, block);
  });
}

TEST(JapaneseEeprom, AWordThatDoesNotReadBackStopsTheProgramNamingItsJapaneseAddress) {
  // 0x0382C0 is the Japanese image of the US address 0x03839A.
  EXPECT_EXIT(write_that_does_not_read_back(), testing::ExitedWithCode(3), "68000 stopped: .* 0382C0");
}

}  // namespace services_test
