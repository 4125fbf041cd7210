// The stage event script on synthetic scripts (the first run's skip, entries
// at one progress, the refusals, the slot ranges, a lost entry, an entry
// stepped over) and the event object pool by kind.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace stage_flow_stage_events_test {

// Runs the stage event task and the event object pool on hand-made data and checks the results in
// emulated RAM. In the script tests, a list of events is written into the ROM before the fiber
// starts, then each call of frame() sets the progress and runs the task once in slot 4. The task
// keeps its place in that slot between calls, so the order of the frames matters. Started events
// are read back from the task slots they were given. The pool tests fill entries directly, run one
// pass, and compare positions, codes, counters and the amount of drawing output.
constexpr u32 script = 0x05A000;
constexpr u32 slot4 = 0x100102;

// One script entry of 8 bytes in ROM order. A started event finds the same 8 bytes at offset 8 of
// its task slot, which is how the tests tell which entry landed where.
struct Event {
  u16 progress, parameter;
  u8 type, flags;
  u16 placement;
};

class StageEvents : public testing::Test {
 protected:
  void SetUp() override {
    static_assert(slot4 == task_slots.at(4));
    rom.task_group(7, 47);  // objects from slot 7 search up to 54
    // The script table holds one long per stage. This fills the entry for stage 2, the stage that
    // load() selects, so the two must change together.
    rom.put32(0x01269E + 4 * 2, script);
  }
  // Must come before the first frame(): it writes the script, starts the fiber on that ROM, and
  // sets the state in which nothing is refused, except entries that need both ships.
  void load(const std::vector<Event>& events) {
    u32 a = script;
    for (const Event& e : events) {
      rom.put16(a, e.progress);
      rom.put16(a + 2, e.parameter);
      rom.put8(a + 4, e.type);
      rom.put8(a + 5, e.flags);
      rom.put16(a + 6, e.placement);
      a += 8;
    }
    on_fiber::start(rom);
    on_fiber::run([] {
      wr(stage, u16{2});
      wr(ship_flags, p1_ship, u16{0x8000});  // a one-player game
      wr(stage_task_flags, stage_filled);
    });
  }
  // Progress is set by hand and need not rise by one, so a test can repeat, skip or go back to a
  // value.
  static void frame(u16 progress) {
    on_fiber::run([=] {
      wr(stage_progress, progress);
      stage_event_task<version_us>(slot4);
    });
  }
  static u16 status(u32 index) { return ram_read16(task_slot_address(index)); }
  static u32 next() { return rd(next_stage_event, slot4); }
  GameRom rom;
};

TEST_F(StageEvents, TheFirstRunSkipsTheEntriesBehindBySignedCompare) {
  // As signed words 0x7FFE and 0x8000 (-32768) lie behind 0x7FFF, so both are skipped and the
  // third entry starts. 0x1234 is behind as well, but the skip has ended by then and the entry
  // stays pending at script + 24.
  load({{0x7FFE, 1, 0x20, 0, 3}, {0x8000, 2, 0x21, 0, 3}, {0x7FFF, 3, 0x22, 0, 3}, {0x1234, 4, 0x23, 0, 3}});
  frame(0x7FFF);
  // Bit 0 of the slot's byte 3 marks the first run as done.
  EXPECT_EQ(ram_read8(slot4 + 3) & 1, 1);
  EXPECT_EQ(status(7), 0x8007);
  EXPECT_EQ(ram_read32(task_slot_address(7) + 8), 0x7FFF0003u);
  EXPECT_EQ(ram_read32(task_slot_address(7) + 12), 0x22000003u);
  EXPECT_EQ(status(8), 0);
  EXPECT_EQ(next(), script + 24);
}

TEST_F(StageEvents, EntriesAtOneProgressFireInOrderEachWithItsOwnSlotSearch) {
  // The searches give slots 7, 8, 5 and 9. Bit 7 moves the start of the search for its own entry
  // alone, so the fourth entry searches from 7 again. The closing 0x7FFF entry stays ahead of
  // every progress used here.
  load({{10, 1, 0x30, 0x00, 7}, {10, 2, 0x31, 0x04, 8}, {10, 3, 0x32, 0x80, 9}, {10, 4, 0x33, 0x00, 1},
        {11, 5, 0x34, 0x00, 2}, {0x7FFF, 0, 0, 0, 0}});
  frame(10);
  EXPECT_EQ(ram_read32(task_slot_address(7) + 12), 0x30000007u);
  EXPECT_EQ(ram_read32(task_slot_address(8) + 12), 0x31040008u);
  EXPECT_EQ(ram_read32(task_slot_address(5) + 12), 0x32800009u);  // bit 7: from slot 5
  EXPECT_EQ(status(5), 0x8005);
  EXPECT_EQ(ram_read32(task_slot_address(9) + 8), 0x000A0004u);
  EXPECT_EQ(status(10), 0);
  frame(11);
  EXPECT_EQ(ram_read32(task_slot_address(10) + 8), 0x000B0005u);
}

TEST_F(StageEvents, EachRefusalUsesItsEntryUp) {
  load({{10, 1, 0x40, 0x02, 0}, {10, 2, 0x41, 0x00, 0}, {11, 3, 0x42, 0x00, 0}, {12, 4, 0x43, 0x00, 0},
        {13, 5, 0x44, 0x02, 0}, {0x7FFF, 0, 0, 0, 0}});
  frame(10);  // the first needs both ships; the one after it still starts
  EXPECT_EQ(ram_read8(task_slot_address(7) + 12), 0x41);
  EXPECT_EQ(status(8), 0);
  on_fiber::run([] { wr(stage_events_off, u16{1}); });
  frame(11);
  EXPECT_EQ(status(8), 0);
  // A refused entry is still passed: three entries of 8 bytes are used up, so turning events back
  // on does not bring it back.
  EXPECT_EQ(next(), script + 24);
  on_fiber::run([] {
    // Events are switched on again so that the unfinished fill scroll in attract play is the one
    // reason left to refuse the entry at 12.
    wr(stage_events_off, u16{0});
    wr(game_mode_flags_2, attract_play);
    wr(stage_task_flags, u8{0x03});  // the fill scroll has not ended
  });
  frame(12);
  EXPECT_EQ(status(8), 0);
  EXPECT_EQ(next(), script + 32);
  on_fiber::run([] {
    wr(game_mode_flags_2, u8{0});
    wr(ship_flags, p2_ship, u16{0x8000});  // both ships: bit 1's entry starts
  });
  frame(13);
  EXPECT_EQ(ram_read8(task_slot_address(8) + 12), 0x44);
}

TEST_F(StageEvents, InAttractPlayEntriesStartOnceTheFillScrollHasEnded) {
  load({{10, 1, 0x50, 0, 0}, {0x7FFF, 0, 0, 0, 0}});
  on_fiber::run([] { wr(game_mode_flags_2, attract_play); });
  frame(10);
  EXPECT_EQ(status(7), 0x8007);
}

TEST_F(StageEvents, WithNoFreeSlotTheEntryIsLost) {
  load({{10, 1, 0x60, 0, 0}, {11, 2, 0x61, 0, 0}, {0x7FFF, 0, 0, 0, 0}});
  on_fiber::run([] {
    // Takes all 48 slots of the search range, 7 to 54, leaving the entry at 10 nowhere to go.
    for (u32 i = 7; i <= 54; i++) ram_write16(task_slot_address(i), static_cast<u16>(0x8000 | i));
  });
  frame(10);
  EXPECT_EQ(next(), script + 8);
  // One slot becomes free after the entry was used up. The repeated frame at 10 must leave it
  // empty, and the entry at 11 then takes it.
  on_fiber::run([] { ram_write16(task_slot_address(30), 0); });
  frame(10);
  EXPECT_EQ(status(30), 0);  // not tried again
  frame(11);
  EXPECT_EQ(ram_read8(task_slot_address(30) + 12), 0x61);
}

TEST_F(StageEvents, AnEntrySteppedOverStopsTheScriptThere) {
  load({{10, 1, 0x70, 0, 0}, {11, 2, 0x71, 0, 0}, {12, 3, 0x72, 0, 0}, {0x7FFF, 0, 0, 0, 0}});
  frame(10);
  // The pending entry is the one at 11. After the first run an entry starts on an equal progress
  // only, so 12 neither starts it nor passes it, and the entry at 12 is held up behind it until
  // progress 11 is seen.
  frame(12);
  EXPECT_EQ(status(8), 0);
  EXPECT_EQ(next(), script + 8);
  frame(11);
  EXPECT_EQ(ram_read8(task_slot_address(8) + 12), 0x71);
  frame(12);
  EXPECT_EQ(ram_read8(task_slot_address(9) + 12), 0x72);
}

// ---- The event object pool ----

constexpr u32 bank = 0x500000;

// What one kind should do on its first run. A kind uses at most one of the two counters: counter a
// at 1 adds 9 to the code and becomes 2, counter b at 2 adds 50 and wraps to 0. Kinds that add
// nothing leave both alone.
struct KindCase {
  u16 kind;
  u16 code_step;  // added at the first run
  bool moved;     // x by the second layer, and drawn
  bool list_a;
  u16 count_a, count_b;  // the counters after (1 and 2 before)
};

class EventPool : public testing::TestWithParam<KindCase> {
 protected:
  void SetUp() override {
    on_fiber::start(rom);
    on_fiber::run([] {
      wr(sprite_bank_start, bank);
      wr(sprite_write_pointer, bank);
      wr(draw_list_a_pointer, draw_list_a_base);
    });
  }
  static void put(u32 index, u16 word, u16 x) {
    const u32 e = event_object_pool.at(index);
    wr(body_flags, e, word);
    ram_write16(e + 2, 0x1234);
    ram_write16(e + 4, 0x0100);
    wr(body_x, e, x);
    wr(body_y, e, u16{0x2000});
    ram_write16(e + 10, 0x0101);
  }
  // Sprites and list requests are 16 bytes each, so the distance a write pointer has moved gives
  // the number drawn.
  static u32 sprites() { return (rd(sprite_write_pointer) - bank) / 16; }
  static u32 requests() { return (rd(draw_list_a_pointer) - draw_list_a_base) / 16; }
  GameRom rom;
};

TEST_P(EventPool, EachKindMovesVariesAndIsDrawnByItsRoutine) {
  const KindCase c = GetParam();
  on_fiber::run([&] {
    put(3, static_cast<u16>(0x8000 | c.kind), 0x4000);
    wr(event_variant_count_a, u16{1});
    wr(event_variant_count_b, u16{2});
    wr(scroll_base_step, u16{0x0040});
    // The low six bits are not applied to x: 0x00C5 moves the object by 0xC0.
    wr(scroll_steps[scroll_accumulators + 2], u16{0x00C5});
    run_event_objects();
  });
  const u32 e = event_object_pool.at(3);
  // y follows the scroll for all sixteen kinds, even those whose x stays and which are not drawn.
  EXPECT_EQ(rd(body_y, e), 0x2000 - 0x40);
  EXPECT_EQ(rd(body_x, e), c.moved ? 0x4000 - 0xC0 : 0x4000);
  EXPECT_EQ(ram_read16(e + 4), 0x0100 + c.code_step);
  // Bit 4 is set by the first run of a moved kind, and the second run below must then leave the
  // code unchanged.
  EXPECT_EQ(rd(body_flags, e), static_cast<u16>(0x8000 | c.kind | (c.moved ? 0x10 : 0)));
  EXPECT_EQ(rd(event_variant_count_a), c.count_a);
  EXPECT_EQ(rd(event_variant_count_b), c.count_b);
  EXPECT_EQ(sprites(), c.moved && !c.list_a ? 1u : 0u);
  EXPECT_EQ(requests(), c.moved && c.list_a ? 1u : 0u);
  if (c.moved && !c.list_a) {
    EXPECT_EQ(game_rom::sprite_word(bank + 2), 0x0100 + c.code_step);
    // The sprite holds x in whole pixels: 0x4000 - 0xC0 = 0x3F40, and shifted right by 6 that is
    // 0xFD.
    EXPECT_EQ(game_rom::sprite_word(bank + 4), (0x4000 - 0xC0) >> 6);
  }
  // Later runs add no variant.
  on_fiber::run([] { run_event_objects(); });
  EXPECT_EQ(ram_read16(e + 4), 0x0100 + c.code_step);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EventPool,
    testing::Values(KindCase{0, 9, true, false, 2, 2}, KindCase{1, 50, true, false, 1, 0},
                    KindCase{2, 0, true, false, 1, 2}, KindCase{3, 9, true, true, 2, 2},
                    KindCase{4, 0, true, true, 1, 2}, KindCase{5, 50, true, true, 1, 0},
                    KindCase{6, 50, true, false, 1, 0}, KindCase{7, 9, true, false, 2, 2},
                    KindCase{8, 0, false, false, 1, 2}, KindCase{9, 0, false, false, 1, 2},
                    KindCase{10, 0, false, false, 1, 2}, KindCase{11, 0, false, false, 1, 2},
                    KindCase{12, 0, false, false, 1, 2}, KindCase{13, 0, false, false, 1, 2},
                    KindCase{14, 0, false, false, 1, 2}, KindCase{15, 0, false, false, 1, 2}));

// Kinds 0, 7 and 3 share counter a, which runs 0, 1, 2 and back to 0 in pool order. The codes gain
// 0, 9, 18 and 0, and the counter ends at 1. This is a plain TEST_F on a parameterized fixture, so
// it must not call GetParam().
TEST_F(EventPool, KindsSharingACounterShowThePicturesInTurn) {
  on_fiber::run([] {
    put(0, 0x8000, 0x4000);
    put(1, 0x8007, 0x4000);
    put(2, 0x8003, 0x4000);
    put(3, 0x8000, 0x4000);
    wr(event_variant_count_a, u16{0});
    run_event_objects();
  });
  const u16 codes[4] = {0x100, 0x109, 0x112, 0x100};
  for (u32 i = 0; i < 4; i++) EXPECT_EQ(ram_read16(event_object_pool.at(i) + 4), codes[i]) << i;
  EXPECT_EQ(rd(event_variant_count_a), 1);
}

TEST_F(EventPool, AnEntryIsFreedWhenItsXEntersTheStripBehindTheScreen) {
  on_fiber::run([] {
    // The four values sit on both sides of each limit: x from 0xD800 to 0xF7FF frees the entry,
    // while 0xD7FF and 0xF800 keep it.
    put(0, 0x8002, 0xF7FF);
    put(1, 0x8002, 0xF800);
    put(2, 0x8002, 0xD7FF);
    put(3, 0x8002, 0xD800);
    put(29, 0x8002, 0x0000);
    run_event_objects();
  });
  EXPECT_EQ(rd(body_flags, event_object_pool.at(0)), 0);
  EXPECT_NE(rd(body_flags, event_object_pool.at(1)), 0);
  EXPECT_NE(rd(body_flags, event_object_pool.at(2)), 0);
  EXPECT_EQ(rd(body_flags, event_object_pool.at(3)), 0);
  EXPECT_NE(rd(body_flags, event_object_pool.at(29)), 0);
  // Entries 1, 2 and 29 are drawn; a freed entry leaves no sprite in the pass that frees it.
  EXPECT_EQ(sprites(), 3u);
}

}  // namespace stage_flow_stage_events_test
