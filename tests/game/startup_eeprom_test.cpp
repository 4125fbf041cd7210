// The game's EEPROM driver against the board's EEPROM device.
#include <gtest/gtest.h>

#include "game/startup/startup.h"
#include "support/fence.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/register_log.h"

namespace startup_eeprom_test {

constexpr u32 buffer = 0x100800;

// The operation the program fiber runs next, and its d1 result.
u32 op_d0, op_d1;
u32 result_d1;
bool pending;

void driver_body() {
  for (;;) {
    if (pending) {
      result_d1 = eeprom_driver<version_us>(op_d0, op_d1, buffer);
      pending = false;
    }
    wait_for_vblank<version_us>();
  }
}

class EepromDriver : public testing::Test {
 protected:
  void SetUp() override {
    GameRom rom;
    rom.install_game();
    game_rom::start_body(&driver_body);
    pending = false;
    m68k_run_frame();
    for (u32 w = 0; w < 64; w++) board_memory.eeprom[w] = static_cast<u16>(0xE000 + w);
  }
  void run(u32 d0, u32 d1) {
    op_d0 = d0;
    op_d1 = d1;
    pending = true;
    for (int k = 0; k < 200 && pending; k++) m68k_run_frame();
    ASSERT_FALSE(pending);
  }
  static void fill(u32 words) {
    for (u32 j = 0; j < words; j++) ram_write16(buffer + 2 * j, static_cast<u16>(0x1111 * (j + 1)));
  }
};

TEST_F(EepromDriver, TheSettingsBlockIsWrittenWithItsSumAndCountAndReadBack) {
  fill(6);
  wr(control_port_bits, u16{0x0003});
  run(0, 12);
  u16 sum = 0;
  for (u32 j = 0; j < 6; j++) {
    EXPECT_EQ(board_memory.eeprom[4 + j], 0x1111 * (j + 1));
    sum = static_cast<u16>(sum + 0x1111 * (j + 1));
  }
  EXPECT_EQ(board_memory.eeprom[1], sum);
  EXPECT_EQ(board_memory.eeprom[0], 12);
  EXPECT_EQ(board_memory.eeprom[10], 0xE00A);
  EXPECT_EQ(rd(eeprom_status), 0);
  EXPECT_EQ(rd(control_port_bits), 0xC003);
  EXPECT_EQ(rd(eeprom_lines), 0);
  EXPECT_EQ(board_memory.eeprom_serial.chip_select, 0);  // left deselected
  EXPECT_EQ(m68k_read_sr() & 0x0700, 0);                 // interrupts back as they were

  for (u32 j = 0; j < 6; j++) ram_write16(buffer + 2 * j, 0);
  run(1, 12);
  for (u32 j = 0; j < 6; j++) EXPECT_EQ(ram_read16(buffer + 2 * j), 0x1111 * (j + 1));
  EXPECT_EQ(rd(eeprom_status), 0);
}

TEST_F(EepromDriver, ASumThatCarriesKeepsItsLow16Bits) {
  for (u32 j = 0; j < 3; j++) ram_write16(buffer + 2 * j, 0xF000);
  run(0, 6);
  EXPECT_EQ(board_memory.eeprom[1], 0xD000);
}

TEST_F(EepromDriver, AnOddCountStoresTheHighByteOfItsLastWordAndSumsTheWholeWord) {
  board_memory.eeprom[4] = 0x0102;
  board_memory.eeprom[5] = 0x0304;
  board_memory.eeprom[6] = 0x0506;
  board_memory.eeprom[1] = 0x0102 + 0x0304 + 0x0506;
  ram_write16(buffer + 4, 0xAAAA);
  run(1, 5);
  EXPECT_EQ(ram_read16(buffer), 0x0102);
  EXPECT_EQ(ram_read16(buffer + 2), 0x0304);
  EXPECT_EQ(ram_read8(buffer + 4), 0x05);
  EXPECT_EQ(ram_read8(buffer + 5), 0xAA);
  EXPECT_EQ(rd(eeprom_status), 0);
}

TEST_F(EepromDriver, AReadWithNoCountTakesItFromWordZero) {
  board_memory.eeprom[0] = 4;
  board_memory.eeprom[1] = static_cast<u16>(0xE004 + 0xE005);
  run(1, 0);
  EXPECT_EQ(ram_read16(buffer), 0xE004);
  EXPECT_EQ(ram_read16(buffer + 2), 0xE005);
  EXPECT_EQ(ram_read16(buffer + 4), 0);
  EXPECT_EQ(rd(eeprom_status), 0);
}

// A count word with its sign bit set (a chip never written, or written over)
// ends as an odd count would: 0x8002 less the first word's 2 is negative, so
// only that word's high byte is stored and nothing after it.
TEST_F(EepromDriver, ACountFromWordZeroWithItsSignBitSetStoresOneByte) {
  board_memory.eeprom[0] = 0x8002;
  const fence::Fence past = fence::Fence::over(buffer + 1, 127);
  run(1, 0);
  EXPECT_EQ(ram_read8(buffer), 0xE0);
  EXPECT_TRUE(past.intact());
  EXPECT_EQ(rd(eeprom_status), 0xFF);
}

TEST_F(EepromDriver, ABadSumStillStoresTheWordsButKeepsTheStatusSet) {
  run(1, 4);
  EXPECT_EQ(ram_read16(buffer), 0xE004);
  EXPECT_EQ(ram_read16(buffer + 2), 0xE005);
  EXPECT_EQ(rd(eeprom_status), 0xFF);
}

TEST_F(EepromDriver, TheBlockLimitIs120Bytes) {
  fill(61);
  run(0, 121);
  EXPECT_EQ(rd(eeprom_status), 0xFF);
  for (u32 w = 0; w < 64; w++) ASSERT_EQ(board_memory.eeprom[w], 0xE000 + w);
  run(0, 0);  // a write of nothing is refused after the write enable
  EXPECT_EQ(rd(eeprom_status), 0xFF);
  EXPECT_EQ(board_memory.eeprom[0], 0xE000);

  run(0, 120);
  EXPECT_EQ(rd(eeprom_status), 0);
  for (u32 j = 0; j < 60; j++) ASSERT_EQ(board_memory.eeprom[4 + j], static_cast<u16>(0x1111 * (j + 1)));
  EXPECT_EQ(board_memory.eeprom[0], 120);
}

TEST_F(EepromDriver, ReadingOneWordGivesItInD1AndLeavesTheLineBitsClear) {
  wr(control_port_bits, u16{0xC001});
  run(3, 0xABCD0009);
  EXPECT_EQ(result_d1, 0xABCDE009u);
  EXPECT_EQ(rd(eeprom_lines), 0xE009);
  EXPECT_EQ(rd(eeprom_status), 0);
  EXPECT_EQ(rd(control_port_bits), 0x0001);
}

// Every line word goes out with the control port's bits alone beside it: chip
// select, clock and data in; the coin counters' bits stay as the coin routine
// left them.
TEST_F(EepromDriver, TheLineWordsCarryOnlyTheSerialLinesBesideTheControlBits) {
  wr(control_port_bits, u16{0x0002});
  RegisterLog log;
  run(3, 9);
  const std::vector<u16> writes = log.values_at(0xD00000);
  ASSERT_FALSE(writes.empty());
  std::set<u16> lines;
  for (u16 v : writes) lines.insert(static_cast<u16>(v & 0x3FFF));
  EXPECT_EQ(lines, (std::set<u16>{0x0002, 0x0202, 0x0402, 0x0602, 0x0A02, 0x0E02}));
}

TEST_F(EepromDriver, AWordAddressBeyondTheChipDoesNotBecomeAnErase) {
  run(3, 64 + 9);
  EXPECT_EQ(result_d1 & 0xFFFF, 0xE009u);
  for (u32 w = 0; w < 64; w++) ASSERT_EQ(board_memory.eeprom[w], 0xE000 + w);
}

TEST_F(EepromDriver, TheCounterWordCountsUp) {
  board_memory.eeprom[2] = 41;
  run(2, 0);
  EXPECT_EQ(board_memory.eeprom[2], 42);
  EXPECT_EQ(rd(eeprom_counter), 42);
  EXPECT_EQ(rd(eeprom_status), 0);
}

TEST_F(EepromDriver, AnUnknownOperationOnlySetsTheStatus) {
  run(7, 12);
  EXPECT_EQ(rd(eeprom_status), 0xFF);
  EXPECT_EQ(result_d1, 12u);
  for (u32 w = 0; w < 64; w++) ASSERT_EQ(board_memory.eeprom[w], 0xE000 + w);
}

// Each line change waits 801 passes of the delay loop, then kicks the watchdog;
// the device's timing and the boot's length depend on it.
TEST(EepromDriverTiming, TheLineDelayIs801PassesAndAWatchdogWrite) {
  GameRom rom;
  rom.install_game();
  on_fiber::start();
  u64 spent = 0;
  on_fiber::run([&] {
    const u64 before = m68k_clock();
    eeprom_driver_delay();
    spent = m68k_clock() - before;
  });
  // 801 x dbra 10 - 10 + 14, the watchdog's move.w to abs 20, rts 16.
  EXPECT_EQ(spent, 801u * 10 - 10 + 14 + 20 + 16);
}

}  // namespace startup_eeprom_test
