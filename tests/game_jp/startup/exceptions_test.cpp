// The Japanese exception handlers: the handler at vector 0x36408 shows its
// message and the error screen with zero registers, then the Japanese reset
// boots the Japanese program again.
#include <gtest/gtest.h>

#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "game_jp/startup/startup_jp.h"
#include "support/game_rom.h"

namespace exceptions_test {

using game_rom::text_cell;

u32 digit(u32 nibble) { return 0xC3000000u | (nibble + (nibble < 10 ? 0x10 : 0x17)); }
u32 tall(u16 attribute, char c) { return u32{attribute} << 16 | static_cast<u16>(2 * c + 0x1DA); }

void handler_body() {
  const ProgramDescriptor& d = japanese_program_descriptor();
  for (u32 k = 0; k < d.vector_count; k++)
    if (d.vectors[k].address == 0x036408) d.vectors[k].routine();
}

TEST(JapaneseErrorScreen, VectorThreeSixFourOhEightShowsMessage165ThenRestartsTheJapaneseBoot) {
  GameRom rom(version_jp);
  rom.message(165, 0xC400, 0x0020, "E");
  for (u32 id = 168; id <= 171; id++) rom.message(id, 0xC400, static_cast<i16>(0x0030 + 8 * (id - 168)), "R");
  rom.message(16, 0xC300, 0x0020, "P");
  rom.message(17, 0xC300, 0x0030, "Q");
  rom.install_game();
  game_rom::start_jp_body(&handler_body);
  m68k_run_frame();  // ends in the screen's wait for the vblank

  EXPECT_EQ(text_cell(0x404020), 0xC4000025u);  // 'E' of message 165
  for (u32 id = 168; id <= 171; id++) EXPECT_EQ(text_cell(0x404030 + 8 * (id - 168)), 0xC4000032u) << id;
  for (u32 r = 0; r < 16; r++)
    for (u32 row = 0; row < 8; row++) ASSERT_EQ(text_cell(0x405594 - 4 * r + 0x100 * row), digit(0)) << r;

  // The Japanese boot follows: its own fixed line (message 17), never the US one.
  bool shown = false, us_line_shown = false;
  game_rom::run_until(
      [&] {
        shown = shown || text_cell(0x403FF8 + 0x30) == tall(0xC300, 'Q');
        us_line_shown = us_line_shown || text_cell(0x403FF8 + 0x20) == tall(0xC300, 'P');
        return shown;
      },
      2000);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(us_line_shown);
}

}  // namespace exceptions_test
