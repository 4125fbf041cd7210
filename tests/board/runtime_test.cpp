// The run time: frame ends, frame phase, interrupts, tables, resets and stops.
#include <gtest/gtest.h>

#include <cstring>

#include "board/m68k.h"
#include "board/romset.h"
#include "support/test_program.h"

namespace runtime_test {

u32 frames_seen;

// Charges 300,000 cycles (more than a frame) in steps of 10, then waits.
void long_work_then_wait() {
  m68k_write_sr(0x2000);
  for (;;) {
    for (int k = 0; k < 30000; k++) m68k_add_cycles(10, 6);
    u32 before = test_program::vblank_count;
    while (test_program::vblank_count == before) test_program::wait_vblank();
  }
}

void short_work_then_wait() {
  m68k_write_sr(0x2000);
  m68k_take_interrupts();
  for (;;) {
    for (int k = 0; k < 1000; k++) m68k_add_cycles(10, 6);
    u32 before = test_program::vblank_count;
    while (test_program::vblank_count == before) test_program::wait_vblank();
    frames_seen++;
  }
}

void never_waits() {
  for (;;) m68k_add_cycles(10, 6);
}

TEST(Runtime, FrameEndsAtTheWaitWithoutSlowdown) {
  test_program::start(&long_work_then_wait);
  m68k_run_frame();
  // The first frame ran past 278,016 cycles and ended at the wait, not lagged.
  EXPECT_FALSE(m68k_frame_lagged());
  EXPECT_EQ(m68k_board_frame_count(), 1u);
  EXPECT_GT(m68k_clock(), 300000u);
  m68k_run_frame();
  EXPECT_FALSE(m68k_frame_lagged());
  EXPECT_EQ(m68k_board_frame_count(), 2u);
}

TEST(Runtime, FrameEndsByTheClockWithSlowdown) {
  test_program::start(&long_work_then_wait);
  m68k_set_slowdown(1);
  m68k_run_frame();
  EXPECT_TRUE(m68k_frame_lagged());
  EXPECT_EQ(board_memory.frame_start_time, m68k_frame_cycles);
  EXPECT_GE(m68k_clock(), m68k_frame_cycles);
  EXPECT_LT(m68k_clock(), m68k_frame_cycles + 10);
  m68k_run_frame();
  EXPECT_EQ(board_memory.frame_start_time, 2 * m68k_frame_cycles);
}

TEST(Runtime, SlowdownFrameThatReachesItsWaitIsNotLagged) {
  frames_seen = 0;
  test_program::start(&short_work_then_wait);
  m68k_set_slowdown(1);
  for (int k = 0; k < 4; k++) m68k_run_frame();
  EXPECT_FALSE(m68k_frame_lagged());
  EXPECT_EQ(board_memory.frame_start_time, 4 * m68k_frame_cycles);
}

TEST(Runtime, FramePhaseShortensOnlyTheFirstFrame) {
  test_program::start(&short_work_then_wait);
  m68k_set_frame_phase(1);
  // The phase applies from the start; restart so that the first frame end uses it.
  ASSERT_EQ(m68k_start_program(), nullptr);
  m68k_run_frame();
  EXPECT_EQ(board_memory.frame_start_time, 276576u);
  m68k_run_frame();
  EXPECT_EQ(board_memory.frame_start_time, 276576u + m68k_frame_cycles);
  m68k_set_frame_phase(0);
}

// A wait that never comes still ends the frame, by the clock after 1,024 frame
// lengths, marked lagged.
TEST(Runtime, OverrunningFrameWithoutSlowdownIsBounded) {
  test_program::start(&never_waits);
  m68k_run_frame();
  EXPECT_TRUE(m68k_frame_lagged());
  EXPECT_EQ(m68k_board_frame_count(), 1u);
  EXPECT_GE(board_memory.frame_start_time, 1023 * m68k_frame_cycles);
  EXPECT_LT(m68k_clock(), 1025 * m68k_frame_cycles);
  m68k_run_frame();
  EXPECT_EQ(m68k_board_frame_count(), 2u);
  EXPECT_LT(m68k_clock(), 2049 * m68k_frame_cycles);
}

// Work of 200 frame lengths before the first wait (longer than the game's boot)
// is one frame, not lagged.
TEST(Runtime, ALongFirstFrameWithoutSlowdownEndsAtItsWait) {
  test_program::start([] {
    m68k_write_sr(0x2000);
    for (u32 k = 0; k < 200 * (m68k_frame_cycles / 16); k++) m68k_add_cycles(16, 4);
    for (;;) test_program::wait_vblank();
  });
  m68k_run_frame();
  EXPECT_FALSE(m68k_frame_lagged());
  EXPECT_EQ(m68k_board_frame_count(), 1u);
  EXPECT_GE(m68k_clock(), 200 * m68k_frame_cycles);
  EXPECT_LT(m68k_clock(), 201 * m68k_frame_cycles);
}

// ---- Timing rules, against their numbers written out ----

TEST(RuntimeTiming, TheClockStartsAt34AfterAStartAndAReset) {
  static u64 clock_at_entry;
  test_program::start([] {
    clock_at_entry = m68k_clock();
    m68k_write_sr(0x2000);
    for (;;) test_program::wait_vblank();
  });
  EXPECT_EQ(m68k_clock(), 34u);
  m68k_run_frame();
  EXPECT_EQ(clock_at_entry, 34u);
  m68k_run_frame();
  m68k_request_reset();
  m68k_run_frame();
  EXPECT_EQ(clock_at_entry, 34u);
}

u64 clock_before_interrupt, clock_in_handler;
void note_clock_in_handler() { clock_in_handler = m68k_clock(); }

TEST(RuntimeTiming, TheInterruptAcknowledgeCosts44Cycles) {
  test_program::start([] {
    m68k_write_sr(0x2000);
    m68k_add_cycles(100, 0);
    board_memory.vblank_flag = 1;
    clock_before_interrupt = m68k_clock();
    m68k_take_interrupts();
    for (;;) test_program::wait_vblank();
  });
  test_program::vblank_extra = &note_clock_in_handler;
  m68k_run_frame();
  EXPECT_EQ(clock_before_interrupt, 134u);
  EXPECT_EQ(clock_in_handler - clock_before_interrupt, 44u) << "the first vblank, taken by hand";
}

// An instruction's deadline test is at the time of its last bus cycle: the
// clock before it (less the variable cycles already counted) plus that offset,
// compared as greater or equal. The frame ends inside the instruction that
// reaches the frame end; else in the next one, 10 cycles later.
struct Step {
  u32 variable;   // the variable part added beforehand (0: none)
  u32 cycles, bus, bus_after_variable;
  bool ends_here;
};
Step timing_step;

TEST(RuntimeTiming, TheDeadlineIsTestedAtTheLastBusCycle) {
  const Step steps[] = {
      {0, 10, 6, 0, true},   // F - 6 + 6 reaches the frame end F
      {0, 10, 5, 0, false},  // F - 1 does not, though the clock passes F
      {2, 10, 1, 4, true},   // with a variable part: F - 6 + 2 + 4
      {2, 10, 9, 3, false},  // F - 6 + 2 + 3 = F - 1, whatever the plain offset
      {0, 10, 6, 1, true},   // without one the plain offset counts
  };
  for (const Step& st : steps) {
    timing_step = st;
    test_program::start([] {
      m68k_write_sr(0x2700);  // nothing interrupts
      // Up to 6 cycles before the frame end, with every test before it.
      while (m68k_clock() + 6 + 10 < m68k_frame_end) m68k_add_cycles(10, 0);
      m68k_add_cycles(static_cast<u32>(m68k_frame_end - 6 - m68k_clock()), 0);
      if (timing_step.variable != 0 || timing_step.bus_after_variable != 0) {
        m68k_add_variable(timing_step.variable);
        m68k_add_cycles_variable(timing_step.cycles, timing_step.bus, timing_step.bus_after_variable);
      } else {
        m68k_add_cycles(timing_step.cycles, timing_step.bus);
      }
      for (;;) m68k_add_cycles(10, 0);
    });
    m68k_set_slowdown(1);
    m68k_run_frame();
    const u64 after = m68k_frame_cycles - 6 + st.variable + st.cycles;
    EXPECT_EQ(m68k_clock(), st.ends_here ? after : after + 10)
        << st.variable << " " << st.bus << " " << st.bus_after_variable;
  }
  m68k_set_slowdown(0);
}

// In slowdown mode an idle pass within 64 cycles of the vblank handler's return
// belongs to the wait that the interrupt broke into: the game's work for the
// frame is not done, and the frame that ends by the clock is lagged.
TEST(RuntimeTiming, AnIdlePassCountsFrom64CyclesAfterTheVblank) {
  static u32 gap;
  for (u32 g : {63u, 64u}) {
    gap = g;
    test_program::start([] {
      m68k_write_sr(0x2000);
      for (;;) {
        const u32 before = test_program::vblank_count;
        while (test_program::vblank_count == before) m68k_add_cycles(10, 0);
        m68k_add_cycles(gap, 0);
        m68k_idle_skip();
      }
    });
    m68k_set_slowdown(1);
    m68k_run_frame();  // no idle pass in the first frame
    EXPECT_TRUE(m68k_frame_lagged());
    m68k_run_frame();
    EXPECT_EQ(m68k_frame_lagged(), g < 64) << g;
  }
  m68k_set_slowdown(0);
}

// Passes of a wait for the vblank taken at once (46 cycles a pass, its last
// deadline test 42 cycles in): they end before the first pass whose test
// reaches the deadline, and none go by where an interrupt could enter.
struct QuietPasses {
  const char* what;
  u8 slowdown;
  bool shortcut;
  u32 sr;
  u8 vblank_pending;
  u64 deadline;        // after the first pass's start
  i64 vblank;          // the last vblank's return, from the first pass's start
  u32 passes;
  u8 idle_reached;
};

TEST(RuntimeTiming, IdlePassesTakenAtOnceStopBeforeTheDeadlineAndAtAnInterrupt) {
  constexpr u64 start = 10000;
  const QuietPasses cases[] = {
      {"deadline at the first test", 1, true, 0x2000, 0, 42, -200, 0, 0},
      {"one cycle later", 1, true, 0x2000, 0, 43, -200, 1, 1},
      {"ten passes", 1, true, 0x2000, 0, 46 * 9 + 43, -200, 10, 1},
      {"at the tenth pass's test", 1, true, 0x2000, 0, 46 * 9 + 42, -200, 9, 1},
      {"last pass 63 cycles after the vblank", 1, true, 0x2000, 0, 46 * 2 + 43, 46 * 2 - 63, 3, 0},
      {"last pass 64 cycles after the vblank", 1, true, 0x2000, 0, 46 * 2 + 43, 46 * 2 - 64, 3, 1},
      {"vblank pending", 1, true, 0x2000, 1, 46 * 9 + 43, -200, 0, 0},
      {"vblank pending but masked", 1, true, 0x2100, 1, 46 * 9 + 43, -200, 10, 1},
      {"without slowdown", 0, true, 0x2000, 0, 46 * 9 + 43, -200, 0, 0},
      {"shortcut off", 1, false, 0x2000, 0, 46 * 9 + 43, -200, 0, 0},
  };
  for (const QuietPasses& c : cases) {
    SCOPED_TRACE(c.what);
    test_program::start(&never_waits);
    m68k_set_slowdown(c.slowdown);
    m68k_idle_passes_shortcut = c.shortcut;
    m68k_cycles = start;
    m68k_deadline = start + c.deadline;
    m68k_sr = c.sr;
    board_memory.vblank_flag = c.vblank_pending;
    m68k_state.last_vblank_time = static_cast<u64>(static_cast<i64>(start) + c.vblank);
    EXPECT_EQ(m68k_idle_passes_at_once(46, 42), c.passes);
    EXPECT_EQ(m68k_clock(), start + 46 * c.passes);
    EXPECT_EQ(m68k_state.idle_reached, c.idle_reached);
  }
  m68k_idle_passes_shortcut = true;
  m68k_set_slowdown(0);
}

u32 hook_runs;
void count_hook() { hook_runs++; }
bool nested_once;
void nest_once() {
  if (nested_once) return;
  nested_once = true;
  board_memory.vblank_flag = 1;
  m68k_write_sr(0x2000);
  m68k_take_interrupts();
}

TEST(RuntimeTiming, TheFrameHookRunsOncePerOutermostVblank) {
  test_program::start([] {
    m68k_write_sr(0x2000);
    for (;;) test_program::wait_vblank();
  });
  m68k_set_frame_hook(&count_hook);
  test_program::vblank_extra = &nest_once;
  hook_runs = 0;
  for (int k = 0; k < 3; k++) {
    nested_once = false;
    m68k_run_frame();
  }
  // Frame 1 takes no vblank yet; frames 2 and 3 take one each, with a second
  // vblank nested inside it: the hook runs after the outer one only.
  EXPECT_EQ(test_program::vblank_count, 4u);
  EXPECT_EQ(hook_runs, 2u);
  m68k_set_frame_hook(nullptr);
}

TEST(RuntimeTiming, TheFramePhaseShortensTheFirstFrameAfterAReset) {
  test_program::start(&short_work_then_wait);
  m68k_set_frame_phase(1);
  ASSERT_EQ(m68k_start_program(), nullptr);
  for (int k = 0; k < 3; k++) m68k_run_frame();
  m68k_request_reset();
  m68k_run_frame();
  EXPECT_EQ(board_memory.frame_start_time, 276576u);
  m68k_run_frame();
  EXPECT_EQ(board_memory.frame_start_time, 276576u + 278016u);
  m68k_set_frame_phase(0);
}

u32 taken_before_unmask;

void masked_then_unmasked() {
  board_memory.vblank_flag = 1;
  m68k_take_interrupts();  // SR is 0x2700: level 1 stays pending
  taken_before_unmask = test_program::vblank_count;
  m68k_write_sr(0x2000);
  m68k_take_interrupts();
  for (;;) test_program::wait_vblank();
}

TEST(Runtime, MaskedInterruptWaitsForTheMaskToFall) {
  test_program::start(&masked_then_unmasked);
  m68k_run_frame();
  EXPECT_EQ(taken_before_unmask, 0u);
  EXPECT_GE(test_program::vblank_count, 1u);
  EXPECT_EQ(m68k_read_sr() & 0x0700, 0);
}

u32 sr_inside_handler;
void note_sr() { sr_inside_handler = m68k_read_sr(); }

TEST(Runtime, InterruptEntrySetsSupervisorAndMaskAndChargesAcknowledge) {
  test_program::start(&masked_then_unmasked);
  test_program::vblank_extra = &note_sr;
  m68k_run_frame();
  EXPECT_EQ(sr_inside_handler, 0x2100u);
}

void renest() {
  board_memory.vblank_flag = 1;
  m68k_write_sr(0x2000);
  m68k_take_interrupts();
}

void nest_forever() {
  test_program::vblank_extra = &renest;
  board_memory.vblank_flag = 1;
  m68k_write_sr(0x2000);
  m68k_take_interrupts();
}

TEST(RuntimeDeathTest, SeventeenthNestedInterruptStops) {
  test_program::start(&nest_forever);
  EXPECT_EXIT(m68k_run_frame(), testing::ExitedWithCode(3),
              "^68000 stopped: too many interrupts nest, at frame end 000000 \\(frame 0\\)\n$");
}

void unknown_vector() {
  TestRom rom;
  rom.put32(0x64, 0x001234);
  std::memcpy(loaded_rom_set.regions[0], rom.bytes.data(), rom.bytes.size());
  board_memory.vblank_flag = 1;
  m68k_write_sr(0x2000);
  m68k_take_interrupts();
}

TEST(RuntimeDeathTest, VectorWithoutCodeStops) {
  test_program::start(&unknown_vector);
  EXPECT_EXIT(m68k_run_frame(), testing::ExitedWithCode(3),
              "^68000 stopped: no code of the program starts at 001234 \\(frame 0\\)\n$");
}

void returns_at_once() {}

TEST(RuntimeDeathTest, StopMessages) {
  test_program::start(&returns_at_once);
  EXPECT_EXIT(m68k_run_frame(), testing::ExitedWithCode(3),
              "^68000 stopped: the program came to its end, after 000000 \\(frame 0\\)\n$");
  EXPECT_EXIT(m68k_read_word(0x200000), testing::ExitedWithCode(3),
              "^68000 stopped: the program read data where it has none, at 200000 \\(frame 0\\)\n$");
  // Each byte of a word is checked: the second lies past the ROM.
  EXPECT_EXIT(m68k_read_word(0x7FFFF), testing::ExitedWithCode(3),
              "the program read data where it has none, at 080000");
  EXPECT_EXIT(m68k_stack_error(0x012345), testing::ExitedWithCode(3),
              "^68000 stopped: .*stack.* 012345 \\(frame 0\\)\n$");
  // A 64 KB copy and its padding: the word after them is outside.
  EXPECT_EXIT(test_program::table_words.word(0x8002), testing::ExitedWithCode(3),
              "the program read data where it has none, at 011004");
  // An index whose offset runs past 2^32 is outside too, not wrapped back in.
  EXPECT_EXIT(test_program::table_words.word(0x7FFFFFFF), testing::ExitedWithCode(3),
              "the program read data where it has none, at 000FFE");
  EXPECT_EXIT(test_program::table_words.lng(0x3FFFFFFF), testing::ExitedWithCode(3),
              "the program read data where it has none, at 000FFC");
}

// A host table chosen by a value from game memory: its entries in range, and
// past its end the stop at the entry's 68000 address, never a read beyond it.
TEST(RuntimeDeathTest, HostTableEntriesAreReadOnlyInsideTheTable) {
  test_program::start(&returns_at_once);
  static constexpr u16 table[3] = {7, 8, 9};
  EXPECT_EQ(table_entry(table, 0, ProgramPlace{0x440, 8}), 7);
  EXPECT_EQ(table_entry(table, 2, ProgramPlace{0x440, 8}), 9);
  EXPECT_EQ(&table_entry(&table[0], 2, 1, ProgramPlace{0x440, 8}), &table[1]);
  EXPECT_EXIT(table_entry(table, 3, ProgramPlace{0x440, 8}), testing::ExitedWithCode(3),
              "^68000 stopped: no code of the program starts at 000458 \\(frame 0\\)\n$");
  EXPECT_EXIT(table_entry(&table[0], 2, 2, ProgramPlace{0x2000, 4}), testing::ExitedWithCode(3),
              "no code of the program starts at 002008");
  EXPECT_EXIT(table_entry(table, 0xFFFFFFFF, ProgramPlace{0x440, 8}), testing::ExitedWithCode(3),
              "no code of the program starts at 000438");
}

TEST(Runtime, TablesAreCopiedInHostOrderAndCutAtTheRomEnd) {
  test_program::start(&returns_at_once);
  EXPECT_EQ(test_program::table_words.word(0), 0x1100);
  EXPECT_EQ(test_program::table_words.word(15), 0x110F);
  // 3 bytes before the end: one whole word reversed, the odd byte kept, zeros after.
  const RomTable& t = test_program::table_near_end;
  EXPECT_EQ(t.word(0), 0xABCD);
  EXPECT_EQ(t.byte(2), 0xEF);
  EXPECT_EQ(t.byte(3), 0x00);
  EXPECT_EQ(t.word(2), 0x0000);
}

TEST(Runtime, TableBeyondTheRomFailsTheStart) {
  test_program::start(&returns_at_once);
  m68k_program_descriptors[0] = &test_program::descriptor_bad_table;
  EXPECT_STREQ(m68k_start_program(), "the program's table rom_090000 is outside its ROM");
  m68k_program_descriptors[0] = &test_program::descriptor;
}

TEST(Runtime, VersionsWithoutAProgramAreRefused) {
  EXPECT_TRUE(m68k_version_built(0));
  EXPECT_TRUE(m68k_version_built(1));
  EXPECT_FALSE(m68k_version_built(2));
  test_program::start(&returns_at_once);
  loaded_rom_set.set_index = 2;
  EXPECT_NE(m68k_start_program(), nullptr);
  EXPECT_NE(m68k_switch_version(), nullptr);
  loaded_rom_set.set_index = 0;
}

u32 entries;
void count_entries_and_wait() {
  entries++;
  m68k_write_sr(0x2000);
  for (;;) test_program::wait_vblank();
}

TEST(Runtime, ResetBeforeTheFirstRunIsIgnoredLaterOneRestarts) {
  entries = 0;
  test_program::start(&count_entries_and_wait);
  m68k_request_reset();
  EXPECT_FALSE(m68k_reset_or_state_pending());
  for (int k = 0; k < 5; k++) m68k_run_frame();
  EXPECT_EQ(entries, 1u);
  EXPECT_EQ(m68k_frames_since_reset(), 5u);
  ram_write16(0x100100, 0x5555);
  m68k_request_reset();
  EXPECT_TRUE(m68k_reset_or_state_pending());
  m68k_run_frame();
  EXPECT_EQ(entries, 2u);
  EXPECT_EQ(ram_read16(0x100100), 0);  // board memory starts afresh
  EXPECT_EQ(m68k_board_frame_count(), 6u);
  EXPECT_EQ(m68k_frames_since_reset(), 1u);
  EXPECT_EQ(board_memory.frame_start_time, m68k_frame_cycles);
}

}  // namespace runtime_test
