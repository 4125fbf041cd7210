// The memory bus: lanes, the region table's order and device rules, unmapped
// accesses and the board hash.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/board.h"
#include "board/m68k.h"
#include "board/m68k_prelude.h"

namespace bus_test {

u64 fake_time;
u64 fake_clock() { return fake_time; }

class Bus : public testing::Test {
 protected:
  void SetUp() override {
    board_description = &korvalis_board;
    board_reset_memory();
    bus_set_time_source(&fake_clock);
  }
  void TearDown() override { bus_set_time_source(&m68k_bus_access_time); }
};

TEST_F(Bus, WorkRamIsByteReversedAndLanesMask) {
  bus_write16(0x100010, 0x1234, lane_word);
  u16 host;
  std::memcpy(&host, &board_memory.work_ram[0xFFFE - 0x10], 2);
  EXPECT_EQ(host, 0x1234);
  EXPECT_EQ(board_memory.work_ram[0xFFFF - 0x10], 0x12);  // the even byte
  bus_write16(0x100010, 0xAB00, lane_even);
  EXPECT_EQ(bus_read16(0x100010, lane_word), 0xAB34);
  bus_write8(0x100011, 0xCD);
  EXPECT_EQ(bus_read16(0x100010, lane_word), 0xABCD);
  EXPECT_EQ(bus_read8(0x100010), 0xAB);
  EXPECT_EQ(bus_read8(0x100011), 0xCD);
  bus_write32(0x100020, 0x11223344);
  EXPECT_EQ(bus_read16(0x100020, lane_word), 0x1122);
  EXPECT_EQ(bus_read32(0x100020), 0x11223344u);
  // The 68000 address space is 24 bits.
  EXPECT_EQ(bus_read16(0xFF100010, lane_word), 0xABCD);
}

TEST_F(Bus, VideoStorageAndMirrors) {
  bus_write16(0x400000, 0x1111, lane_word);
  EXPECT_EQ(board_memory.vram[2][0x2000], 0x1111);
  bus_write16(0x404000, 0x2222, lane_word);
  EXPECT_EQ(board_memory.vram[2][0x2000], 0x2222);
  bus_write16(0x200002, 0x3333, lane_word);
  EXPECT_EQ(board_memory.vram[1][1], 0x3333);
  bus_write16(0x300004, 0x4444, lane_word);
  EXPECT_EQ(board_memory.vram[0][2], 0x4444);
  bus_write16(0x600004, 0x5555, lane_word);
  EXPECT_EQ(board_memory.layer_ctrl[1][2], 0x5555);
  bus_write16(0x700000, 0x6666, lane_word);
  EXPECT_EQ(board_memory.layer_ctrl[0][0], 0x6666);
  bus_write16(0x50FFFE, 0x7777, lane_word);
  EXPECT_EQ(board_memory.sprite_ram[0x7FFF], 0x7777);
  bus_write16(0xA08FFE, 0x8888, lane_odd);
  EXPECT_EQ(board_memory.palette_ram[0x7FF], 0x0088);
  EXPECT_EQ(bus_read16(0xA08FFE, lane_word), 0x0088);
  EXPECT_EQ(board_memory.unmapped_reads + board_memory.unmapped_writes, 0u);
}

TEST_F(Bus, VideoStatusTimeBitAndAcknowledge) {
  board_memory.frame_start_time = 1000;
  board_memory.vblank_flag = 1;
  fake_time = 1000 + 31999;
  EXPECT_EQ(bus_read16(0x900000, lane_word), 0x0002);  // vblank pending, time bit clear
  fake_time = 1000 + 32000;
  EXPECT_EQ(bus_read16(0x900000, lane_word), 0x0006);
  EXPECT_EQ(bus_read16(0x900004, lane_word), 0x0002);  // acknowledges
  EXPECT_EQ(board_memory.vblank_flag, 0);
  EXPECT_EQ(bus_read16(0x900004, lane_word), 0x0003);
  board_memory.irq2_flag = 1;
  EXPECT_EQ(bus_read16(0x900006, lane_word), 0x0001);
  EXPECT_EQ(board_memory.irq2_flag, 0);
  EXPECT_EQ(bus_read16(0x900008, lane_word), 0);
  // The watchdog word is skipped for reads (video registers, index 60) and ignores writes.
  EXPECT_EQ(bus_read16(0x900078, lane_word), 0);
  bus_write16(0x900078, 0xFFFF, lane_word);
  EXPECT_EQ(board_memory.video_regs[60], 0);
  bus_write16(0x900008, 0x0003, lane_word);
  EXPECT_EQ(board_memory.video_regs[4], 3);
  EXPECT_EQ(board_memory.unmapped_reads + board_memory.unmapped_writes, 0u);
}

TEST_F(Bus, EepromControlTakesTheWrittenLane) {
  struct Case {
    u32 address;
    bool byte;
    u16 value;
    u8 expected;
  } cases[] = {
      {0xD00000, true, 0x0A, 0x0A},     // even byte: high lane
      {0xD00001, true, 0x0C, 0x0C},     // odd byte: low lane
      {0xD00000, false, 0x0E02, 0x0E},  // a word gives the high byte
  };
  for (const Case& c : cases) {
    board_memory.eeprom_last_ctrl = 0xFF;
    if (c.byte) bus_write8(c.address, static_cast<u8>(c.value));
    else bus_write16(c.address, c.value, lane_word);
    EXPECT_EQ(board_memory.eeprom_last_ctrl, c.expected) << std::hex << c.address;
  }
}

TEST_F(Bus, InputPortsAndEepromDataOut) {
  board_memory.ports[0] = 0xFFFE;
  board_memory.ports[1] = 0xF7FF;
  board_memory.eeprom_serial.data_out = 1;
  EXPECT_EQ(bus_read16(0xC00000, lane_word), 0xFFFE);
  EXPECT_EQ(bus_read16(0xC00002, lane_word), 0xFFFF);
  board_memory.eeprom_serial.data_out = 0;
  board_memory.ports[1] = 0xFFFF;
  EXPECT_EQ(bus_read16(0xC00002, lane_word), 0xF7FF);
  bus_write16(0xC00000, 0, lane_word);
  EXPECT_EQ(board_memory.ports[0], 0xFFFE);
  EXPECT_EQ(board_memory.unmapped_writes, 1u);
}

TEST_F(Bus, UnmappedAccessesCountAndGiveZero) {
  EXPECT_EQ(bus_read16(0xE00000, lane_word), 0);
  EXPECT_EQ(board_memory.unmapped_reads, 1u);
  EXPECT_EQ(board_memory.last_unmapped_read, 0xE00000u);
  bus_write16(0xE00102, 1, lane_word);
  bus_write16(0x000100, 1, lane_word);  // ROM
  EXPECT_EQ(board_memory.unmapped_writes, 2u);
  EXPECT_EQ(board_memory.last_unmapped_write, 0x000100u);
  EXPECT_EQ(bus_read16(0xD00000, lane_word), 0);  // the EEPROM port is write-only
  EXPECT_EQ(board_memory.unmapped_reads, 2u);
}

// Addresses that come from game data may be odd and sit at the very end of work
// RAM; such words and longs go through the bus instead of past the RAM image.
TEST_F(Bus, DataAccessesAtTheEndOfWorkRamStayInsideIt) {
  ram_write16(0x10FFFE, 0x1234);
  EXPECT_EQ(mem_read16(0x10FFFF), bus_read16(0x10FFFF, lane_word));
  EXPECT_EQ(mem_read16(0x10FFFF), 0x1234);
  EXPECT_EQ(mem_read32(0x10FFFD), bus_read32(0x10FFFD));
  EXPECT_EQ(mem_read32(0x10FFFE), 0x12340000u);  // the second word is unmapped
  mem_write16(0x10FFFF, 0xBEEF);
  EXPECT_EQ(ram_read16(0x10FFFE), 0xBEEF);
  mem_write32(0x10FFFD, 0x0102CAFE);
  EXPECT_EQ(ram_read16(0x10FFFE), 0xCAFE);
  EXPECT_EQ(ram_read16(0x10FFFC), 0x0102);
}

TEST_F(Bus, RomReadsAreBigEndianAndZeroWithoutRom) {
  const u8* saved = board_memory.rom_base;
  u32 saved_size = board_rom_size;
  u8 rom[4] = {0x12, 0x34, 0x56, 0x78};
  board_memory.rom_base = rom;
  board_rom_size = 4;
  EXPECT_EQ(bus_read16(0x000002, lane_word), 0x5678);
  EXPECT_EQ(bus_read16(0x000004, lane_word), 0);  // past the loaded image
  board_memory.rom_base = nullptr;
  EXPECT_EQ(bus_read16(0x000000, lane_word), 0);
  board_memory.rom_base = saved;
  board_rom_size = saved_size;
}

TEST_F(Bus, HashCoversVisibleStateOnly) {
  u64 h0 = board_hash_state();
  board_memory.work_ram[0xFFFF - 0xF800] = 1;  // 0x10F800: the top 2 KB are left out
  board_memory.adpcm[0].voices[0].signal = 5;
  board_memory.ports[0] = 0;
  board_memory.eeprom[3] = 9;
  EXPECT_EQ(board_hash_state(), h0);
  struct Change {
    const char* what;
    void (*apply)();
  } changes[] = {
      {"work RAM", [] { board_memory.work_ram[0xFFFF - 0xF7FF] ^= 1; }},
      {"video RAM", [] { board_memory.vram[2][0x3FFF] ^= 1; }},
      {"layer control", [] { board_memory.layer_ctrl[2][2] ^= 1; }},
      {"sprite RAM", [] { board_memory.sprite_ram[0] ^= 1; }},
      {"video registers", [] { board_memory.video_regs[63] ^= 1; }},
      {"palette", [] { board_memory.palette_ram[0x7FF] ^= 1; }},
  };
  for (const Change& c : changes) {
    u64 before = board_hash_state();
    c.apply();
    EXPECT_NE(board_hash_state(), before) << c.what;
  }
  // Palette words past the configured 2,048 are not hashed.
  u64 before = board_hash_state();
  board_memory.palette_ram[0x800] ^= 1;
  EXPECT_EQ(board_hash_state(), before);
}

TEST_F(Bus, EmptyHashIsFnv1aOfZeros) {
  std::memset(&board_memory, 0, offsetof(BoardMemory, eeprom));
  u64 h = 0xcbf29ce484222325ull;
  size_t n = 0xF800 + sizeof board_memory.vram + sizeof board_memory.layer_ctrl +
             sizeof board_memory.sprite_ram + sizeof board_memory.video_regs + 0x800 * 2;
  for (size_t k = 0; k < n; k++) h *= 0x100000001b3ull;
  EXPECT_EQ(board_hash_state(), h);
}

TEST_F(Bus, ResetKeepsEepromAndRomBase) {
  board_memory.eeprom[0] = 0x1234;
  board_memory.work_ram[5] = 7;
  board_memory.frame_counter = 99;
  board_reset_memory();
  EXPECT_EQ(board_memory.eeprom[0], 0x1234);
  EXPECT_EQ(board_memory.work_ram[5], 0);
  EXPECT_EQ(board_memory.frame_counter, 0u);
  EXPECT_EQ(board_memory.ports[0], 0xFFFF);
  EXPECT_EQ(board_memory.ports[1], 0xFFFF);
  EXPECT_EQ(board_memory.eeprom_serial.data_out, 1);
}

class BusFastPath : public Bus {
 protected:
  void SetUp() override {
    Bus::SetUp();
    // Every storage holds words that differ.
    u32 x = 12345;
    auto next = [&x] { return static_cast<u8>((x = x * 1103515245u + 12345u) >> 16); };
    for (u8& b : board_memory.work_ram) b = next();
    for (auto& bank : board_memory.vram)
      for (u16& w : bank) w = static_cast<u16>(next() << 8 | next());
    for (u16& w : board_memory.sprite_ram) w = static_cast<u16>(next() << 8 | next());
    for (u16& w : board_memory.palette_ram) w = static_cast<u16>(next() << 8 | next());
  }
};

// Addresses near every 4 KB page edge of the mapped range, where a page is or
// is not served whole, and across the mirror of layer 2's video RAM.
std::vector<u32> edge_addresses() {
  std::vector<u32> out;
  for (u32 page = 0x80000; page < 0xD01000; page += 0x1000)
    for (u32 d = 0; d < 16; d += 2) {
      out.push_back(page + d);
      out.push_back(page - 2 - d);
    }
  return out;
}

// The inline path gives what the checked path gives, for words and longs,
// reads and writes, at every kind of address.
TEST_F(BusFastPath, AgreesWithTheCheckedPath) {
  for (u32 a : edge_addresses()) {
    const u32 reads = board_memory.unmapped_reads;
    const u16 checked = bus_read16_devices(a);
    const u32 unmapped = board_memory.unmapped_reads - reads;
    ASSERT_EQ(bus_read16(a, lane_word), checked) << std::hex << a;
    ASSERT_EQ(board_memory.unmapped_reads - reads, 2 * unmapped) << std::hex << a;
    const u32 lo = bus_read16_devices((a + 2) & 0xFFFFFE);
    ASSERT_EQ(bus_read32(a), u32{checked} << 16 | lo) << std::hex << a;
  }
  // Writes to memory pages (the others take the checked path anyway) store what
  // the checked path stores.
  for (u32 a : edge_addresses()) {
    const BusFastPage& g = bus_fast.page[a >> 12];
    if (g.base == nullptr && !g.partly_served) continue;
    const u16 before = bus_read16_devices(a);
    bus_write16(a, 0xA5C3, lane_even);
    const u16 fast = bus_read16_devices(a);
    bus_write16_devices(a, before, lane_word);
    bus_write16_devices(a, 0xA5C3, lane_even);
    ASSERT_EQ(fast, bus_read16_devices(a)) << std::hex << a;
    const u32 next = (a + 2) & 0xFFFFFE;
    bus_write32(a, 0x12345678);
    const u32 fast_long = u32{bus_read16_devices(a)} << 16 | bus_read16_devices(next);
    bus_write16_devices(a, 0, lane_word);
    bus_write16_devices(next, 0, lane_word);
    bus_write16_devices(a, 0x1234, lane_word);
    bus_write16_devices(next, 0x5678, lane_word);
    ASSERT_EQ(fast_long, u32{bus_read16_devices(a)} << 16 | bus_read16_devices(next)) << std::hex << a;
  }
}

// Words and longs at each of work RAM's last four bytes through the direct
// accessors: what lies inside is read and written in place, what runs past the
// top goes to the bus as two words (bit 0 dropped, the word above 0x10FFFF
// unmapped), and nothing outside the RAM image is touched.
struct EdgeCase {
  u32 address;
  u16 word_read;   // bytes 0x10FFFC-0x10FFFF hold A4 A5 A6 A7
  u32 long_read;
  u8 after_word[4];  // 0x10FFFC-0x10FFFF after writing 0x5566 there
  u8 after_long[4];  // after writing 0x11223344 there
  u32 unmapped;      // accesses past the top among the four
};

TEST_F(Bus, WordsAndLongsAtTheTopOfWorkRam) {
  const EdgeCase cases[] = {
      {0x10FFFC, 0xA4A5, 0xA4A5A6A7, {0x55, 0x66, 0xA6, 0xA7}, {0x11, 0x22, 0x33, 0x44}, 0},
      {0x10FFFD, 0xA5A6, 0xA4A5A6A7, {0xA4, 0x55, 0x66, 0xA7}, {0x11, 0x22, 0x33, 0x44}, 0},
      {0x10FFFE, 0xA6A7, 0xA6A70000, {0xA4, 0xA5, 0x55, 0x66}, {0xA4, 0xA5, 0x11, 0x22}, 3},
      {0x10FFFF, 0xA6A7, 0xA6A70000, {0xA4, 0xA5, 0x55, 0x66}, {0xA4, 0xA5, 0x11, 0x22}, 3},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.address);
    board_reset_memory();
    for (u32 k = 0; k < 4; k++) ram_write8(0x10FFFC + k, static_cast<u8>(0xA4 + k));
    ram_write8(0x100000, 0x5A);
    EXPECT_EQ(ram_read16(c.address), c.word_read);
    EXPECT_EQ(ram_read32(c.address), c.long_read);
    EXPECT_EQ(rd(RamWord{c.address}), c.word_read);
    EXPECT_EQ(rd(RamLong{c.address}), c.long_read);
    ram_write16(c.address, 0x5566);
    for (u32 k = 0; k < 4; k++) EXPECT_EQ(ram_read8(0x10FFFC + k), c.after_word[k]) << k;
    for (u32 k = 0; k < 4; k++) ram_write8(0x10FFFC + k, static_cast<u8>(0xA4 + k));
    wr(RamLong{c.address}, u32{0x11223344});
    for (u32 k = 0; k < 4; k++) EXPECT_EQ(ram_read8(0x10FFFC + k), c.after_long[k]) << k;
    // The bottom of work RAM, where a wrapped index would land, is as it was.
    EXPECT_EQ(ram_read8(0x100000), 0x5A);
    EXPECT_EQ(ram_read8(0x100001), 0);
    EXPECT_EQ(board_memory.unmapped_reads + board_memory.unmapped_writes, c.unmapped);
  }
}

}  // namespace bus_test
