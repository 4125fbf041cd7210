// The task slots and the scheduler: starting and ending tasks, the main loop's
// pass and frame-end work, the wait for the vblank and the sprite list's end.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "platform/fiber.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/register_log.h"

namespace startup_scheduler_test {

u16 status(u32 index) { return rd(task_status, task_slot_address(index)); }

// A main loop started straight away, without the reset's boot screen.
void main_loop_body() { main_loop<version_us>(); }

class Scheduler : public testing::Test {
 protected:
  void SetUp() override { rom.install_game(); }
  // The main loop's first frame ends inside game mode 0, which holds the
  // first pass over its own wait and the four of the palettes' clear; the
  // ranking's set-up then holds the second pass over the four waits of its
  // palettes' clear. With `whole_passes` the loop is run on to the first frame
  // that runs one whole pass (frame_count 2), and every later frame is one pass.
  void start_main_loop(bool whole_passes = true) {
    game_rom::start_body(&main_loop_body);
    m68k_run_frame();
    if (!whole_passes) return;
    const u32 frames = game_rom::run_until([] { return rd(frame_count) == 2; }, 20);
    ASSERT_EQ(frames, opening_frames);
  }
  static constexpr u32 palette_clear_waits = 4;
  // Mode 0's palette waits and its pass's end, the ranking's set-up's waits
  // and its pass's end, then the first whole pass.
  static constexpr u32 opening_frames = palette_clear_waits + 1 + palette_clear_waits + 1 + 1;
  GameRom rom;
};

TEST_F(Scheduler, EachSlotIndexRunsItsRoutine) {
  const TaskRoutine* table = task_table<version_us>();
  EXPECT_EQ(table[0], &score_task<version_us>);
  EXPECT_EQ(table[1], &stage_task<version_us>);
  EXPECT_EQ(table[2], &p1_ship_task<version_us>);
  EXPECT_EQ(table[3], &p2_ship_task<version_us>);
  EXPECT_EQ(table[4], &stage_event_task<version_us>);
  for (u32 i = 5; i <= 54; i++) ASSERT_EQ(table[i], &run_object<version_us>) << i;
  EXPECT_EQ(table[55], &draw_task<version_us>);
  EXPECT_EQ(table[56], &laser_and_bomb_task<version_us>);
  EXPECT_EQ(table[57], &items_and_bullets_task<version_us>);
  EXPECT_EQ(table[58], &stage_change_task<version_us>);
  EXPECT_EQ(table[59], &stage_clear_task<version_us>);
  EXPECT_EQ(table[60], &game_mode_task<version_us>);
}

TEST_F(Scheduler, AFreeSlotWithOnlyTheSuspendedBitIsTakenWithAFreshStatus) {
  on_fiber::start();
  StartedTask t{};
  on_fiber::run([&] {
    ram_write16(task_slot_address(1), 0x4000);
    ram_write16(task_slot_address(1) + 2, 0xFFFF);
    t = start_task(1, 0x11111111, 0x22222222, 0x33333333);
  });
  EXPECT_FALSE(t.flags.c);
  EXPECT_EQ(t.status, 0x8001);
  EXPECT_EQ(t.work_area, task_slot_address(1) + 16);
  EXPECT_EQ(status(1), 0x8001);
  EXPECT_EQ(ram_read16(task_slot_address(1) + 2), 0);
  EXPECT_EQ(ram_read32(task_slot_address(1) + 4), 0x11111111u);
  EXPECT_EQ(ram_read32(task_slot_address(1) + 8), 0x22222222u);
  EXPECT_EQ(ram_read32(task_slot_address(1) + 12), 0x33333333u);
}

TEST_F(Scheduler, AFullGroupOfFiftyFailsAndWritesNothing) {
  on_fiber::start();
  for (u32 i = 5; i <= 54; i++) ram_write16(task_slot_address(i), static_cast<u16>(0x8000 | i));
  ram_write16(task_slot_address(55), 0);
  StartedTask full{}, last{}, alone{};
  on_fiber::run([&] {
    full = start_task(5, 1, 2, 3);
    end_task(54);
    last = start_task_without_params(5);
    // A slot that stands alone fails as soon as it is busy.
    ram_write16(task_slot_address(59), 0x803B);
    alone = start_task_without_params(59);
  });
  EXPECT_TRUE(full.flags.c);
  EXPECT_EQ(status(55), 0);  // the next group is not reached
  for (u32 i = 5; i <= 53; i++) ASSERT_EQ(ram_read32(task_slot_address(i) + 4), 0u);
  EXPECT_FALSE(last.flags.c);
  EXPECT_EQ(last.status, 0x8036);
  EXPECT_TRUE(alone.flags.c);
}

TEST_F(Scheduler, EndTaskOfAStatusWordEndsTheSameSlotAndKeepsTheRestOfIt) {
  on_fiber::start();
  on_fiber::run([] {
    const StartedTask t = start_task(3, 0xABCD, 0, 0);
    end_task(t.status);
  });
  EXPECT_EQ(status(3), 0);
  EXPECT_EQ(ram_read32(task_slot_address(3) + 4), 0xABCDu);
}

// A pass over a table of recording routines: which slots ran, in what order.
std::array<u32, 61> runs;
std::vector<u32> order;
template <u32 I>
void record(u32 slot) {
  runs[I]++;
  order.push_back(I);
  EXPECT_EQ(slot, task_slot_address(I));
}
template <std::size_t... I>
constexpr std::array<TaskRoutine, 61> recording_table(std::index_sequence<I...>) {
  return {&record<I>...};
}
constexpr std::array<TaskRoutine, 61> recorders = recording_table(std::make_index_sequence<61>());

TEST_F(Scheduler, APassRunsTheSlotsInUseAndNotSuspendedInIndexOrder) {
  on_fiber::start();
  runs = {};
  order.clear();
  ram_write16(task_slot_address(0), 0x8000);
  ram_write16(task_slot_address(2), 0xC002);  // in use, suspended
  ram_write16(task_slot_address(7), 0x8007);
  ram_write16(task_slot_address(55), 0x8037);
  ram_write16(task_slot_address(57), 0x4039);  // suspended but free
  ram_write16(task_slot_address(60), 0x803C);
  on_fiber::run([] {
    wr(running_task, u16{0});
    task_pass(61, recorders.data());
  });
  EXPECT_EQ(order, (std::vector<u32>{0, 7, 55, 60}));
  EXPECT_EQ(status(2), 0xC002);
  EXPECT_EQ(rd(running_task), 61);

  // The one-pass form starts at slot 1 and stops before 56.
  order.clear();
  on_fiber::run([] {
    wr(running_task, u16{1});
    task_pass(56, recorders.data());
  });
  EXPECT_EQ(order, (std::vector<u32>{7, 55}));
}

TEST_F(Scheduler, TheMainLoopRunsItsSlotsEveryFrame) {
  start_main_loop(false);
  EXPECT_EQ(status(0), 0x8000);
  EXPECT_EQ(status(60), 0x803C);
  // Game mode 0 holds the first pass: its own wait ended the first frame, the
  // palettes' clear waits four more, and the fifth ends at the pass's wait.
  for (u32 k = 1; k <= palette_clear_waits + 1; k++) {
    EXPECT_EQ(rd(game_mode), mode_begin_attract) << k;
    m68k_run_frame();
    EXPECT_EQ(rd(frame_count), 0) << k;
  }
  EXPECT_EQ(rd(game_mode), mode_ranking);
  // The ranking's set-up holds the second pass over its palettes' clear.
  for (u32 k = 1; k <= palette_clear_waits + 1; k++) {
    m68k_run_frame();
    EXPECT_EQ(rd(frame_count), 1) << k;
  }
  // Then one pass a frame.
  for (u32 k = 2; k < 7; k++) {
    m68k_run_frame();
    EXPECT_EQ(rd(frame_count), k);
  }
  EXPECT_EQ(rd(running_task), 0);
}

// The credits routine runs before the debug features: a game start's frame wait
// inside it ends the frame before the memory viewer has set itself up.
TEST_F(Scheduler, TheCreditsRunBeforeTheDebugFeaturesInAFrame) {
  start_main_loop();
  wr(game_mode_flags_2, u8{0x80});
  wr(credits, u16{1});
  wr(credits_seen, u16{0});
  wr(ram_editor_on, u8{1});
  m68k_run_frame();  // ends inside the game start's wait
  EXPECT_EQ(rd(memory_viewer_state) & 0x8000, 0);
  m68k_run_frame();
  EXPECT_NE(rd(memory_viewer_state) & 0x8000, 0);
}

TEST_F(Scheduler, TheShipsAreHitTestedOnAlternateFrames) {
  start_main_loop();
  for (int k = 0; k < 6; k++) {
    m68k_run_frame();
    // The test of a frame runs before its count goes up.
    const bool tested_odd = ((rd(frame_count) - 1) & 1) != 0;
    ASSERT_EQ(rd(hit_test_ship_bits), tested_odd ? 0x0800 : 0x1000);
  }
}

TEST_F(Scheduler, PlayersOutFollowsThePlayerFlags) {
  start_main_loop();
  wr(player_flags, u16{0x00F5});
  m68k_run_frame();
  EXPECT_EQ(rd(players_out), 0x0030);
}

// The frame-end requests of the wait, by the first flag byte.
struct Request {
  u8 flags;
  bool resets;
};

class FrameEndRequest : public Scheduler, public testing::WithParamInterface<Request> {};

TEST_P(FrameEndRequest, ResetsOnlyWithoutBit5) {
  start_main_loop();
  for (int k = 0; k < 3; k++) m68k_run_frame();
  wr(game_mode_flags, GetParam().flags);
  m68k_run_frame();
  m68k_run_frame();
  if (GetParam().resets) {
    // The reset cleared work RAM and is on its way through the boot.
    EXPECT_EQ(status(60), 0);
    EXPECT_EQ(rd(frame_count), 0);
  } else {
    EXPECT_EQ(status(60), 0x803C);
    EXPECT_EQ(rd(frame_count), 2 + 5);
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, FrameEndRequest,
                         testing::Values(Request{0x20 | 0x40 | 0x18, false}, Request{0x20 | 0x08, false},
                                         Request{0x40, true}, Request{0x08, true}, Request{0x10, true},
                                         Request{0x00, false}));

// The control port as the reset requests leave it: the bit-6 request writes
// the copy with the coin counters off twice, a coin jam once.
struct PortWrites {
  u8 flags;
  u32 writes;
};

class FrameEndPortWrites : public Scheduler, public testing::WithParamInterface<PortWrites> {};

TEST_P(FrameEndPortWrites, TheControlPortIsWrittenAsManyTimesAsTheRequestAsks) {
  start_main_loop();
  wr(control_port_copy, u16{0xF0C0});
  wr(game_mode_flags, GetParam().flags);
  RegisterLog log;
  m68k_run_frame();
  // The copy with the counters off, before the reset's own writes (the EEPROM
  // lines from a cleared copy).
  u32 n = 0;
  for (u16 v : log.values_at(control_port)) {
    if (v != 0x30C0) break;
    n++;
  }
  EXPECT_EQ(n, GetParam().writes);
}

INSTANTIATE_TEST_SUITE_P(Requests, FrameEndPortWrites,
                         testing::Values(PortWrites{0x40, 2}, PortWrites{0x08, 1}, PortWrites{0x10, 1}));

// From the request's last port write to the reset handler's first register
// write: the sequence's 201 masked passes, then the handler's own delay, and
// no vblank interrupt in between.
TEST_F(Scheduler, TheResetSequenceDelaysWithInterruptsMasked) {
  start_main_loop();
  m68k_run_frame();
  wr(game_mode_flags, u8{0x40});
  RegisterLog log;
  m68k_run_frame();
  const std::vector<RegisterWrite>& w = log.all();
  u32 first_reset_write = 0;
  while (first_reset_write < w.size() && w[first_reset_write].address != 0x900020) first_reset_write++;
  ASSERT_LT(first_reset_write, w.size());
  ASSERT_GE(first_reset_write, 1u);
  const RegisterWrite& request = w[first_reset_write - 1];
  EXPECT_EQ(request.address, control_port);  // nothing (no vblank) wrote in between
  // The port write's move.w to abs 20, clr.w abs 20, bset abs 24, 201 x (move to sr 12 + dbra 10)
  // - 10 + 14, bset abs 24.
  constexpr u64 sequence = 20 + 20 + 24 + 201 * (12 + 10) - 10 + 14 + 24;
  // move to sr 12 + 400 x (100 x dbra 10 - 10 + 14 + moveq 4 + dbra 10) - 10 + 14.
  constexpr u64 handler_delay = 12 + 400 * (100 * 10 - 10 + 14 + 4 + 10) - 10 + 14;
  EXPECT_EQ(w[first_reset_write].time - request.time, sequence + handler_delay);
}

// Resets from inside the game are jumps: they leave no dead frames on the fiber.
TEST_F(Scheduler, RepeatedResetsLeaveTheStackAndTheStateSizeAsTheFirstDid) {
  rom.install_game();
  game_rom::start_us_program();
  auto reach_main_loop = [] {
    game_rom::run_until([] { return status(60) == 0x803C && rd(frame_count) > 2; }, 3000);
  };
  std::vector<u64> sizes;
  std::vector<void*> stacks;
  for (int k = 0; k < 6; k++) {
    reach_main_loop();
    ASSERT_GT(rd(frame_count), 2);
    SavedBoardState* s = m68k_save_state();
    ASSERT_NE(s, nullptr);
    sizes.push_back(m68k_state_size(s));
    m68k_free_state(s);
    stacks.push_back(platform_fiber_saved_sp(m68k_state.program_fiber));
    // Alternately a frame-end reset request and the test menu's exit.
    if (k % 2 == 0) {
      wr(game_mode_flags, u8{0x40});
    } else {
      // The service input held for 120 frames opens the menu; it leaves once it
      // has seen the input released and then held for 60 frames.
      board_memory.ports[0] = static_cast<u16>(~0x0200);
      game_rom::run_until([] { return rd(high_byte(coin_handling_off)) == 0xFF; }, 200);
      board_memory.ports[0] = 0xFFFF;
      for (int f = 0; f < 3; f++) m68k_run_frame();
      board_memory.ports[0] = static_cast<u16>(~0x0200);
    }
    const u32 frames = game_rom::run_until([] { return rd(frame_count) == 0 && status(60) == 0; }, 3000);
    ASSERT_LT(frames, 3000u);
    board_memory.ports[0] = 0xFFFF;
  }
  for (u32 k = 1; k < sizes.size(); k++) {
    EXPECT_EQ(sizes[k], sizes[0]) << k;
    EXPECT_EQ(stacks[k], stacks[0]) << k;
  }
}

// wait_frames waits count + 1 vblanks.
constexpr RamWord probe{0x100300};

void wait_frames_body() {
  wr(probe, u16{1});
  wait_frames<version_us>(0);
  wr(probe, u16{2});
  wait_frames<version_us>(2);
  wr(probe, u16{3});
  for (;;) wait_for_vblank<version_us>();
}

TEST_F(Scheduler, WaitFramesOfZeroReturnsAfterOneVblank) {
  game_rom::start_body(&wait_frames_body);
  const u16 expected[] = {1, 2, 2, 2, 3, 3};
  for (u16 e : expected) {
    m68k_run_frame();
    ASSERT_EQ(rd(probe), e);
  }
}

// The wait's idle passes taken at once against the passes run one by one, with
// the frame end, and so the vblank it raises, falling at each cycle of a pass:
// the work before each wait is `lead` cycles longer.
u32 lead;
u64 wait_entry;  // the clock where the last wait began

void lead_then_wait_body() {
  for (;;) {
    m68k_add_cycles(lead, 0);
    wait_entry = m68k_clock();
    wait_for_vblank<version_us>();
  }
}

TEST_F(Scheduler, IdlePassesTakenAtOnceMeetTheVblankAtEachCycleOfAPassAsPassesRunOneByOne) {
  constexpr u32 pass = (cost::addq_w_a + cost::tst_w_a + cost::bcc_taken).cycles;
  std::set<u64> phases;  // where in a pass the frame ended
  for (lead = 0; lead < pass; lead++) {
    std::vector<u64> hashes[2];
    for (const bool shortcut : {true, false}) {
      m68k_idle_passes_shortcut = shortcut;
      game_rom::start_body(&lead_then_wait_body);
      m68k_set_slowdown(1);
      for (u32 f = 0; f < 3; f++) {
        m68k_run_frame();
        phases.insert((board_memory.frame_start_time - wait_entry) % pass);
        hashes[shortcut ? 0 : 1].push_back(test_program::state_hash());
      }
    }
    ASSERT_EQ(hashes[0], hashes[1]) << "lead " << lead;
  }
  m68k_idle_passes_shortcut = true;
  m68k_set_slowdown(0);
  EXPECT_EQ(phases.size(), pass);
}

// close_sprite_list from a pointer, in the bank at 0x504000 or another base.
struct Closing {
  u32 pointer_offset;
  u32 first_hidden;
  u32 last_hidden;
  u32 bank = 0x504000;
};

class CloseSpriteList : public Scheduler, public testing::WithParamInterface<Closing> {};

TEST_P(CloseSpriteList, HidesTheRemainingEntriesButTheBanksLast) {
  on_fiber::start();
  u32 next = 0;
  on_fiber::run([&] {
    wr(sprite_bank_start, GetParam().bank);
    wr(sprite_write_pointer, GetParam().bank + GetParam().pointer_offset);
    next = close_sprite_list();
  });
  for (u32 off = 0x3F00; off <= 0x4000; off += 16) {
    const u32 e = GetParam().bank + off;
    const bool hidden = off >= GetParam().first_hidden && off <= GetParam().last_hidden;
    ASSERT_EQ(game_rom::sprite_word(e + 4), hidden ? 0x02A0 : 0) << std::hex << off;
    ASSERT_EQ(game_rom::sprite_word(e + 6), hidden ? 0x02A0 : 0);
    ASSERT_EQ(game_rom::sprite_word(e + 8), hidden ? 0x0101 : 0);
    ASSERT_EQ(game_rom::sprite_word(e), 0);
  }
  EXPECT_EQ(rd(sprite_write_pointer), GetParam().bank + GetParam().pointer_offset);
  EXPECT_EQ(next, GetParam().bank + GetParam().last_hidden + 16);
}

// A pointer at the limit hides that one entry; with a base off a page's start
// the entries after it share its page, and stay as they are.
INSTANTIATE_TEST_SUITE_P(Pointers, CloseSpriteList,
                         testing::Values(Closing{0x3FC0, 0x3FC0, 0x3FE0}, Closing{0x3FF0, 0x3FF0, 0x3FF0},
                                         Closing{0x3FE0, 0x3FE0, 0x3FE0}, Closing{0x3FF0, 0x3FF0, 0x3FF0, 0x500800}));

// Hiding the whole bank costs one 60-cycle pass (three move.w Dn,d16(An) of 12,
// lea of 8, cmpa.l of 6, bcs taken of 10) an entry, over every page of sprite RAM.
TEST_F(Scheduler, ClosingTheWholeBankCostsAPassAnEntry) {
  on_fiber::start();
  u64 cycles[2] = {};
  const u32 offsets[2] = {0x3FE0, 0};
  for (int k = 0; k < 2; k++) {
    on_fiber::run([&] {
      wr(sprite_bank_start, u32{0x500000});
      wr(sprite_write_pointer, u32{0x500000 + offsets[k]});
      const u64 before = m68k_cycles;
      close_sprite_list();
      cycles[k] = m68k_cycles - before;
    });
  }
  EXPECT_EQ(cycles[1] - cycles[0], 1022u * 60);  // entries 0 to 1,022 against the last alone
  for (u32 e = 0x500000; e < 0x503FF0; e += 16) {
    ASSERT_EQ(game_rom::sprite_word(e + 4), 0x02A0) << std::hex << e;
    ASSERT_EQ(game_rom::sprite_word(e + 6), 0x02A0);
    ASSERT_EQ(game_rom::sprite_word(e + 8), 0x0101);
  }
  EXPECT_EQ(game_rom::sprite_word(0x503FF0 + 4), 0);
}

}  // namespace startup_scheduler_test
