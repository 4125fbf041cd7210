// The serial EEPROM driven bit by bit as the game drives it, and its file image.
#include "board/eeprom.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "support/unwritable_folder.h"

namespace eeprom_test {

// Drives a serial EEPROM through its control byte and checks the bits it returns, the 64 words in
// board_memory and the 128-byte file made from them. Command tests list Steps, which run() turns
// into line changes and clocked bits, with read steps compared on the spot. The device state and
// the words live in the global board_memory, so the fixture refills the words and resets the
// serial side before a test. File tests build on the same fixture, adding a folder of their own
// and helpers that write and read raw bytes.
constexpr u8 cs = 2, clk = 4, di = 8;

// One step of a command sequence.
struct Step {
  enum Kind { select, deselect, send, read } kind;
  u32 bits = 0;    // send: the bits, most significant first; read: the expected bits
  u32 count = 0;   // how many
};

Step select() { return {Step::select}; }
Step deselect() { return {Step::deselect}; }
Step send(u32 bits, u32 count) { return {Step::send, bits, count}; }
Step read(u32 bits, u32 count) { return {Step::read, bits, count}; }
// Start bit, 2-bit opcode and 6-bit address.
Step command(u32 opcode, u32 address) { return send(1u << 8 | opcode << 6 | (address & 63), 9); }
// A command is nine bits: reading word 5 gives 0x100 | 2 << 6 | 5 = 0x185. With op_special the
// address field selects the operation instead of a word.
constexpr u32 op_read = 2, op_write = 1, op_erase = 3, op_special = 0;
// These fill the 6-bit address field and differ in its top two bits: 11, 00, 01 and 10.
constexpr u32 ewen = 0x30, ewds = 0x00, wral = 0x10, eral = 0x20;

// Clocks one bit in: data set with the clock low, then the rising edge. Returns data out.
u32 clock_bit(u32 bit) {
  // The clock stays high on return, so the next call's first write is what lowers it again. Data
  // out is sampled after the rising edge.
  const u8 d = bit ? di : 0;
  eeprom_control_write(cs | d);
  eeprom_control_write(cs | clk | d);
  return board_memory.eeprom_serial.data_out;
}

// Device state stays in board_memory between calls, so a sequence may be split over several runs
// with chip select still high.
void run(const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::select: eeprom_control_write(cs); break;
      case Step::deselect: eeprom_control_write(0); break;
      case Step::send:
        // The unsigned index is tested before it is decremented, so it goes from count - 1 down to
        // 0 and a count of 0 sends nothing.
        for (u32 i = s.count; i-- > 0;) clock_bit(s.bits >> i & 1);
        break;
      case Step::read: {
        u32 got = 0;
        // Bits arrive most significant first, with data in held low. Reading 8 bits of word 2
        // (0x1202) therefore gives its high byte, 0x12.
        for (u32 i = 0; i < s.count; i++) got = got << 1 | clock_bit(0);
        EXPECT_EQ(got, s.bits) << "reading " << s.count << " bits";
        break;
      }
    }
  }
}

class EepromTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Gives the words distinct values whose two bytes differ, so a wrong address or swapped bytes
    // show up: word 5 is 0x1505 and word 63 is 0x4F3F.
    for (u32 i = 0; i < 64; i++) board_memory.eeprom[i] = static_cast<u16>(0x1000 + i * 0x0101);
    eeprom_reset_serial();
    // Leaves all lines low, so the first select of a test is a rise of chip select.
    eeprom_control_write(0);
  }
  // Returns a copy, so a snapshot taken before a command keeps the old words.
  static std::vector<u16> image() { return {board_memory.eeprom, board_memory.eeprom + 64}; }
};

TEST_F(EepromTest, ResetState) {
  EXPECT_EQ(board_memory.eeprom_serial.data_out, 1);
  EXPECT_EQ(board_memory.eeprom_serial.write_enabled, 0);
  EXPECT_EQ(board_memory.eeprom_serial.state, 0u);
}

// The cases share one device without a reset between them: reads leave the words alone and each
// case ends by deselecting. The dummy zero needs no clock of its own, so a read step directly
// follows the ninth command bit.
TEST_F(EepromTest, ReadSequences) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"dummy zero then the word", {select(), command(op_read, 5), read(0x1505, 16), deselect()}},
      {"leading zeros before the start bit", {select(), send(0, 3), command(op_read, 1), read(0x1101, 16), deselect()}},
      {"reads run on past address 63 to 0",
       {select(), command(op_read, 63), read(0x1000 + 63 * 0x0101, 16), read(0x1000, 16), deselect()}},
      {"a new select starts a new command",
       {select(), command(op_read, 2), read(0x12, 8), deselect(), select(), command(op_read, 3), read(0x1303, 16),
        deselect()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(c.steps);
    EXPECT_EQ(board_memory.eeprom_serial.data_out, 1) << "ready after chip select falls";
  }
}

// Stops with chip select high right after the ninth command bit, because a read step would clock
// on to the first data bit without looking at this level.
TEST_F(EepromTest, DummyBitAfterTheCommand) {
  eeprom_control_write(cs);
  run({command(op_read, 9)});
  EXPECT_EQ(board_memory.eeprom_serial.data_out, 0);
}

TEST_F(EepromTest, WriteSequences) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    u32 address;   // a word to look at afterwards
    u16 want;      // its value
    // Since 0 means unchanged, a case cannot ask for the other words to become zero.
    u16 want_others;  // 0 = the others unchanged
  } cases[] = {
      {"write before EWEN is dropped", {select(), command(op_write, 7), send(0xBEEF, 16), deselect()}, 7, 0x1707, 0},
      {"write after EWEN",
       {select(), command(op_special, ewen), deselect(), select(), command(op_write, 7), send(0xBEEF, 16), deselect()},
       7, 0xBEEF, 0},
      {"EWDS disables writes again",
       {select(), command(op_special, ewen), deselect(), select(), command(op_special, ewds), deselect(), select(),
        command(op_write, 7), send(0xBEEF, 16), deselect()},
       7, 0x1707, 0},
      {"erase",
       {select(), command(op_special, ewen), deselect(), select(), command(op_erase, 40), deselect()}, 40, 0xFFFF, 0},
      {"erase all",
       {select(), command(op_special, ewen), deselect(), select(), command(op_special, eral), deselect()}, 0, 0xFFFF,
       0xFFFF},
      {"write all",
       {select(), command(op_special, ewen), deselect(), select(), command(op_special, wral), send(0x5A5A, 16),
        deselect()},
       0, 0x5A5A, 0x5A5A},
      {"write cut short before 16 bits does nothing",
       {select(), command(op_special, ewen), deselect(), select(), command(op_write, 7), send(0xBE, 8), deselect()}, 7,
       0x1707, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases change words and may leave writes enabled, so each starts from a fresh device; the
    // snapshot must come after this call.
    SetUp();
    const std::vector<u16> before = image();
    run(c.steps);
    EXPECT_EQ(board_memory.eeprom[c.address], c.want);
    for (u32 i = 0; i < 64; i++) {
      if (i == c.address) continue;
      EXPECT_EQ(board_memory.eeprom[i], c.want_others != 0 ? c.want_others : before[i]) << "word " << i;
    }
  }
}

TEST_F(EepromTest, WriteLandsWhenChipSelectFalls) {
  // No deselect here: the word is fully sent but chip select is still high, so word 12 must keep
  // its default, 0x1000 + 12 * 0x0101 = 0x1C0C.
  run({select(), command(op_special, ewen), deselect(), select(), command(op_write, 12), send(0x4321, 16)});
  EXPECT_EQ(board_memory.eeprom[12], 0x1C0C) << "not before chip select falls";
  run({deselect()});
  EXPECT_EQ(board_memory.eeprom[12], 0x4321);
}

TEST_F(EepromTest, DrivenThroughTheBus) {
  // Full-word writes to the control port carry the byte in the high half; the
  // data-out line is bit 11 of input port 2.
  auto ctrl = [](u8 b) { bus_write16(0xD00000, static_cast<u16>(b << 8), lane_word); };
  // Same two writes as clock_bit, but through the bus. The shift binds tighter than the mask, so
  // the result is bit 11 alone.
  auto bit = [&](u32 v) {
    ctrl(static_cast<u8>(cs | (v ? di : 0)));
    ctrl(static_cast<u8>(cs | clk | (v ? di : 0)));
    return bus_read16(0xC00002, lane_word) >> 11 & 1;
  };
  // With these bits all set, the 0 expected on the data-out line after the command cannot come
  // from this value.
  board_memory.ports[1] = 0xFFFF;
  ctrl(cs);
  for (u32 i = 9; i-- > 0;) bit((1u << 8 | op_read << 6 | 4) >> i & 1);
  EXPECT_EQ(bus_read16(0xC00002, lane_word) >> 11 & 1, 0u);
  u32 got = 0;
  for (u32 i = 0; i < 16; i++) got = got << 1 | bit(0);
  EXPECT_EQ(got, 0x1404u);
  ctrl(0);
  EXPECT_EQ(bus_read16(0xC00002, lane_word) >> 11 & 1, 1u);
}

// ---------------------------------------------------------------- file image

class EepromFileTest : public EepromTest {
 protected:
  void SetUp() override {
    EepromTest::SetUp();
    const char* base = std::getenv("KV_TEST_TMP");
    dir_ = std::string(base != nullptr ? base : "/tmp") + "/eeprom_test_" + std::to_string(getpid());
    ::mkdir(base != nullptr ? base : "/tmp", 0755);
    // The folder name holds the process id, so later tests in the same process may find it there
    // already; EEXIST is accepted for that reason.
    ASSERT_EQ(::mkdir(dir_.c_str(), 0755) == 0 || errno == EEXIST, true);
    path_ = dir_ + "/korvalis.eeprom";
  }
  void TearDown() override {
    // Files go first, since rmdir removes only an empty folder. The .tmp name is cleared both as a
    // folder and as a file.
    std::remove(path_.c_str());
    ::rmdir((path_ + ".tmp").c_str());
    std::remove((path_ + ".tmp").c_str());
    ::rmdir(dir_.c_str());
  }
  void put_file(const std::vector<u8>& bytes) const {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector may have a null data pointer, so the write is skipped; the open has already
    // made an empty file.
    if (!bytes.empty()) {
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
  }
  std::vector<u8> file_bytes() const {
    // Larger than the 128-byte image, so an overlong file shows as up to 200 bytes instead of
    // passing as a good one. A file that cannot be opened gives an empty vector.
    std::vector<u8> b(200);
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (f == nullptr) return {};
    b.resize(std::fread(b.data(), 1, b.size(), f));
    std::fclose(f);
    return b;
  }
  // Low byte first: 0x1707 becomes 07 17, where words_be gives 17 07.
  static std::vector<u8> words_le(const std::vector<u16>& w) {
    std::vector<u8> b;
    for (u16 v : w) {
      b.push_back(static_cast<u8>(v));
      b.push_back(static_cast<u8>(v >> 8));
    }
    return b;
  }
  static std::vector<u8> words_be(const std::vector<u16>& w) {
    std::vector<u8> b;
    for (u16 v : w) {
      b.push_back(static_cast<u8>(v >> 8));
      b.push_back(static_cast<u8>(v));
    }
    return b;
  }
  std::string dir_, path_;
};

TEST_F(EepromFileTest, MissingFile) {
  const std::vector<u16> before = image();
  // The reader's results as these tests expect them: 0 when there is no file to read, -1 when its
  // size is refused, 1 when the words were loaded.
  EXPECT_EQ(eeprom_read_file(path_.c_str()), 0);
  EXPECT_EQ(image(), before);
}

// Only a regular file is read: a FIFO with no writer would block the open
// forever, and a folder holds no image.
TEST_F(EepromFileTest, WhatIsNoRegularFileIsNotOpened) {
  const std::vector<u16> before = image();
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  EXPECT_EQ(eeprom_read_file(path_.c_str()), 0);
  ::unlink(path_.c_str());
  ASSERT_EQ(::mkdir(path_.c_str(), 0755), 0);
  EXPECT_EQ(eeprom_read_file(path_.c_str()), 0);
  ::rmdir(path_.c_str());
  EXPECT_EQ(image(), before);
}

TEST_F(EepromFileTest, WrongSizesAreRefused) {
  const std::vector<u16> before = image();
  // Covers an empty file, which is refused and not treated as missing, and the sizes one byte
  // either side of the valid 128.
  for (size_t size : {0, 100, 127, 129, 256}) {
    SCOPED_TRACE(size);
    put_file(std::vector<u8>(size, 0xAA));
    EXPECT_EQ(eeprom_read_file(path_.c_str()), -1);
    EXPECT_EQ(image(), before);
  }
}

TEST_F(EepromFileTest, EitherByteOrder) {
  const std::vector<u16> defaults = image();
  std::vector<u16> changed = defaults;
  // Only two words change, so the file read in its true order differs from the defaults in 2
  // words, and byte-swapped in all 64.
  changed[4] = 0xC0DE;  // operator settings
  changed[10] = 0x0001;
  struct Case {
    const char* what;
    std::vector<u8> file;
    std::vector<u16> want;
  } cases[] = {
      {"little-endian, as this program writes", words_le(changed), changed},
      {"big-endian, the board's order", words_be(changed), changed},
      {"the default image byte-swapped", words_be(defaults), defaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case loaded its own words, so the defaults are put back as the image the file
    // is read against.
    std::memcpy(board_memory.eeprom, defaults.data(), 128);
    put_file(c.file);
    EXPECT_EQ(eeprom_read_file(path_.c_str()), 1);
    EXPECT_EQ(image(), c.want);
  }
}

TEST_F(EepromFileTest, EqualDifferencesReadLittleEndian) {
  std::memset(board_memory.eeprom, 0, 128);
  // Every word has one non-zero byte: one difference a word either way.
  std::vector<u8> bytes(128, 0);
  // Even words get their low byte and odd words their high byte: word 0 is 0x0001 and word 1 is
  // 0x0200. Against zeroed memory all 64 words differ in either order, which makes the tie.
  for (u32 i = 0; i < 64; i++) bytes[2 * i + (i % 2)] = static_cast<u8>(i + 1);
  put_file(bytes);
  ASSERT_EQ(eeprom_read_file(path_.c_str()), 1);
  for (u32 i = 0; i < 64; i++) EXPECT_EQ(board_memory.eeprom[i], bytes[2 * i] | bytes[2 * i + 1] << 8) << i;
}

TEST_F(EepromFileTest, WriteIsLittleEndianAndReplacesTheFile) {
  // Longer than the image, so any old tail left behind would show in file_bytes.
  put_file(std::vector<u8>(300, 0x55));  // an old file of the wrong size
  EXPECT_EQ(eeprom_write_file(path_.c_str()), nullptr);
  EXPECT_EQ(file_bytes(), words_le(image()));
  DIR* d = opendir(dir_.c_str());
  ASSERT_NE(d, nullptr);
  // Skips names starting with a dot, which covers the folder's own two entries; a leftover
  // temporary file would fail here.
  while (const dirent* e = readdir(d))
    EXPECT_TRUE(e->d_name[0] == '.' || std::string(e->d_name) == "korvalis.eeprom") << "left: " << e->d_name;
  closedir(d);
  const std::vector<u16> written = image();
  std::memset(board_memory.eeprom, 0, 128);
  std::memcpy(board_memory.eeprom, written.data(), 128);
  EXPECT_EQ(eeprom_read_file(path_.c_str()), 1);
  EXPECT_EQ(image(), written);
}

TEST_F(EepromFileTest, FailedWriteKeepsTheOldFile) {
  const std::vector<u8> old = words_le(image());
  put_file(old);
  // Makes memory differ from the file on disk, so a write that went through despite the error
  // would be noticed.
  board_memory.eeprom[4] = 0x7777;
  // The temporary file cannot be made: the folder cannot be written.
  {
    // The guard lasts for this block alone; the old file is compared after it is gone.
    forge::UnwritableFolder unwritable(dir_);
    ErrorText e = eeprom_write_file(path_.c_str());
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e, "cannot write the EEPROM's file");
  }
  EXPECT_EQ(file_bytes(), old);
  // A folder that does not exist.
  EXPECT_STREQ(eeprom_write_file((dir_ + "/missing/korvalis.eeprom").c_str()), "cannot write the EEPROM's file");
}

}  // namespace eeprom_test
