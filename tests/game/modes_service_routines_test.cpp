// The service menu's shared routines on synthetic ROM data: the release latch
// of the service input, the settings printers, the input test's marks, the
// test screens' hexadecimal digits and the caption printer.
#include <gtest/gtest.h>

#include <string>

#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace modes_service_routines_test {

using game_rom::text_cell;

struct LatchCase {
  u16 port;         // in0 as the board drives it (active low)
  u16 latch;        // service_latch before
  bool held;        // the result
  u16 latch_after;
};

TEST(ServiceSwitchHeld, TheLatchOpensOnlyOnAReleaseWithBit11High) {
  const LatchCase cases[] = {
      {0xFFFF, 0x0000, false, 0xFF00},  // released: the latch opens, at once
      {0xFDFF, 0x0000, true, 0x0000},   // service held (bit 9 low)
      {0xF7FF, 0x0000, true, 0x0000},   // released, but bit 11 low holds the latch back
      {0xF5FF, 0x0000, true, 0x0000},   // both low
      {0xFDFF, 0xFF00, false, 0xFF00},  // once open it stays open while held
      {0xFFFF, 0x0012, false, 0xFF12},  // ORed in: the low byte is kept
  };
  for (const LatchCase& c : cases) {
    GameRom rom;
    on_fiber::start(rom);
    board_memory.ports[0] = c.port;
    bool held = false;
    on_fiber::run([&] {
      wr(service_latch, c.latch);
      held = service_switch_held();
    });
    EXPECT_EQ(held, c.held) << std::hex << c.port << " " << c.latch;
    EXPECT_EQ(rd(service_latch), c.latch_after) << std::hex << c.port << " " << c.latch;
  }
}

constexpr i16 message_place(u32 id) { return static_cast<i16>(0x0400 + 8 * (id - 0x40)); }

enum class Printer { choice2, choice4, option };

struct PrinterCase {
  Printer printer;
  u16 option_entry;  // the option table's entry 0, bytes A and B as one word
  u32 id;
  u32 value;
  u32 printed;
  u32 next;
};

TEST(SettingPrinters, EachPrintsOneMessageOfItsSetAndGivesTheNextId) {
  const PrinterCase cases[] = {
      {Printer::choice2, 0x0000, 0x40, 0x00, 0x40, 0x42}, {Printer::choice2, 0x0000, 0x40, 0x07, 0x41, 0x42},
      {Printer::choice4, 0x0000, 0x40, 0x06, 0x42, 0x44}, {Printer::choice4, 0x0000, 0x40, 0xFF, 0x43, 0x44},
      {Printer::option, 0x0010, 0x40, 0x05, 0x45, 0x48},  // {0x00, 0x10}: the second set
      {Printer::option, 0x0011, 0x40, 0x05, 0x41, 0x48},  // {0x00, 0x11}: the first
      {Printer::option, 0x0110, 0x40, 0x07, 0x43, 0x48},  // {0x01, 0x10}: the first
  };
  for (const PrinterCase& c : cases) {
    GameRom rom;
    rom.put16(0x00CD24, c.option_entry);
    for (u32 id = 0x40; id < 0x48; id++) rom.message(id, 0xC000, message_place(id), "X");
    on_fiber::start(rom);
    u32 next = 0;
    on_fiber::run([&] {
      switch (c.printer) {
        case Printer::choice2: next = print_setting_choice2(c.id, c.value); break;
        case Printer::choice4: next = print_setting_choice4(c.id, c.value); break;
        case Printer::option: next = test_menu_print_option(c.id, c.value); break;
      }
    });
    EXPECT_EQ(next, c.next);
    for (u32 id = 0x40; id < 0x48; id++) {
      EXPECT_EQ(text_cell(0x404000 + message_place(id)) != 0, id == c.printed)
          << static_cast<int>(c.printer) << " " << std::hex << c.value << " id " << id;
    }
  }
}

TEST(InputTestMarks, BitNumbersCountModulo32AndTheTablePositionWalksOn) {
  GameRom rom;
  const u16 bits[4] = {3, 31, 32, 35};
  for (u32 k = 0; k < 4; k++) {
    rom.put16(0x037A78 + 4 * k, static_cast<u16>(0x0800 + 8 * k));
    rom.put16(0x037A7A + 4 * k, bits[k]);
  }
  on_fiber::start(rom);
  u32 after = 0;
  // Bit 3 and bit 31 set, bit 0 clear: 32 tests bit 0, 35 tests bit 3.
  on_fiber::run([&] { after = draw_input_test_marks(3, 0x80000008, 0x037A78); });
  EXPECT_EQ(after, 0x037A78u + 16);
  const bool set[4] = {true, true, false, true};
  for (u32 k = 0; k < 4; k++) {
    const u32 cell = 0x404800 + 8 * k;
    EXPECT_EQ(text_cell(cell), set[k] ? 0xC000002Eu : 0xC0000026u) << bits[k];          // N or F
    EXPECT_EQ(text_cell(cell + 0x100), set[k] ? 0xC0000000u : 0xC0000026u) << bits[k];  // blank or F
  }
}

u32 test_digit(u32 n) { return 0x40000000u | (n < 10 ? 0x10 + n : 0x17 + n); }

TEST(TestScreenHex, WordsAndBytesPrintEveryDigitDownTheLine) {
  GameRom rom;
  on_fiber::start(rom);
  const u16 words[4] = {0x0123, 0x4567, 0x89AB, 0xCDEF};
  on_fiber::run([&] {
    for (u32 k = 0; k < 4; k++) test_menu_print_hex_word(words[k], 0x404010 + 4 * k);
    test_menu_print_hex_byte(0x1A5, 0x404020);  // the low byte only
  });
  for (u32 n = 0; n < 16; n++) EXPECT_EQ(text_cell(0x404010 + 4 * (n / 4) + 0x100 * (n % 4)), test_digit(n)) << n;
  EXPECT_EQ(text_cell(0x404020), test_digit(0xA));
  EXPECT_EQ(text_cell(0x404120), test_digit(0x5));
  EXPECT_EQ(text_cell(0x404220), 0u);
  EXPECT_EQ(text_cell(0x404410), 0u);  // four digits a word
}

TEST(PrintAsciiText, SpacesKeepTheirCellsAndAnEmptyStringWritesNothing) {
  GameRom rom;
  const std::string text = "A B";
  for (u32 k = 0; k < text.size(); k++) rom.put8(0x038200 + k, static_cast<u8>(text[k]));
  rom.put8(0x038200 + 3, 0);
  rom.put8(0x038210, 0);
  on_fiber::start(rom);
  on_fiber::run([] {
    for (u32 k = 0; k < 4; k++) bus_write32(0x404030 + 0x100 * k, 0x12345678);
    print_ascii_text(0x4C00FFFF, 0x404030, 0x038200);
    print_ascii_text(0x4C000000, 0x404040, 0x038210);
  });
  EXPECT_EQ(text_cell(0x404030), 0x4C000021u);  // 'A'
  EXPECT_EQ(text_cell(0x404130), 0x12345678u);  // the space: untouched, but stepped over
  EXPECT_EQ(text_cell(0x404230), 0x4C000022u);  // 'B'
  EXPECT_EQ(text_cell(0x404330), 0x12345678u);  // past the end
  EXPECT_EQ(text_cell(0x404040), 0u);
}

}  // namespace modes_service_routines_test
