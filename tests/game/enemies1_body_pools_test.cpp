// Body pools: the lowest run of free entries, what counts as free, no spill
// past a pool's end or into another pool, nothing written on failure; and the
// object type that ends as it starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/shared_routines.h"
#include "game/startup/startup.h"
#include "support/on_fiber.h"

namespace enemies1_body_pools_test {

// The words of n entries and the one after them.
std::vector<u16> snapshot(u32 first, u32 entries) {
  std::vector<u16> words;
  for (u32 a = first; a < first + body_entry_size * (entries + 1); a += 2) words.push_back(ram_read16(a));
  return words;
}

// Entries of a pool: their flags words, every other word a pattern of its address.
void build_pool(u32 first, const std::vector<u16>& flags) {
  for (u32 k = 0; k <= flags.size(); k++) {
    const u32 entry = first + body_entry_size * k;
    for (u32 w = 2; w < body_entry_size; w += 2) ram_write16(entry + w, static_cast<u16>(entry + w));
    // The entry just past the pool is free: a run must not reach it.
    wr(body_flags, entry, k < flags.size() ? flags[k] : u16{0});
  }
}

struct RunCase {
  const char* name;
  std::vector<u16> flags;  // the pool, one flags word an entry
  u16 count;               // entries less one
  int first;               // the run's first entry, -1 for no room
};

const RunCase run_cases[] = {
    {"n_0_takes_the_first_free", {0x8000, 0, 0}, 0, 1},
    {"the_lowest_run_that_fits", {0, 0, 0x8000, 0, 0, 0}, 2, 3},
    {"a_flags_word_of_0x0100_is_taken", {0x0100, 0, 0}, 1, 1},
    {"a_flags_word_of_0x00ff_is_free", {0x00FF, 0x00FF, 0x8000}, 1, 0},
    {"a_run_one_short_at_the_end_fails", {0x8000, 0x8000, 0x8000, 0, 0, 0}, 3, -1},
    {"a_run_longer_than_the_pool_fails", {0, 0, 0}, 3, -1},
};

class BodyPools : public testing::Test {
 protected:
  void SetUp() override { on_fiber::start(TestRom()); }
};

class BodyPoolRuns : public BodyPools, public testing::WithParamInterface<RunCase> {};

TEST_P(BodyPoolRuns, ClaimOnlyTheFlagsWordsOfTheLowestRun) {
  const RunCase c = GetParam();
  const u32 pool = body_pool_c;
  const u16 entries = static_cast<u16>(c.flags.size());
  build_pool(pool, c.flags);
  const std::vector<u16> before = snapshot(pool, entries);
  u32 body = 0;
  Flags result{};
  on_fiber::run([&] { result = alloc_body_run(pool, entries, c.count, body); });
  EXPECT_EQ(result.c, c.first < 0);
  std::vector<u16> expected = before;
  if (c.first >= 0) {
    EXPECT_EQ(body, pool + body_entry_size * static_cast<u32>(c.first));
    for (u32 k = 0; k <= c.count; k++) expected[(static_cast<u32>(c.first) + k) * body_entry_size / 2] = body_in_use;
  }
  EXPECT_EQ(snapshot(pool, entries), expected);
}

INSTANTIATE_TEST_SUITE_P(Runs, BodyPoolRuns, testing::ValuesIn(run_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyPools, AFullPoolBDoesNotSpillIntoAFreePoolA) {
  const u32 slot = task_slot_address(5);
  wr(object_flags, slot, object_not_large_pool);
  build_pool(body_pool_b, std::vector<u16>(body_pool_b_entries, 0x8000));
  const std::vector<u16> before = snapshot(body_pool_a, body_pool_a_entries + body_pool_b_entries);
  u32 body = 0;
  Flags result{};
  on_fiber::run([&] { result = alloc_body(0, slot, body); });
  EXPECT_TRUE(result.c);
  EXPECT_EQ(snapshot(body_pool_a, body_pool_a_entries + body_pool_b_entries), before);
  // Pool A alone, whatever the slot asks for.
  wr(object_flags, slot, u8{object_not_large_pool | object_small_pool});
  on_fiber::run([&] { result = alloc_body_pool100(1, body); });
  EXPECT_FALSE(result.c);
  EXPECT_EQ(body, body_pool_a);
  EXPECT_EQ(rd(body_flags, body_pool_a + body_entry_size), body_in_use);
}

// An object type whose routines are end_object_now, as its init and as its update.
TEST(BodyPoolsEndNow, AnObjectThatEndsAsItStartsLeavesNothing) {
  constexpr u32 end_now_header = 0x0D244;  // the entry count word before the routine
  TestRom rom;
  rom.put16(end_now_header, 2);
  rom.put32(0x12756 + 8 * 1, end_now_header);
  rom.put32(0x1275A + 8 * 1, 0x0D246);
  rom.put32(0x12756 + 8 * 2, 0x050000);  // a routine the program does not have: no init
  rom.put16(0x050000, 2);
  rom.put32(0x1275A + 8 * 2, 0x0D246);
  on_fiber::start(rom);
  for (u8 type : {u8{1}, u8{2}}) {
    SCOPED_TRACE(type);
    const u32 slot = task_slot_address(5 + type);
    ram_write16(slot, static_cast<u16>(0x8000 | (5 + type)));
    wr(object_type, slot, type);
    const u32 sprites = rd(sprite_write_pointer);
    on_fiber::run([slot] { run_object<version_us>(slot); });
    if (type == 2) {
      // Started without an init: its update ends it in the next frame.
      EXPECT_EQ(rd(body_flags, body_pool_a), body_in_use);
      on_fiber::run([slot] { run_object<version_us>(slot); });
    }
    EXPECT_EQ(ram_read16(slot), 0);
    for (u32 k = 0; k < 4; k++) EXPECT_EQ(rd(body_flags, body_pool_a + body_entry_size * k), 0) << k;
    EXPECT_EQ(rd(sprite_write_pointer), sprites);
  }
}

}  // namespace enemies1_body_pools_test
