// Shared enemy steps at their boundaries: the hit flash over several entries
// on a frame without hits (the resting colours, and the low-health blink while
// entry 0's health lies below the threshold on the frames whose bits 1-3 are
// clear), the damage shown below each of three thresholds, an armour's
// damage passed to a hull that reaches 0, a warning sounded once, the boss
// time limit's three forms, and the task words of the objects they start.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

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

// The first call sets the bit and requests the whole sound; later ones neither.
TEST(WarnOnce, SoundsTheFirstTimeAlone) {
  on_fiber::start(TestRom{});
  constexpr u32 slot = task_slot_address(12);
  constexpr Field<u8> marks{54};
  wr(marks, slot, u8{0x01});
  sound_requests::clear();
  bool first = false, second = true;
  on_fiber::run([&] { first = warn_once<version_us>(slot, marks, 0x04, 0xBB7B); });
  EXPECT_TRUE(first);
  EXPECT_EQ(rd(marks, slot), 0x05);
  EXPECT_EQ(sound_requests::codes(), std::vector<u16>{0xBB7B});
  sound_requests::clear();
  on_fiber::run([&] { second = warn_once<version_us>(slot, marks, 0x04, 0xBB7B); });
  EXPECT_FALSE(second);
  EXPECT_EQ(rd(marks, slot), 0x05);
  EXPECT_TRUE(sound_requests::codes().empty());
}

// One call of the time limit from each state: the timer, the ran-out bit, the
// sound, and entry 1 handed to the ships in play (their hit bits, health 0xFFFF).
TEST(BossTimeLimit, EachFormFromEachState) {
  constexpr u32 slot = task_slot_address(12);
  constexpr Field<u16> timer{48};
  constexpr Field<u8> state{50};
  constexpr u16 sound = 0xB37A;
  enum Form { plain, handing, first_hands };
  struct Case {
    const char* name;
    Form form;
    u16 timer;
    u8 state;
    bool ship;
    bool handed;
    u16 timer_after;
    u8 state_after;
    bool sounded;
  };
  const Case cases[] = {
      {"counts", plain, 2, 0, true, false, 1, 0, false},
      {"last_count", plain, 1, 0, true, false, 0, 0, false},
      {"first_expiry", plain, 0, 0x01, true, false, 300, 0x05, true},
      {"later_expiry", plain, 0, 0x04, true, true, 0, 0x04, false},
      {"later_expiry_no_ship", plain, 0, 0x04, false, false, 0, 0x04, false},
      {"hand_over", handing, 0, 0, true, true, 60, 0, false},
      {"hand_over_no_ship", handing, 0, 0, false, false, 0, 0, false},
      {"first_hands_over", first_hands, 0, 0, true, true, 300, 0x04, false},
      {"first_hands_over_later", first_hands, 0, 0x04, true, true, 0, 0x04, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    on_fiber::start(TestRom{});
    BossTimeLimit limit{timer, state, 0x04, sound, 300, 1};
    if (c.form == handing) limit.hand_over_reload = 60;
    if (c.form == first_hands) limit.first_hands_over = true;
    const u32 e1 = body + body_entry_size;
    wr(body_flags, e1, u16{0x8100});
    wr(body_health, e1, u16{0x0400});
    wr(timer, slot, c.timer);
    wr(state, slot, c.state);
    wr(ship_flags, p1_ship, c.ship ? ship_in_play : u16{0});
    wr(ship_flags, p2_ship, u16{0});
    sound_requests::clear();
    bool handed = false;
    on_fiber::run([&] { handed = run_boss_time_limit<version_us>(slot, body, limit); });
    EXPECT_EQ(handed, c.handed);
    EXPECT_EQ(rd(timer, slot), c.timer_after);
    EXPECT_EQ(rd(state, slot), c.state_after);
    EXPECT_EQ(sound_requests::codes(), c.sounded ? std::vector<u16>{sound} : std::vector<u16>{});
    EXPECT_EQ(rd(body_flags, e1), c.handed ? 0x8100 | hit_bits_p1 << 8 : 0x8100);
    EXPECT_EQ(rd(body_health, e1), c.handed ? 0xFFFF : 0x0400);
  }
}

// The started object's task words (+8, +12) and work words: a boss blast
// sequence at its place, and children with the parent's offset in the body
// pool. The test ROM's task groups are one slot long: with slot 7 taken each
// fails and writes nothing.
TEST(StartedTasks, TheirWordsAndNoneWithoutASlot) {
  on_fiber::start(TestRom{});
  constexpr u32 slot = task_slot_address(spawn_first_slot);
  constexpr u32 parent = body_pool_a + 3 * body_entry_size;
  struct Case {
    const char* name;
    bool (*start)();
    u32 word8, word12;
    std::vector<u16> work;  // words +50, +52, +54
    u32 long32;
  };
  const Case cases[] = {
      {"blast_sequence", [] { return start_boss_blast_sequence(0x12345678); }, 0x800, 0x6A000001,
       {0x7777, 0x7777, 0x7777}, 0x12345678},
      {"child", [] { return start_child(parent, 0x42000010, 0x0123); }, 3 * body_entry_size, 0x42000010,
       {0, 0, 0x0123}, 0x77777777},
      {"child_at", [] { return start_child_at(parent, 0x42000011, 0x0456, 0x0789); }, 3 * body_entry_size,
       0x42000011, {0x0456, 0x0789, 0x7777}, 0x77777777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool taken : {true, false}) {
      for (u32 b = 0; b < task_slots.size; b += 2) ram_write16(slot + b, 0x7777);
      wr(task_status, slot, taken ? u16{0x8010} : u16{0});
      bool started = !taken;
      on_fiber::run([&] { started = c.start(); });
      EXPECT_EQ(started, !taken);
      if (taken) {
        EXPECT_EQ(rd(task_status, slot), 0x8010);
        EXPECT_EQ(ram_read32(slot + 12), 0x77777777u);
        EXPECT_EQ(ram_read16(slot + 50), 0x7777);
        continue;
      }
      EXPECT_EQ(rd(task_status, slot), task_in_use | spawn_first_slot);
      EXPECT_EQ(ram_read32(slot + 8), c.word8);
      EXPECT_EQ(ram_read32(slot + 12), c.word12);
      EXPECT_EQ((std::vector<u16>{ram_read16(slot + 50), ram_read16(slot + 52), ram_read16(slot + 54)}), c.work);
      EXPECT_EQ(ram_read32(slot + 32), c.long32);
    }
  }
}

}  // namespace objects_enemy_steps_test
