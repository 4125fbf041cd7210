// The stage caption's set-up in the Japanese program: each of the 24 pieces
// gets its delay (2j for the first twelve, 22 - 2j for the others) in both
// bytes of its word +16.
#include <gtest/gtest.h>

#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/game_rom.h"

namespace caption_test {

constexpr u32 object = 0x100182;  // task slot 6

TEST(JapaneseStageCaption, TheInitWritesEachDelayInBothBytes) {
  GameRom rom(version_jp);
  for (u32 n = 0; n < 256; n++) rom.put32(0x001304 + 4 * n, 0x05F000);  // every sound a stop
  rom.put16(0x05F000, 0x0009);
  action_program::start_version(rom, version_jp);
  for (u32 a = object; a < object + 64; a += 2) ram_write16(a, 0);
  ram_write16(object, 0x8006);
  for (u32 a = body_pool_c; a < body_pool_c + 32 * 25; a += 2) ram_write16(a, 0xAAAA);
  wr(stage, u16{2});
  action_program::run([] { stage_caption_init<version_jp>(object, body_pool_c); });
  const struct {
    u32 k;
    u8 delay;
  } cases[] = {{0, 0}, {3, 6}, {11, 22}, {12, 22}, {20, 6}, {23, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ram_read8(body_pool_c + 32 * c.k + 16), c.delay) << c.k;
    EXPECT_EQ(ram_read8(body_pool_c + 32 * c.k + 17), c.delay) << c.k;
  }
  EXPECT_EQ(ram_read16(object + 22), 24);
}

}  // namespace caption_test
