// Small pools: the first free entry taken and filled, full pools, the bytes a
// filler leaves, event objects on odd frames, the debris's random rules, the
// pair queue, the claim table and the second loop's bomb item.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/fence.h"
#include "support/on_fiber.h"

namespace objects_pools_test {

// Checks how the small pools in work RAM hand out entries: a scan takes the first free one, a
// filler writes it from the source body and a ROM record, and a full pool answers with the carry
// flag. The fixture builds the ROM tables first, a test may then patch them, and start() must
// follow before any RAM is written, because it loads the ROM and sets up the source, the random
// state and the frame count. Calls run on the program fiber, and the checks read the raw bytes
// afterwards.
constexpr u32 source = body_pool_a + 5 * body_entry_size;
constexpr u32 records = 0x040000;  // every kind's ROM record here, words 0x1100 + n
constexpr u32 thrown_records = 0x040100;  // debris kinds 8-15: words 0x2200 + n
// This and the next three are tables of longs indexed by kind, each long the address of that
// kind's record.
constexpr u32 effect_records = 0x0366A6;
constexpr u32 event_records = 0x008C9E;
constexpr u32 pickup_records = 0x0089F4;
constexpr u32 debris_records = 0x02E60C;
// Sprite codes for debris stored as kind 5, which take their code from here and not from the
// record; the table below serves kind 4 likewise.
constexpr u32 kind5_codes = 0x02E5FC;
constexpr u32 kind4_codes = 0x02E5EC;
constexpr u32 random_table = 0x003EBE;
// The pools as laid out in work RAM: address, entries, entry size.
constexpr RamRecords pools_effects{0x106914, 40, 32};
constexpr RamRecords pools_event_objects{0x104AD4, 30, 32};
constexpr RamRecords pools_pickups{0x107378, 26, 32};
constexpr RamRecords pools_debris{0x106694, 20, 32};
// An entry is a long address followed by a long of data, and an address of zero marks it free.
constexpr RamRecords pools_pair_queue{0x108798, 16, 8};

// The ROM image stays a member so that a test can change it between SetUp and start().
class Pools : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 w = 0; w < 16; w++) {
      rom_.put16(records + 2 * w, static_cast<u16>(0x1100 + w));
      rom_.put16(thrown_records + 2 * w, static_cast<u16>(0x2200 + w));
    }
    for (u32 kind = 0; kind < 16; kind++) {
      for (u32 table : {effect_records, event_records, pickup_records, debris_records}) {
        rom_.put32(table + 4 * kind, records);
      }
    }
    for (u32 k = 0; k < 8; k++) {
      rom_.put16(kind5_codes + 2 * k, static_cast<u16>(0x5500 + k));
      rom_.put16(kind4_codes + 2 * k, static_cast<u16>(0x4400 + k));
    }
    // Replaces the records set above for the upper eight kinds, so a debris entry's size and
    // offset show whether the kind was looked up before or after it was reduced by 8.
    for (u32 kind = 8; kind < 16; kind++) rom_.put32(debris_records + 4 * kind, thrown_records);
    // Item kind 2 is the one the second-loop drop spawns.
    rom_.put32(item_descriptors + 4 * 2, records);
  }
  void start() {
    on_fiber::start(rom_);
    // One long write covers x and the word after it; the allocator tests look for the same long at
    // +6 of the new entry.
    wr(as<u32>(body_x.of(source)), u32{0x12345678});
    wr(body_attributes, source, u16{0x2A00});
    // The random state must be 0 for randoms() to line up, and an even frame count keeps the
    // odd-frame picture change out of tests that don't ask for it.
    wr(random_state, u16{0});
    wr(frame_count, u16{0});
  }
  // Random bytes for the next calls of random_byte_3ebe.
  void randoms(const std::vector<u8>& bytes) {
    // The state is stepped before the table is read, so from state 0 the first byte comes from
    // index 1.
    for (u32 k = 0; k < bytes.size(); k++) rom_.put8(random_table + 1 + k, bytes[k]);
  }
  static void fill_pool(RamRecords pool, u8 byte) {
    for (u32 a = pool.address; a < pool.end(); a++) ram_write8(a, byte);
  }
  static std::vector<u8> bytes(u32 from, u32 to) {
    std::vector<u8> v;
    for (u32 a = from; a < to; a++) v.push_back(ram_read8(a));
    return v;
  }
  TestRom rom_;
};

// One allocator under test. The call returns only flags, so the entry is found by its place in the
// pool.
struct AllocCase {
  const char* name;
  RamRecords pool;
  std::function<Flags()> call;
  u16 mark;                 // word +0 of the filled entry
  std::vector<u32> kept;    // offsets the filler does not write
};

const AllocCase alloc_cases[] = {
    {"effect", pools_effects, [] { return alloc_pool40<version_us>(3, source, 0x00100020); }, 0x8003, {}},
    {"event_object", pools_event_objects,
     [] { return alloc_pool30<version_us>(6, source, 0, 0, 0); }, 0x8006,
     {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
    {"pickup", pools_pickups,
     [] {
       u32 kind = 1;
       // The mark is bit 15 for in use with the kind below it, here 0x8001; debris keeps its kind
       // in another field and so has the bare 0x8000.
       return spawn_pickup(kind, source);
     },
     0x8001, {24, 25, 26, 27, 28, 29, 30, 31}},
    {"debris", pools_debris, [] { return spawn_debris<version_us>(2, source).flags; }, 0x8000,
     {20, 21, 22, 23, 24, 25, 28, 29, 30, 31}},
};

class Allocators : public Pools, public testing::WithParamInterface<AllocCase> {};

TEST_P(Allocators, TheFirstFreeEntryIsFilledAndKeepsWhatTheFillerSkips) {
  const AllocCase& c = GetParam();
  start();
  // The fill byte stands for leftovers of an earlier user, which the filler must leave at the
  // offsets in kept.
  fill_pool(c.pool, 0xC3);
  for (u32 k = 0; k < c.pool.count; k++) {
    // Two entries are left free, so taking number 3 and leaving number 5 at zero proves that the
    // scan goes upward and stops at the first.
    if (k != 3 && k != 5) ram_write16(c.pool.at(k), 0x8000);
  }
  ram_write16(c.pool.at(3), 0);
  ram_write16(c.pool.at(5), 0);
  // The entries on either side, past their marks, stay as they were.
  const fence::Fence around =
      fence::Fence::over(c.pool.at(2) + 2, c.pool.size - 2).also(c.pool.at(4) + 2, c.pool.size - 2);
  // The carry starts set, so the check below passes only if the call clears it.
  Flags f{.c = true};
  on_fiber::run([&] { f = c.call(); });
  EXPECT_FALSE(f.c);
  EXPECT_TRUE(around.intact());
  const u32 entry = c.pool.at(3);
  EXPECT_EQ(ram_read16(entry), c.mark);
  EXPECT_EQ(ram_read32(entry + 6), 0x12345678u);
  for (u32 offset : c.kept) EXPECT_EQ(ram_read8(entry + offset), 0xC3) << offset;
  EXPECT_EQ(ram_read16(c.pool.at(5)), 0);
}

TEST_P(Allocators, AFullPoolGivesTheCarryAndWritesNothing) {
  const AllocCase& c = GetParam();
  start();
  // Every first word becomes 0x8181, whose set bit 15 marks the entry as taken.
  fill_pool(c.pool, 0x81);
  // The range runs 32 bytes past the pool to catch a write into the entry that would follow the
  // last one.
  const std::vector<u8> before = bytes(c.pool.address, c.pool.end() + 32);
  Flags f{};
  on_fiber::run([&] { f = c.call(); });
  EXPECT_TRUE(f.c);
  EXPECT_EQ(bytes(c.pool.address, c.pool.end() + 32), before);
}

INSTANTIATE_TEST_SUITE_P(Pools, Allocators, testing::ValuesIn(alloc_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pools, AnEventObjectsOwnPictureMovesOnOddFramesAndACallersDoesNot) {
  start();
  wr(frame_count, u16{1});
  on_fiber::run([] {
    // With zero picture arguments the object takes attribute, code, size and both offsets from its
    // record, in that order, and the odd frame adds 4 to the attribute. The second call passes its
    // own picture, which is stored unchanged.
    alloc_pool30<version_us>(0, source, 0, 0, 0);
    alloc_pool30<version_us>(4, source, 0x3D0E4321, 0x0102, 0xFF000100);
  });
  const u32 own = pools_event_objects.at(0);
  EXPECT_EQ(ram_read16(own), 0x8000);
  EXPECT_EQ(rd(draw_attribute, own), 0x1100 + 4);
  EXPECT_EQ(rd(draw_code, own), 0x1101);
  EXPECT_EQ(rd(draw_size, own), 0x1102);
  EXPECT_EQ(rd(draw_offset_x, own), 0x1103);
  EXPECT_EQ(rd(draw_offset_y, own), 0x1104);
  const u32 callers = pools_event_objects.at(1);
  EXPECT_EQ(ram_read16(callers), 0x8004);
  EXPECT_EQ(rd(draw_attribute, callers), 0x3D0E);
  EXPECT_EQ(rd(draw_code, callers), 0x4321);
  EXPECT_EQ(rd(draw_size, callers), 0x0102);
  EXPECT_EQ(rd(draw_offsets, callers), 0xFF000100u);
}

TEST_F(Pools, AnEventObjectsFlipBitsCarryIntoBitFour) {
  // The frame's 4 is added, not set as a bit: 0x110C + 4 gives 0x1110, where an OR would leave
  // 0x110C. The record must be patched before start().
  rom_.put16(records, 0x110C);
  start();
  wr(frame_count, u16{3});
  on_fiber::run([] { alloc_pool30<version_us>(7, source, 0, 0, 0); });
  EXPECT_EQ(rd(draw_attribute, pools_event_objects.at(0)), 0x1110);
}

// The direction byte passes up to two half turns of 32. For kinds below 8, and first for the
// thrown kinds too, 24 to 39 are turned, modulo 64: 39 + 32 = 71 gives 7. Bytes outside that range
// stay unmasked, as 200 does. Kinds 8 and up are then turned once more and stored less 8: kind 9
// with 24 goes to 56 and back to 24. The flip bit is set when the final direction is below 32.
struct DebrisCase {
  const char* name;
  u16 kind;
  u8 direction_byte;  // the third random byte
  u16 stored_kind;
  u8 direction;
  bool flipped;  // bit 2 of byte +3
  u16 code;  // below 0x100: that word of the kind's record
};

const DebrisCase debris_cases[] = {
    {"30_turned_to_62", 0, 30, 0, 62, false, 0x0001},
    {"24_turned", 1, 24, 1, 56, false, 0x0001},
    {"39_turned", 1, 39, 1, 7, true, 0x0001},
    {"23_stays", 3, 23, 3, 23, true, 0x0001},
    {"40_stays", 3, 40, 3, 40, false, 0x0001},
    {"200_stays_unmasked", 3, 200, 3, 200, false, 0x0001},
    {"a_final_31_flips", 8, 63, 0, 31, true, 0x0001},
    {"a_final_32_does_not", 10, 0, 2, 32, false, 0x0001},
    {"both_turns", 9, 24, 1, 24, true, 0x0001},
    {"kind_13_thrown_over_as_5", 13, 10, 5, 42, false, 0x5503},
    {"kind_12_thrown_over_as_4", 12, 50, 4, 18, true, 0x4403},
    {"kind_5_on_its_own_side", 5, 50, 5, 50, false, 0x5503},
};

class Debris : public Pools, public testing::WithParamInterface<DebrisCase> {};

TEST_P(Debris, DirectionsKindsAndSprites) {
  const DebrisCase& c = GetParam();
  // 0x17 and 0x3C keep their low four bits, 7 and 12, which are added to 20 for the life and the
  // speed.
  randoms({0x17, 0x3C, c.direction_byte, 0x07});  // bit 4 set in the first two: the masks take 4 bits
  start();
  PoolEntry e{};
  on_fiber::run([&] { e = spawn_debris<version_us>(c.kind, source); });
  ASSERT_FALSE(e.flags.c);
  EXPECT_EQ(e.entry, pools_debris.at(0));
  EXPECT_EQ(rd(debris_kind, e.entry), c.stored_kind);
  EXPECT_EQ(rd(debris_life, e.entry), 20 + 7);
  EXPECT_EQ(rd(body_speed, e.entry), 20 + 12);
  EXPECT_EQ(rd(body_direction, e.entry), c.direction);
  EXPECT_EQ(rd(body_attributes, e.entry), c.flipped ? 0x2A04 : 0x2A00);
  // Each kind has its record, the thrown kinds theirs.
  const u16 record = c.kind >= 8 ? 0x2200 : 0x1100;
  // Kinds 4 and 5 and their thrown forms 12 and 13 have a full code in the case, as it comes from
  // the code tables; size and offset still come from the record of the kind passed in.
  EXPECT_EQ(rd(body_sprite_code, e.entry), c.code < 0x100 ? record + c.code : c.code);
  EXPECT_EQ(rd(body_sprite_size, e.entry), record + 2);
  EXPECT_EQ(rd(body_y_offset, e.entry), record + 4);
}

INSTANTIATE_TEST_SUITE_P(Pools, Debris, testing::ValuesIn(debris_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pools, AFullPairQueueHandsOutNothingAndNothingPastItIsWritten) {
  start();
  // Nonzero addresses make all sixteen entries taken, and the different values show any entry that
  // gets overwritten.
  for (u32 k = 0; k < pools_pair_queue.count; k++) ram_write32(pools_pair_queue.at(k), 0x100000 + k);
  const std::vector<u8> after = bytes(pools_pair_queue.end(), pools_pair_queue.end() + 16);
  PoolEntry e{};
  on_fiber::run([&] {
    e = find_free_pair_entry();
    // A caller writes its request only where an entry was found.
    if (!e.flags.c) ram_write32(e.entry, 0xDEADBEEF);
    push_pair(0x103814, 0x00010002);
  });
  EXPECT_TRUE(e.flags.c);
  // On failure the returned entry is the address just past the queue, so a caller that ignored the
  // carry would write over whatever follows.
  EXPECT_EQ(e.entry, pools_pair_queue.end());
  EXPECT_EQ(bytes(pools_pair_queue.end(), pools_pair_queue.end() + 16), after);
  for (u32 k = 0; k < pools_pair_queue.count; k++) EXPECT_EQ(ram_read32(pools_pair_queue.at(k)), 0x100000 + k);
}

TEST_F(Pools, PairsTakeTheFirstEntryWhoseAddressIsZero) {
  start();
  for (u32 k = 0; k < pools_pair_queue.count; k++) {
    // Entries 9 and 12 are free by their address alone; the old data in their second long does not
    // count.
    ram_write32(pools_pair_queue.at(k), k == 9 || k == 12 ? 0 : 0x100000);
    ram_write32(pools_pair_queue.at(k) + 4, 0x77777777);
  }
  PoolEntry e{};
  on_fiber::run([&] {
    e = find_free_pair_entry();
    // Finding an entry does not reserve it: the push lands in the same entry 9 that the search
    // returned, and 12 stays unused.
    push_pair(0x103814, 0x00010002);
  });
  EXPECT_FALSE(e.flags.c);
  EXPECT_EQ(e.entry, pools_pair_queue.at(9));
  EXPECT_EQ(ram_read32(pools_pair_queue.at(9)), 0x103814u);
  EXPECT_EQ(ram_read32(pools_pair_queue.at(9) + 4), 0x00010002u);
  EXPECT_EQ(ram_read32(pools_pair_queue.at(12) + 4), 0x77777777u);
}

TEST_F(Pools, TheClaimTableHandsOutItsLastFreeWordThenNone) {
  start();
  // Bit 15 marks a word as claimed, so only word 49, set next, can be handed out.
  for (u32 k = 0; k < map_cell_flags.count; k++) wr(map_cell_flags[k], static_cast<u16>(0x8000 | k));
  wr(map_cell_flags[49], u16{0x0AF0});
  MapClaim last{}, none{};
  on_fiber::run([&] {
    last = claim_free_entry();
    none = claim_free_entry();
  });
  EXPECT_FALSE(last.flags.c);
  // The value is the word as it was before the claim set bit 15, 0x0AF0 against 0x8AF0 in RAM. The
  // count is the number of words after it, none here.
  EXPECT_EQ(last.value, 0x0AF0);
  EXPECT_EQ(last.count, 0);
  EXPECT_EQ(rd(map_cell_flags[49]), 0x8AF0);
  EXPECT_TRUE(none.flags.c);
  EXPECT_EQ(none.value, 0xFFFF);
}

TEST_F(Pools, AfterAClearingEveryClaimHandsOutZeroAndTheFiftyFirstNone) {
  start();
  for (u32 k = 0; k < map_cell_flags.count; k++) wr(map_cell_flags[k], u16{0});
  // One claim more than the table has words. The words are taken in order, so claim k reports 49 -
  // k still to come, and the last gets 0xFFFF with the carry.
  std::vector<MapClaim> claims(51);
  on_fiber::run([&] {
    for (MapClaim& c : claims) c = claim_free_entry();
  });
  for (u32 k = 0; k < 50; k++) {
    EXPECT_EQ(claims[k].value, 0) << k;
    EXPECT_EQ(claims[k].count, 49 - k) << k;
    EXPECT_FALSE(claims[k].flags.c) << k;
    EXPECT_EQ(rd(map_cell_flags[k]), 0x8000) << k;
  }
  EXPECT_EQ(claims[50].value, 0xFFFF);
  EXPECT_TRUE(claims[50].flags.c);
}

// Any nonzero bomb word blocks the drop, even with bit 15 clear, as the last case's 0x0001 shows.
struct Loop2Case {
  const char* name;
  u16 loop;
  u16 bomb;
  bool dropped;
};

const Loop2Case loop2_cases[] = {
    {"second_loop", 1, 0, true},
    {"first_loop", 0, 0, false},
    {"during_a_bomb", 1, 0x8000, false},
    {"during_a_bombs_later_state", 1, 0x0001, false},
};

class Loop2Item : public Pools, public testing::WithParamInterface<Loop2Case> {};

TEST_P(Loop2Item, ABombItemDropsInTheSecondLoopOutsideABomb) {
  const Loop2Case& c = GetParam();
  start();
  wr(loop, c.loop);
  wr(bomb_flags, c.bomb);
  // The first item entry has to be free, so that a drop can only land where the check looks.
  wr(body_flags, item_pool.at(0), u16{0});
  on_fiber::run([] { spawn_loop2_item<version_us>(source); });
  // 0x8002 is the in-use bit with item kind 2; zero means the entry was never taken.
  EXPECT_EQ(ram_read16(item_pool.at(0)), c.dropped ? 0x8002 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pools, Loop2Item, testing::ValuesIn(loop2_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace objects_pools_test
