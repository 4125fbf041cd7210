// The exception handlers' error screen, from the saved registers.
#include <gtest/gtest.h>

#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"

namespace startup_exceptions_test {

using game_rom::text_cell;

u32 digit(u32 nibble) { return 0xC3000000u | (nibble + (nibble < 10 ? 0x10 : 0x17)); }

void handler_body() { exception_handler_364c8<version_us>(); }

TEST(ErrorScreen, ShowsTheMessageZeroRegistersAndTheStackWordsThenResets) {
  GameRom rom;
  rom.message(164, 0xC400, 0x0020, "E");
  rom.message(168, 0xC400, 0x0030, "R");
  rom.message(172, 0xC400, 0x0040, "Q");  // past the screen's messages
  // With a7 saved as 0 the stack words are the ROM words at 2 to 12.
  const u16 words[6] = {0x1A2F, 0x0001, 0x2345, 0x6789, 0xABCD, 0xEF00};
  for (u32 k = 0; k < 6; k++) rom.put16(2 + 2 * k, words[k]);
  rom.install_game();
  game_rom::start_body(&handler_body);
  m68k_run_frame();  // ends in the screen's wait for the vblank

  EXPECT_EQ(text_cell(0x404020), 0xC4000025u);  // 'E' of message 164
  EXPECT_EQ(text_cell(0x404030), 0xC4000032u);  // 'R' of message 168
  EXPECT_EQ(text_cell(0x404040), 0u);
  for (u32 i = 0; i < 8; i++) {
    ASSERT_EQ(text_cell(0x405394 - 4 * i), 0xC6000024u);  // "D"
    ASSERT_EQ(text_cell(0x405494 - 4 * i), 0x8C000010u + i);
    ASSERT_EQ(text_cell(0x405374 - 4 * i), 0xC6000021u);  // "A"
    ASSERT_EQ(text_cell(0x405474 - 4 * i), 0x8C000010u + i);
  }
  for (u32 r = 0; r < 16; r++) {
    for (u32 row = 0; row < 8; row++) ASSERT_EQ(text_cell(0x405594 - 4 * r + 0x100 * row), digit(0)) << r;
    for (u32 row = 8; row < 10; row++) EXPECT_EQ(text_cell(0x405594 - 4 * r + 0x100 * row), 0u) << r;  // 4 bytes
  }
  for (u32 row = 0; row < 8; row++) EXPECT_EQ(text_cell(0x405594 - 4 * 16 + 0x100 * row), 0u) << row;  // 16 alone
  for (u32 r = 0; r < 16; r++) EXPECT_EQ(text_cell(0x405594 - 4 * r + 0x800), 0u) << r;  // four bytes a register
  EXPECT_EQ(text_cell(0x405374 - 4 * 8), 0u);  // eight address registers' labels alone
  EXPECT_EQ(text_cell(0x405474 - 4 * 8), 0u);
  for (u32 k = 0; k < 6; k++) {
    const u32 at = 0x404D90 - 4 * k;
    for (u32 d = 0; d < 4; d++) ASSERT_EQ(text_cell(at + 0x100 * d), digit(words[k] >> (12 - 4 * d) & 0xF)) << k;
  }
  EXPECT_EQ(text_cell(0x404D90 - 4 * 6), 0u);  // six stack words
  // The memory viewer set itself up on the stack's address, 0 giving 0x10125E.
  EXPECT_EQ(rd(memory_viewer_address), 0x10125Eu);
  EXPECT_NE(rd(memory_viewer_state) & 0x8000, 0);

  // The reset follows: work RAM cleared and the boot running again.
  m68k_run_frame();
  EXPECT_EQ(rd(memory_viewer_address), 0u);
  game_rom::run_until([] { return ram_read16(task_slot_address(60)) == 0x803C; }, 2000);
  EXPECT_EQ(ram_read16(task_slot_address(60)), 0x803C);
}

TEST(ErrorScreen, PrintHexWordPutsFourDigitsDownFourRows) {
  GameRom rom;
  rom.install_game();
  game_rom::start_us_program();
  print_hex_word(0x1A2F, 0x404D90);
  EXPECT_EQ(text_cell(0x404D90), digit(1));
  EXPECT_EQ(text_cell(0x404E90), digit(0xA));
  EXPECT_EQ(text_cell(0x404F90), digit(2));
  EXPECT_EQ(text_cell(0x405090), digit(0xF));
}

}  // namespace startup_exceptions_test
