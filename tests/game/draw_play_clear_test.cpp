// Play-object clearing from a task of the pass: the play tasks ended outside
// and inside a stage clear, the calling task's own run, and the cleared block.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_play_clear_test {

constexpr u32 runs = 0x10F000;  // a run count a slot, outside the cleared block

u16 run_count(u32 index) { return ram_read16(runs + 2 * index); }

void count_run(u32 slot) {
  const u32 index = rd(task_status, slot) & 0x3F;
  ram_write16(runs + 2 * index, static_cast<u16>(run_count(index) + 1));
}

// The task that clears: its run goes on after the call.
void clearing_task(u32 slot) {
  const u32 index = rd(running_task);
  clear_play_objects();
  ram_write16(runs + 2 * index, static_cast<u16>(run_count(index) + 1));
  (void)slot;
}

struct ClearCase {
  const char* name;
  u8 flags;       // game_mode_flags before the call
  u16 caller;     // the slot whose task calls it
  std::vector<u16> still_running;
};

class PlayClear : public testing::Test, public testing::WithParamInterface<ClearCase> {
 protected:
  void SetUp() override { on_fiber::start(rom); }
  GameRom rom;
};

TEST_P(PlayClear, EndsThePlayTasksAndTheCallerFinishesItsRun) {
  const ClearCase& c = GetParam();
  static TaskRoutine table[61];
  for (auto& r : table) r = &count_run;
  table[c.caller] = &clearing_task;
  for (u32 i = 0; i < 61; i++) ram_write16(task_slot_address(i), static_cast<u16>(0x8000 | i));
  wr(game_mode_flags, c.flags);
  on_fiber::run([] {
    for (u32 pass = 0; pass < 2; pass++) {
      wr(running_task, u16{0});
      task_pass(61, table);
    }
  });
  std::vector<u16> running;
  for (u16 i = 0; i < 61; i++)
    if ((ram_read16(task_slot_address(i)) & 0x8000) != 0) running.push_back(i);
  EXPECT_EQ(running, c.still_running);
  EXPECT_EQ(rd(game_mode_flags), c.flags & ~stage_clear_active);
  // The first pass ran every slot once, the caller to the end of its run;
  // the second only those still running. A slot after the caller that was
  // ended is not run in the same pass.
  for (u16 i = 0; i < 61; i++) {
    bool runs_on = false;
    for (u16 r : c.still_running) runs_on = runs_on || r == i;
    const u16 first_pass = i > c.caller && !runs_on ? 0 : 1;
    ASSERT_EQ(run_count(i), first_pass + (runs_on ? 1 : 0)) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayClear,
    testing::Values(ClearCase{"OutsideAStageClear", 0x01, 58, {0, 60}},
                    ClearCase{"InsideAStageClear", 0x03, 60, {0, 2, 3}}),
    [](const testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

TEST(PlayClearBlock, ClearsEveryWordOfTheBlockAndNothingAroundIt) {
  GameRom rom;
  on_fiber::start(rom);
  for (u32 a = 0x102250; a < 0x108900; a += 2) ram_write16(a, 0xA5A5);
  on_fiber::run([] { clear_play_objects(); });
  EXPECT_EQ(ram_read16(0x102258), 0xA5A5);  // the ship and laser records' last word
  for (u32 a = 0x10225A; a < 0x1088F0; a += 2) ASSERT_EQ(ram_read16(a), 0) << std::hex << a;
  EXPECT_EQ(ram_read16(0x1088F0), 0xA5A5);  // the palette image
  EXPECT_EQ(play_object_ram.bytes, 13131u * 2);
}

}  // namespace draw_play_clear_test
