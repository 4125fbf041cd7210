// The hit flash over several entries on a frame without hits: the resting
// colours, and the low-health blink while entry 0's health lies below the
// threshold on the frames whose bits 1-3 are clear.
#include <gtest/gtest.h>

#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/on_fiber.h"

namespace objects_hit_flash_test {

constexpr u32 body = body_pool_a;
constexpr FlashPart parts[] = {{0, 0x22, 0x1F}, {2, 0x2C, 0x1F}};

TEST(HitFlash, TheBlinkBelowTheThresholdAlone) {
  on_fiber::start(TestRom{});
  struct Case {
    u16 health, blink_below, frame;
    bool blinks;
  };
  for (const Case c : {Case{0x0BFF, 0x0C00, 0x10, true}, Case{0x0C00, 0x0C00, 0x10, false},
                       Case{0x0BFF, 0x0C00, 0x02, false}, Case{0x8000, 0x0C00, 0x10, false},
                       Case{0x0000, 0x0000, 0x10, false}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.health << " " << c.blink_below << " " << c.frame);
    for (u32 k = 0; k < 3; k++) wr(body_attributes_high, body + k * body_entry_size, u8{0x11});
    wr(body_health, body, c.health);
    wr(frame_count, c.frame);
    u8 hits = 0xFF;
    on_fiber::run([&] { hits = flash_parts<version_us>(body, FlashParts{parts, 2}, c.blink_below); });
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(rd(body_attributes_high, body), c.blinks ? 0x35 : 0x22);
    EXPECT_EQ(rd(body_attributes_high, body + 2 * body_entry_size), c.blinks ? 0x35 : 0x2C);
    EXPECT_EQ(rd(body_attributes_high, body + body_entry_size), 0x11);  // not listed
  }
}

}  // namespace objects_hit_flash_test
