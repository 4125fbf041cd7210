// Save states: the program's call chain and board memory continue exactly.
#include <gtest/gtest.h>

#include "board/m68k.h"
#include "support/test_program.h"

namespace save_state_test {

constexpr u32 counter_address = 0x100200;

// Recursion whose frames live across frame ends: the state must carry the stack.
void descend(u32 depth, u32 salt) {
  volatile u32 local = depth * 7 + salt;
  if (depth < 40) {
    descend(depth + 1, salt + local);
  } else {
    for (int k = 0; k < 3; k++) {
      u16 c = ram_read16(counter_address);
      ram_write16(counter_address, static_cast<u16>(c * 31 + local + k));
      bus_write16(0x500000 + (c & 0xFF) * 2, c, lane_word);
      for (int s = 0; s < 100; s++) m68k_add_cycles(10, 6);
      u32 before = test_program::vblank_count;
      while (test_program::vblank_count == before) test_program::wait_vblank();
    }
  }
  ram_write16(counter_address + 2, static_cast<u16>(ram_read16(counter_address + 2) + local));
}

void program() {
  m68k_write_sr(0x2000);
  for (u32 salt = 0;; salt++) descend(0, salt);
}

void run(int n) {
  for (int k = 0; k < n; k++) m68k_run_frame();
}

// The frames since the reset belong to the state's own run: a state taken before
// the last reset counts from its own reset again.
TEST(SaveState, TheFramesSinceTheResetComeBackWithTheState) {
  test_program::start(&program);
  run(5);
  SavedBoardState* s = m68k_save_state();
  ASSERT_NE(s, nullptr);
  run(10);
  m68k_request_reset();
  run(3);
  ASSERT_EQ(m68k_frames_since_reset(), 3u);
  ASSERT_TRUE(m68k_load_state(s));
  EXPECT_EQ(m68k_frames_since_reset(), 5u);
  run(1);
  EXPECT_EQ(m68k_frames_since_reset(), 6u);
  EXPECT_EQ(m68k_board_frame_count(), 6u);  // the board frame counter is the state's too
  m68k_free_state(s);
}

TEST(SaveState, LoadContinuesAsTheSavedRun) {
  test_program::start(&program);
  run(7);
  SavedBoardState* s = m68k_save_state();
  ASSERT_NE(s, nullptr);
  EXPECT_LT(m68k_state_size(s), sizeof(BoardMemory) + 64 * 1024);
  run(10);
  u64 h1 = board_hash_state();
  u64 c1 = m68k_clock();
  run(5);  // move on, then go back
  ASSERT_TRUE(m68k_load_state(s));
  EXPECT_TRUE(m68k_reset_or_state_pending());
  run(10);
  EXPECT_FALSE(m68k_reset_or_state_pending());
  EXPECT_EQ(board_hash_state(), h1);
  EXPECT_EQ(m68k_clock(), c1);
  // The same state can be put back again.
  ASSERT_TRUE(m68k_load_state(s));
  run(10);
  EXPECT_EQ(board_hash_state(), h1);
  m68k_free_state(s);
}

TEST(SaveState, SavingRightAfterALoadGivesTheLoadedState) {
  test_program::start(&program);
  run(3);
  SavedBoardState* a = m68k_save_state();
  run(4);
  u64 h = board_hash_state();
  ASSERT_TRUE(m68k_load_state(a));
  SavedBoardState* b = m68k_save_state();  // before any board frame
  ASSERT_NE(b, nullptr);
  m68k_free_state(a);  // pending: freed only once put back
  run(4);
  EXPECT_EQ(board_hash_state(), h);
  ASSERT_TRUE(m68k_load_state(b));
  run(4);
  EXPECT_EQ(board_hash_state(), h);
  m68k_free_state(b);
}

TEST(SaveState, NothingBeforeTheFirstFrameEnd) {
  test_program::start(&program);
  EXPECT_EQ(m68k_save_state(), nullptr);
  EXPECT_FALSE(m68k_load_state(nullptr));
}

TEST(SaveState, StateOfReplacedGameDataIsRefused) {
  test_program::start(&program);
  run(2);
  SavedBoardState* s = m68k_save_state();
  ASSERT_NE(s, nullptr);
  m68k_note_data_replaced();  // a reload of the game data
  EXPECT_FALSE(m68k_load_state(s));
  EXPECT_FALSE(m68k_reset_or_state_pending());
  m68k_free_state(s);
  // A fresh start is another set of game data too.
  run(1);
  s = m68k_save_state();
  test_program::start(&program);
  EXPECT_FALSE(m68k_load_state(s));
  m68k_free_state(s);
}

TEST(SaveState, ResetAfterALoadStartsAfresh) {
  test_program::start(&program);
  run(5);
  SavedBoardState* s = m68k_save_state();
  ASSERT_TRUE(m68k_load_state(s));
  m68k_request_reset();
  run(1);
  EXPECT_EQ(m68k_frames_since_reset(), 1u);
  m68k_free_state(s);
}

}  // namespace save_state_test
