// Shared steps of the enemy skeleton whose only users are types of other
// blocks: the low-pool blink, by the pool word and the frame counter.
#include <gtest/gtest.h>

#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace enemies2_skeleton_steps_test {

constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr Field<u16> pool{26};

struct BlinkCase {
  u16 pool;
  u16 frame;
  bool blinks;
};

// Below the threshold of 1050 (unsigned), on the frames where frame_count &
// 0x0E is 0; at it, never.
const BlinkCase blink_cases[] = {
    {1050, 0x10, false}, {1049, 0x10, true}, {1049, 0x11, true}, {1049, 0x12, false}, {0xFFFF, 0x10, false}};

TEST(SkeletonSteps, TheLowPoolBlink) {
  TestRom rom;
  enemy_rom::start(rom);
  for (const BlinkCase& c : blink_cases) {
    wr(body_attributes_high, body, u8{0x22});
    wr(pool, body, c.pool);
    wr(frame_count, c.frame);
    bool blinked = false;
    on_fiber::run([&] { blinked = blink_low_pool(body, pool, 1050); });
    EXPECT_EQ(blinked, c.blinks) << c.pool << " " << c.frame;
    EXPECT_EQ(rd(body_attributes_high, body), c.blinks ? 0x35 : 0x22) << c.pool << " " << c.frame;
  }
}

}  // namespace enemies2_skeleton_steps_test
