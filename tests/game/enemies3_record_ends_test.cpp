// The third block's routines that fill a record stop at its end: the
// launched craft's set-up clears its thirteen slot words and no more, and
// the composite enemy's layout positions its thirty entries and no further.
#include <gtest/gtest.h>

#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/fence.h"
#include "support/on_fiber.h"

namespace enemies3_record_ends_test {

using fence::Fence;

constexpr u32 slot = 0x100002 + 64 * 12;
constexpr u32 body = body_pool_a + 10 * body_entry_size;

TEST(RecordEnds, TheLaunchedCraftClearsItsThirteenWordsAndNoMore) {
  TestRom rom;
  enemy_rom::start(rom);
  enemy_rom::make_object(slot, body, 0, 3);
  // Words +22 to +46 cleared, +48 the target preference; the bytes around them kept.
  const Fence kept = Fence::over(slot + 16, 6).also(slot + 50, 14);
  for (u32 k = 0; k < 13; k++) ram_write16(slot + 22 + 2 * k, 0x5A5A);
  on_fiber::run([] { (void)enemy_init_1c91e_common(slot, body); });
  for (u32 k = 0; k < 13; k++) EXPECT_EQ(ram_read16(slot + 22 + 2 * k), 0) << k;
  EXPECT_TRUE(kept.intact());
}

TEST(RecordEnds, TheCompositeEnemysLayoutPositionsItsThirtyEntriesAndNoFurther) {
  TestRom rom;
  enemy_rom::start(rom);
  enemy_rom::make_object(slot, body, 29, 3);
  const Fence past = Fence::over(body + 30 * body_entry_size, body_entry_size);
  for (u32 k = 1; k < 30; k++) wr(body_position, body + k * body_entry_size, 0x5A5A5A5Au);
  on_fiber::run([] { enemy_init_1a1b8<version_us>(slot, body); });
  // Every part at its place from the (empty) table: x 0, y 0.
  for (u32 k = 1; k < 30; k++) EXPECT_EQ(rd(body_position, body + k * body_entry_size), 0u) << k;
  EXPECT_TRUE(past.intact());
}

}  // namespace enemies3_record_ends_test
