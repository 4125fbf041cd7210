// The memory viewer with player 2's port scripted, one call a frame: its first
// use, the held buttons' repeat, the cursor's wraps, byte and address edits
// through the bus, the line labels and the region walk, bounded by the ROM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace modes_memory_viewer_test {

using game_rom::text_cell;

enum : u16 { up = 0x01, down = 0x02, left = 0x04, right = 0x08, button_c = 0x40 };

constexpr u32 region_table = 0x040E60;
constexpr u32 scratch = 0x10A000;  // work RAM that nothing else uses here

// The byte printed at the first of its two digit cells.
u32 printed_byte(u32 cell) {
  auto nibble = [](u32 c) { return (c & 0xFFFF) >= 0x21 ? (c & 0xFFFF) - 0x17 : (c & 0xFFFF) - 0x10; };
  return nibble(text_cell(cell)) << 4 | nibble(text_cell(cell + 0x100));
}

struct Region {
  std::string name;
  u32 end;
};

void put_region(GameRom& rom, u32 index, const Region& r) {
  const u32 at = region_table + 14 * index;
  for (u32 k = 0; k < 10; k++) rom.put8(at + k, static_cast<u8>(k < r.name.size() ? r.name[k] : ' '));
  rom.put32(at + 10, r.end);
}

std::string shown_region() {
  std::string s;
  for (u32 k = 0; k < 10; k++) {
    const u32 c = text_cell(0x404120 + 0x100 * k);
    EXPECT_EQ(c >> 16, 0xC320u) << k;
    s += static_cast<char>((c & 0xFFFF) + 0x20);
  }
  return s;
}

class MemoryViewer : public testing::Test {
 protected:
  void SetUp() override {
    put_region(rom, 0, {"PROGRAM", 0x080000});
    put_region(rom, 1, {"NOTHING", 0x100000});
    put_region(rom, 2, {"WORK RAM", 0x110000});
    put_region(rom, 3, {"DEVICES", 0xE00000});
    rom.put8(0x001000, 0x5A);
    on_fiber::start(rom);
    on_fiber::run([] {
      wr(frame_count, u16{0});
      wr(sprite_bank_start, u32{0x504000});
    wr(sprite_write_pointer, u32{0x504000});
    });
  }
  // One call with player 2's buttons held (active high).
  static void call(u16 buttons) {
    board_memory.ports[1] = static_cast<u16>(~buttons);
    on_fiber::run([] {
      debug_memory_viewer<version_us>();
      wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    });
  }
  static void press(u16 buttons, u16 held = 0) {
    call(held | buttons);
    call(held);
  }
  // Set up on an address, with the cursor at a column and line.
  static void view(u32 address, u16 column = 0, u16 line = 0) {
    call(0);
    on_fiber::run([=] {
      wr(memory_viewer_address, address);
      wr(memory_viewer_column, column);
      wr(memory_viewer_line, line);
    });
  }
  GameRom rom;
};

TEST_F(MemoryViewer, TheFirstUseShowsTheFrameCounterAndItsRegion) {
  on_fiber::run([] {
    wr(frame_count, u16{0x1234});
    bus_write32(0x404120 + 0x100 * 10, 0x12345678);  // past the name's ten cells
  });
  call(0);
  EXPECT_EQ(text_cell(0x404120 + 0x100 * 10), 0x12345678u);
  EXPECT_EQ(rd(memory_viewer_address), 0x10125Eu);
  EXPECT_EQ(rd(high_byte(memory_viewer_state)), 0x80);
  EXPECT_EQ(rd(low_byte(memory_viewer_state)), 0);
  EXPECT_EQ(printed_byte(0x40411C), 0x00u);
  EXPECT_EQ(printed_byte(0x40431C), 0x10u);
  EXPECT_EQ(printed_byte(0x40451C), 0x12u);
  EXPECT_EQ(printed_byte(0x40471C), 0x5Eu);
  EXPECT_EQ(printed_byte(0x404A1C), 0x12u);
  EXPECT_EQ(printed_byte(0x404C1C), 0x34u);
  EXPECT_EQ(rd(memory_viewer_region), 2);
  EXPECT_EQ(shown_region(), "WORK RAM  ");
  // The next call shows the count that changed meanwhile.
  call(0);
  EXPECT_EQ(printed_byte(0x404C1C), 0x35u);
}

TEST_F(MemoryViewer, TheEightBytesOfALineSitInTwoGroupsAndTheLabelsWrapAtTheLowByte) {
  view(scratch + 0xF8);
  on_fiber::run([] {
    for (u32 k = 0; k < 32; k++) ram_write8(scratch + 0xF8 + k, static_cast<u8>(0x40 + k));
    // The two cells where a ninth byte of a line would go, and the first cell
    // of each byte of a fifth line.
    for (u32 line = 0; line < 4; line++) bus_write32(0x404A1C - 4 * line + 0x200 * 8 + 0x100, 0x12345678);
    for (u32 k = 0; k < 8; k++) bus_write32(0x404A1C - 4 * 4 + 0x200 * k + (k >= 4 ? 0x100 : 0), 0x12345678);
  });
  call(0);
  for (u32 line = 0; line < 4; line++) {
    for (u32 k = 0; k < 8; k++) {
      const u32 cell = 0x404A1C - 4 * line + 0x200 * k + (k >= 4 ? 0x100 : 0);
      EXPECT_EQ(printed_byte(cell), 0x40 + 8 * line + k) << line << " " << k;
    }
    EXPECT_EQ(text_cell(0x404A1C - 4 * line + 0x200 * 8 + 0x100), 0x12345678u) << line;
  }
  for (u32 k = 0; k < 8; k++) EXPECT_EQ(text_cell(0x404A1C - 4 * 4 + 0x200 * k + (k >= 4 ? 0x100 : 0)), 0x12345678u) << k;
  EXPECT_EQ(printed_byte(0x404718), 0x00u);
  EXPECT_EQ(printed_byte(0x404714), 0x08u);
  EXPECT_EQ(printed_byte(0x404710), 0x10u);
}

TEST_F(MemoryViewer, AHeldButtonRepeatsAfter30CallsEverySecondFrame) {
  view(scratch, 8);
  std::vector<u32> moved;
  u16 last = rd(memory_viewer_column);
  for (u32 k = 0; k < 40; k++) {
    call(right);
    if (rd(memory_viewer_column) != last) moved.push_back(k);
    last = rd(memory_viewer_column);
  }
  ASSERT_GE(moved.size(), 3u);
  EXPECT_EQ(moved[0], 0u);
  EXPECT_GE(moved[1], 31u);
  EXPECT_LE(moved[1], 32u);
  for (u32 k = 2; k < moved.size(); k++) EXPECT_EQ(moved[k] - moved[k - 1], 2u);
  // A change of any bit of the port, also one that is no button, restarts it.
  call(right | 0x8000);
  const u16 at = rd(memory_viewer_column);
  for (u32 k = 0; k < 20; k++) call(right | 0x8000);
  EXPECT_EQ(rd(memory_viewer_column), at);
}

struct Wrap {
  u16 column;
  u16 line;
  u16 button;
  u16 column_after;
  u16 line_after;
};

TEST_F(MemoryViewer, TheCursorWrapsAndStaysOnLine0OverTheAddress) {
  const Wrap cases[] = {
      {9, 0, up, 9, 3},   {9, 3, down, 9, 0},  {23, 2, right, 0, 0},
      {0, 0, left, 23, 0}, {3, 0, up, 3, 0},   {7, 0, right, 8, 0},
      {8, 2, left, 7, 0},
  };
  for (const Wrap& w : cases) {
    view(scratch, w.column, w.line);
    press(w.button);
    EXPECT_EQ(rd(memory_viewer_column), w.column_after) << w.column << " " << w.line << " " << w.button;
    EXPECT_EQ(rd(memory_viewer_line), w.line_after) << w.column << " " << w.line << " " << w.button;
  }
}

struct ByteEdit {
  u16 column;
  u16 line;
  u16 button;
  u8 before;
  u8 after;
  u32 offset;  // of the byte changed
};

TEST_F(MemoryViewer, ButtonCWithUpOrDownChangesTheDigitUnderTheCursor) {
  const ByteEdit cases[] = {
      {8, 0, up, 0xF5, 0x05, 0},   {9, 0, up, 0xFF, 0x00, 0},    {9, 0, down, 0x00, 0xFF, 0},
      {8, 1, down, 0x05, 0xF5, 8}, {23, 3, up, 0x12, 0x13, 31},  {14, 2, up, 0x80, 0x90, 19},
  };
  for (const ByteEdit& e : cases) {
    view(scratch, e.column, e.line);
    on_fiber::run([=] { ram_write8(scratch + e.offset, e.before); });
    press(e.button, button_c);
    EXPECT_EQ(ram_read8(scratch + e.offset), e.after) << e.column << " " << e.line;
    EXPECT_EQ(rd(memory_viewer_column), e.column);  // C holds the cursor
  }
}

struct AddressStep {
  u16 column;
  u16 button;
  u32 after;
};

TEST_F(MemoryViewer, ButtonCOverTheAddressStepsItByTheDigit) {
  const AddressStep cases[] = {
      {0, up, 0x1010A000}, {0, down, 0xF010A000}, {5, up, 0x0010A100},
      {6, down, 0x00109FF0}, {7, up, 0x0010A002}, {7, down, 0x00109FFE},
  };
  for (const AddressStep& s : cases) {
    view(scratch, s.column);
    press(s.button, button_c);
    EXPECT_EQ(rd(memory_viewer_address), s.after) << s.column;
  }
  // The region follows the address in this mode.
  view(0x0FFFFE, 7);
  press(up, button_c);
  EXPECT_EQ(shown_region(), "WORK RAM  ");
}

TEST_F(MemoryViewer, RomWritesChangeNothingAndDeviceWritesReachTheDevice) {
  view(0x001000, 9);
  press(up, button_c);
  EXPECT_EQ(rom_read8(0x001000), 0x5A);
  EXPECT_EQ(printed_byte(0x404A1C), 0x5Au);
  view(0xA08000, 9);
  press(up, button_c);
  press(up, button_c);
  EXPECT_EQ(bus_read16(0xA08000, lane_word), 0x0200);
}

TEST_F(MemoryViewer, AnAddressAboveEveryEndShowsTheLastRecordWhollyInRom) {
  // Past the four records the table's zeros run on to the end of the ROM.
  const u32 last = (0x80000 - region_table) / 14 - 1;
  on_fiber::run([] {});
  GameRom big = rom;
  put_region(big, last, {"LAST", 0});
  on_fiber::start(big);
  on_fiber::run([] {
    wr(memory_viewer_address, u32{0xFFFFFF00});
    wr(sprite_bank_start, u32{0x504000});
    wr(sprite_write_pointer, u32{0x504000});
  });
  call(0);
  EXPECT_EQ(rd(memory_viewer_region), last);
  EXPECT_EQ(shown_region(), "LAST      ");
  view(0x0FFFFF);
  on_fiber::run([] { memory_viewer_show_region<version_us>(); });
  EXPECT_EQ(rd(memory_viewer_region), 1);
  EXPECT_EQ(shown_region(), "NOTHING   ");
}

TEST_F(MemoryViewer, TheCursorBlinksOverItsDigit) {
  view(scratch, 17, 2);
  on_fiber::run([] { wr(sprite_write_pointer, u32{0x504000}); });
  std::vector<bool> shown;
  for (u32 k = 0; k < 16; k++) {
    const u32 before = rd(sprite_write_pointer);
    call(0);
    shown.push_back(rd(sprite_write_pointer) != before);
  }
  // The frame counts 1 to 16 of these calls: shown while bit 3 is 0.
  for (u32 k = 0; k < 16; k++) EXPECT_EQ(shown[k], ((k + 1) & 8) == 0) << k;
  EXPECT_EQ(game_rom::sprite_word(0x504002), 0x0400);
  EXPECT_EQ(game_rom::sprite_word(0x504008), 0x0101);
  EXPECT_EQ(game_rom::sprite_word(0x504000), 0x0030);
  EXPECT_EQ(game_rom::sprite_word(0x504004), ((0x34 - 8 * 2) * 64) >> 6);
  EXPECT_EQ(game_rom::sprite_word(0x504006), ((17 + 2) * 0x200 + 0x100) >> 6);
}

// The cursor's cell: the column over the address, one on past the address for
// the first four bytes, two on for the last four.
TEST_F(MemoryViewer, TheCursorSitsOverItsDigitInEachGroup) {
  const struct {
    u16 column, line, cell;
  } cases[] = {{0, 0, 0}, {7, 0, 7}, {8, 1, 9}, {15, 3, 16}, {16, 2, 18}, {23, 1, 25}};
  for (const auto& c : cases) {
    view(scratch, c.column, c.line);
    on_fiber::run([] {
      wr(frame_count, u16{0});
      wr(sprite_write_pointer, u32{0x504000});
    });
    call(0);
    EXPECT_EQ(game_rom::sprite_word(0x504004), 0x34 - 8 * c.line) << c.column;
    EXPECT_EQ(game_rom::sprite_word(0x504006), 8 * c.cell + 4) << c.column;
  }
}

}  // namespace modes_memory_viewer_test
