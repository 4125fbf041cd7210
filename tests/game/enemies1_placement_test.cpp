// The target player of a new object, and the placement of a new enemy from the
// stage's placement records: the coordinate decode, the prefixes, the start
// parameter, the placement word's bits, the override tables and the copies
// into the other entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/on_fiber.h"

namespace enemies1_placement_test {

constexpr u32 body = body_pool_a + 4 * body_entry_size;
// Stage 1's tables; the record of placement index 5 lies 0x100 below the base.
constexpr u32 stage1_offsets = 0x040000;
constexpr u32 stage1_base = 0x042000;
// The offset word for index 5 is 0xFF00, read as signed, so it points 0x100 below the base and not
// 0xFF00 above it.
constexpr u32 record = stage1_base - 0x100;
constexpr u32 override_record = override_base + 0x40;
// The debug stage skip's stage value 0xFFFF reads the longs just before the tables.
constexpr u32 skip_record = 0x045000;

struct TargetCase {
  u32 index;
  u16 p1_flags;
  u16 p2_flags;
  u8 target;
};

// An even slot looks at player 1 and an odd one at player 2. If the chosen ship has bit 15 or 8
// set it becomes the target, otherwise the other player does, without a look at that ship: index 6
// with both flags 0 still gives 1. Other bits do not count, as 0x00FF shows.
const TargetCase target_cases[] = {
    {6, 0x8000, 0x0000, 0}, {6, 0x0100, 0x8000, 0}, {6, 0x8100, 0x8000, 0}, {6, 0x0000, 0x8000, 1},
    {6, 0x0000, 0x0000, 1}, {6, 0x00FF, 0x0000, 1}, {7, 0x8000, 0x0000, 0}, {7, 0x0000, 0x0000, 0},
    {7, 0x0000, 0x0100, 1}, {7, 0x0000, 0x8000, 1},
};

TEST(TargetChoice, ByTheSlotParityAndOnlyTheChosenShipsBits15And8) {
  on_fiber::start(TestRom());
  for (const TargetCase& c : target_cases) {
    const u32 slot = task_slot_address(c.index);
    wr(task_status, slot, static_cast<u16>(0x8000 | c.index));
    // Neither 0x55 here nor 0xFF in result is a valid player, so both checks prove that the
    // routine wrote the slot and returned the same choice.
    wr(object_target, slot, u8{0x55});
    wr(ship_flags, p1_ship, c.p1_flags);
    wr(ship_flags, p2_ship, c.p2_flags);
    u8 result = 0xFF;
    on_fiber::run([&] { result = assign_target_player(slot); });
    EXPECT_EQ(result, c.target) << c.index << " " << c.p1_flags << " " << c.p2_flags;
    EXPECT_EQ(rd(object_target, slot), c.target);
  }
}

struct PlaceCase {
  const char* name;
  u16 placement;
  u16 parameter;
  u16 x_word, y_word;
  std::vector<u8> script;
  u16 x, y;          // entry 0 afterwards
  u32 script_start;  // from the record
  int hittable;      // -1 left as it was (set), 0 cleared, 1 set
};

// Both words are halved, y after 0x1400 is taken off: 0x3000 gives 0x0E00. From 0xEA00 for x and
// 0xC000 for y the half keeps its sign, so 0xEA00 becomes 0xF500 while 0xE9FE becomes 0x74FF. The
// script starts at +4, after the two coordinate words, or at +6 behind a two-byte prefix. With
// 0x83 the scroll base of 0x0300 comes off y, so 0 becomes 0xFD00.
const PlaceCase place_cases[] = {
    {"x_0xea00_just_below_0", 0x0005, 0, 0xEA00, 0x1400, {0x10}, 0xF500, 0x0000, 4, -1},
    {"x_0xe9fe_stays_positive", 0x0005, 0, 0xE9FE, 0x1400, {0x10}, 0x74FF, 0x0000, 4, -1},
    {"y_0xc000_just_below_0", 0x0005, 0, 0x1000, 0xC000, {0x10}, 0x0800, 0xD600, 4, -1},
    {"y_0xbffe_stays_positive", 0x0005, 0, 0x1000, 0xBFFE, {0x10}, 0x0800, 0x55FF, 4, -1},
    {"y_0x1400_gives_0", 0x0005, 0, 0x1000, 0x1400, {0x10}, 0x0800, 0x0000, 4, -1},
    {"start_parameter_0x0081_one_row", 0x0005, 0x0081, 0x1000, 0x1400, {0x10}, 0x0800, 0x0200, 4, -1},
    {"placement_word_0x0c05_is_index_5", 0x0C05, 0, 0x1000, 0x1400, {0x10}, 0x0800, 0x0000, 4, -1},
    {"prefix_0x82_0x01_not_hittable", 0x0005, 0, 0x1000, 0x1400, {0x82, 0x01, 0x10}, 0x0800, 0x0000, 6, 0},
    {"prefix_0x82_0x00_hittable", 0x0005, 0, 0x1000, 0x1400, {0x82, 0x00, 0x10}, 0x0800, 0x0000, 6, 1},
    {"prefix_0x83_screen_relative", 0x0005, 0, 0x1000, 0x1400, {0x83, 0x77, 0x10}, 0x0800, 0xFD00, 6, -1},
    {"byte_0x84_is_no_prefix", 0x0005, 0, 0x1000, 0x1400, {0x84, 0x02, 0x10}, 0x0800, 0x0000, 4, -1},
};

class Placement : public testing::Test {
 protected:
  void SetUp() override {
    rom.put32(placement_offset_table + 4, stage1_offsets);
    rom.put32(placement_base_table + 4, stage1_base);
    rom.put16(stage1_offsets + 2 * 5, 0xFF00);
    rom.put16(override_offset_table + 2 * 5, 0x0040);
    // Stage 0xFFFF acts as index -1, so its longs are the ones 4 bytes before each table. The base
    // put here is 0x20 short of the record and the offset word supplies that 0x20.
    rom.put32(placement_offset_table - 4, stage1_offsets + 0x100);
    rom.put32(placement_base_table - 4, skip_record - 0x20);
    rom.put16(stage1_offsets + 0x100 + 2 * 5, 0x0020);
  }
  // Loads the ROM, so records must be put before it and slot words written after it. The object
  // count, start parameter and override are set to 0, and a test changes only what it is about.
  void start() {
    on_fiber::start(rom);
    wr(stage, u16{1});
    wr(placement_override, u16{0});
    wr(scroll_base, u16{0x0300});
    const u32 slot = this->slot();
    for (u32 b = 0; b < task_slots.size; b += 2) ram_write16(slot + b, 0x5A5A);
    wr(task_status, slot, u16{0x800A});
    wr(object_count, slot, u8{0});
    wr(object_start_parameter, slot, u16{0});
    wr(object_body, slot, body);
    // Each word of entries 0 to 5 holds the low half of its own address, so a stray write or a
    // copy from another entry can be told from a word left alone.
    for (u32 a = body; a < body + 6 * body_entry_size; a += 2) ram_write16(a, static_cast<u16>(a));
    // Entry 0 starts hittable, so a case with no 0x82 prefix can check that the bit is kept and a
    // 0x82 0x01 prefix has something to clear.
    wr(body_flags, body, static_cast<u16>(body_in_use | body_hittable));
  }
  static u32 slot() { return task_slot_address(10); }
  void put_record(u32 at, u16 x, u16 y, const std::vector<u8>& script) {
    rom.put16(at, x);
    rom.put16(at + 2, y);
    for (u32 k = 0; k < script.size(); k++) rom.put8(at + 4 + k, script[k]);
  }
  u32 place() {
    u32 position = 0;
    on_fiber::run([&] { position = place_enemy(slot(), body); });
    return position;
  }
  TestRom rom;
};

class PlacementCases : public Placement, public testing::WithParamInterface<PlaceCase> {};

TEST_P(PlacementCases, DecodeThePositionAndStartTheScript) {
  const PlaceCase& c = GetParam();
  put_record(record, c.x_word, c.y_word, c.script);
  start();
  wr(object_placement, slot(), c.placement);
  wr(object_start_parameter, slot(), c.parameter);
  const u32 position = place();
  EXPECT_EQ(rd(body_x, body), c.x);
  EXPECT_EQ(rd(body_y, body), c.y);
  EXPECT_EQ(position, u32{c.x} << 16 | c.y);
  EXPECT_EQ(rd(object_motion_script, slot()), record + c.script_start);
  EXPECT_EQ(rd(object_motion_step, slot()), 0);
  EXPECT_EQ(rd(object_motion_flags, slot()), 1);
  // Both -1 and 1 expect the bit set, because start() set it beforehand; only 0 expects it
  // cleared.
  EXPECT_EQ((rd(body_flags, body) & body_hittable) != 0, c.hittable != 0);
}

INSTANTIATE_TEST_SUITE_P(Placement, PlacementCases, testing::ValuesIn(place_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With a count of 4, entries 1 to 4 take x and y, at +6 and +8, from entry 0: 0x2000 gives 0x1000
// and 0x3000 gives 0x0E00. Every other word, and the whole of entry 5, must still hold its own
// address.
TEST_F(Placement, EntriesOneToNGetOnlyTheFirstEntrysPosition) {
  put_record(record, 0x2000, 0x3000, {0x10});
  start();
  wr(object_placement, slot(), u16{5});
  wr(object_count, slot(), u8{4});
  place();
  for (u32 k = 1; k <= 5; k++) {
    const u32 e = body + k * body_entry_size;
    for (u32 w = 0; w < body_entry_size; w += 2) {
      const bool moved = k <= 4 && (w == 6 || w == 8);
      const u16 want = !moved ? static_cast<u16>(e + w) : w == 6 ? u16{0x1000} : u16{0x0E00};
      EXPECT_EQ(ram_read16(e + w), want) << k << " +" << w;
    }
  }
}

TEST_F(Placement, TheOverrideTablesServeEveryStage) {
  // Stage 1's own record is put as well, with another position, so the result shows which table
  // was used: the override record decodes to x 0x2000 and y 0.
  put_record(record, 0x2000, 0x3000, {0x10});
  put_record(override_record, 0x4000, 0x1400, {0x10});
  start();
  wr(object_placement, slot(), u16{5});
  wr(placement_override, u16{1});
  EXPECT_EQ(place(), 0x20000000u);
  EXPECT_EQ(rd(object_motion_script, slot()), override_record + 4);
}

TEST_F(Placement, TheDebugStageValueReadsTheProgramBytesBeforeTheTables) {
  put_record(skip_record, 0x2000, 0x3000, {0x10});
  start();
  wr(object_placement, slot(), u16{5});
  wr(stage, u16{0xFFFF});
  EXPECT_EQ(place(), 0x10000E00u);
  EXPECT_EQ(rd(object_motion_script, slot()), skip_record + 4);
}

}  // namespace enemies1_placement_test
