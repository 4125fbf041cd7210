// The first block's routines that fill a record stop at its end: a pool
// claim writes the flags of its run and nothing else, and the blast effect's
// template keeps its last word. (The placement and the set-ups are fenced by
// their own tests.)
#include <gtest/gtest.h>

#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/fence.h"
#include "support/on_fiber.h"

namespace enemies1_record_ends_test {

using fence::Fence;

constexpr u32 slot = 0x100002 + 64 * 12;
constexpr u32 body = body_pool_a + 20 * body_entry_size;

void start(const std::function<void(TestRom&)>& pieces = {}) {
  TestRom rom;
  enemy_rom::put_placement(rom, 0x3000, 0x1000, {0x10, 0x00});
  if (pieces) pieces(rom);
  enemy_rom::start(rom);
}

TEST(RecordEnds, APoolClaimWritesTheFlagsOfItsRunAlone) {
  start();
  const u32 first = body_pool_a + 40 * body_entry_size;
  // Entry 40 in use (its fence), 41 to 43 free, 44 fenced too.
  Fence kept = Fence::over(first, body_entry_size);
  kept.also(first + 4 * body_entry_size, body_entry_size);
  for (u32 k = 1; k <= 3; k++) {
    wr(body_flags, first + k * body_entry_size, u16{0});
    kept.also(first + k * body_entry_size + 2, body_entry_size - 2);
  }
  u32 claimed = 0;
  on_fiber::run([&] { EXPECT_FALSE(alloc_body_run(first, 10, 2, claimed).c); });
  EXPECT_EQ(claimed, first + body_entry_size);
  for (u32 k = 1; k <= 3; k++) EXPECT_EQ(rd(body_flags, first + k * body_entry_size), body_in_use) << k;
  EXPECT_TRUE(kept.intact());
}

TEST(RecordEnds, TheBlastEffectsTemplateKeepsItsLastWord) {
  start();
  wr(body_flags, body, body_in_use);
  const Fence kept = Fence::over(spawn_template.address + 22, spawn_template.bytes - 22)
                         .also(spawn_template.end(), 16);
  on_fiber::run([] {
    (void)spawn_blast_effect(0x18014500, body, BlastFields{.heading = 0x1008, .mode = 2, .offset = 0x01000200});
  });
  EXPECT_EQ(rd(template_heading, spawn_template.address), 0x1008);
  EXPECT_TRUE(kept.intact());
}

}  // namespace enemies1_record_ends_test
