// Shared enemy steps at their boundaries: the hit flash over several entries
// on a frame without hits (the resting colours, and the low-health blink while
// entry 0's health lies below the threshold on the frames whose bits 1-3 are
// clear), the damage shown below each of three thresholds, and an armour's
// damage passed to a hull that reaches 0.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/on_fiber.h"

namespace objects_enemy_steps_test {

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

// Each threshold the health lies below, strictly, attaches its effect once.
TEST(DamageShown, BelowEachThresholdOnce) {
  on_fiber::start(TestRom{});
  constexpr u32 slot = task_slot_address(12);
  struct Case {
    u16 health;
    u8 shown;  // slot byte +56 after
    u32 effects;
  };
  for (const Case c : {Case{0x0C00, 0, 0}, Case{0x0BFF, 1, 1}, Case{0x0800, 1, 1}, Case{0x07FF, 3, 2},
                       Case{0x03FF, 7, 3}}) {
    SCOPED_TRACE(c.health);
    for (u32 a = effect_pool.address; a < effect_pool.end(); a += 2) ram_write16(a, 0);
    wr(damage_shown, slot, u8{0});
    wr(body_health, body, c.health);
    on_fiber::run([] { show_damage<version_us>(slot, body, DamageThresholds{0x0C00, 0x0800, 0x0400}); });
    EXPECT_EQ(rd(damage_shown, slot), c.shown);
    u32 effects = 0;
    for (u32 i = 0; i < effect_pool.count; i++) effects += ram_read16(effect_pool.at(i)) != 0;
    EXPECT_EQ(effects, c.effects);
    // A second call attaches nothing more.
    on_fiber::run([] { show_damage<version_us>(slot, body, DamageThresholds{0x0C00, 0x0800, 0x0400}); });
    u32 again = 0;
    for (u32 i = 0; i < effect_pool.count; i++) again += ram_read16(effect_pool.at(i)) != 0;
    EXPECT_EQ(again, c.effects);
  }
}

// The hull brought to 0 by its armour stands: the collectors go back to 0x7FFF.
// A collector at 0 still hands its loss on; only a negative one ends at once,
// the hull untouched. A hull at 0 with no loss at all stands too.
TEST(CollectorDamage, AHullAtZeroStands) {
  on_fiber::start(TestRom{});
  constexpr u8 collectors[] = {1, 2};
  struct Case {
    u16 hull, loss;
    bool ended;
    u16 hull_after;
  };
  for (const Case c : {Case{0x0100, 0x0100, false, 0}, Case{0x0100, 0x0101, true, 0xFFFF},
                       Case{0x9000, 0x7FFF, false, 0x1001}, Case{0x9000, 0x8000, true, 0x9000},
                       Case{0, 0, false, 0}}) {
    SCOPED_TRACE(c.loss);
    wr(body_health, body, c.hull);
    wr(body_health, body + body_entry_size, static_cast<u16>(0x7FFF - c.loss));
    wr(body_health, body + 2 * body_entry_size, u16{0x7FFF});
    bool ended = false;
    on_fiber::run([&] { ended = transfer_collector_damage(body, collectors, 2); });
    EXPECT_EQ(ended, c.ended);
    EXPECT_EQ(rd(body_health, body), c.hull_after);
    if (!c.ended) {
      EXPECT_EQ(rd(body_health, body + body_entry_size), 0x7FFF);
    }
  }
}

}  // namespace objects_enemy_steps_test
