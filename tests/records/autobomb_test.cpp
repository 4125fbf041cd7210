// The automatic bomb on a scripted program body with real save states: each
// player's ship is lost at a chosen trial frame unless the script sees a bomb
// that saves it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/board.h"
#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "records/records.h"
#include "support/bomb_scene.h"
#include "support/game_rom.h"

namespace autobomb_test {

using namespace bomb_scene;

// Counts frame hook calls made while a look-ahead is running; the table below expects 0, so trial
// frames must stay invisible to the hook.
u32 hooked_trial_frames;

void count_hook() {
  if (autobomb_looking_ahead()) hooked_trial_frames++;
}

class Autobomb : public testing::Test {
 protected:
  // Rules and the pending press are globals that outlive a test, so both are put back to their
  // defaults here.
  void SetUp() override {
    rules = Rules{};
    bomb_scene::start(rom);
    m68k_set_frame_hook(&count_hook);
    autobomb_clear_pending();
  }
  void TearDown() override {
    m68k_run_frame();  // the snapshot put back is freed as it is taken up
    m68k_set_frame_hook(nullptr);
  }
  // By default player 2 is not lost, holds nothing and has no bombs, which leaves player 1 as the
  // sole candidate.
  void scene(i32 loss_1, u16 port_1, i32 loss_2 = 0, u16 port_2 = none, u16 bombs_1 = 3, u16 bombs_2 = 0) {
    set_up(loss_1, port_1, loss_2, port_2, bombs_1, bombs_2);
    hooked_trial_frames = 0;
  }
  // One call; the board but the port words must come out as it went in.
  bool call(bool both = true) {
    static BoardMemory before;
    std::memcpy(&before, &board_memory, sizeof before);
    const bool pressed = autobomb_frame(both);
    // Taking over the new port words first exempts them from the comparison, so a difference in
    // any other board byte fails the test.
    std::memcpy(before.ports, board_memory.ports, sizeof before.ports);
    EXPECT_EQ(std::memcmp(&before, &board_memory, sizeof before), 0);
    EXPECT_FALSE(autobomb_looking_ahead());
    return pressed;
  }
  GameRom rom;
};

// Port words are active low, so a press is added with an AND: shot_held & bombing holds both. The
// frame totals show how far the search went. Trial A costs 4 frames, a bomb tried at once brings
// the total to 10, and trying a release first brings it to 17. With a loss at frame 2 there is no
// time for a release, so that case stops at 10.
TEST_F(Autobomb, TrialsAndTheirPresses) {
  struct Case {
    const char* what;
    i32 loss;
    u16 port;
    bool needs_release;
    u16 flags_after;
    u16 bombs;
    bool pressed;
    u16 port_after;
    u32 trial_frames;
  } cases[] = {
      {"not lost: trial A alone", 0, none, false, 0, 3, false, none, 4},
      {"lost at frame 1: nothing can be done", 1, none, false, 0, 3, false, none, 4},
      {"lost at frame 2: bomb now", 2, none, false, 0, 3, true, bombing, 10},
      {"lost at frame 4, shot held: bomb now", 4, shot_held, false, 0, 3, true, shot_held & bombing, 10},
      {"lost at frame 2, only a release saves: too late", 2, shot_held, true, 0, 3, false, shot_held, 10},
      {"lost at frame 3, shot held, B failing and C saving", 3, shot_held, true, 0, 3, false, none, 17},
      {"player 1's bomb still going off: bomb now", 3, shot_held, false, 0x8000, 3, true, shot_held & bombing, 17},
      {"no bombs: no candidate", 2, none, false, 0, 0, false, none, 0},
      {"bomb pressed already: no candidate", 2, bombing, false, 0, 3, false, bombing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rules.bomb_needs_shot_released = c.needs_release;
    rules.bomb_flags_after = c.flags_after;
    scene(c.loss, c.port, 0, none, c.bombs);
    EXPECT_EQ(call(), c.pressed);
    EXPECT_EQ(board_memory.ports[0], c.port_after);
    EXPECT_EQ(board_memory.ports[1], none);
    EXPECT_EQ(trial_frames, c.trial_frames);
    EXPECT_EQ(hooked_trial_frames, 0u);
    EXPECT_TRUE(trials_silent);
    // The frame takes up the snapshot left by the trials, and clearing the pending press keeps the
    // release case from bombing in the next one.
    m68k_run_frame();
    autobomb_clear_pending();
  }
}

// The bomb needs two calls here. The first lets go of the shot and returns false, leaving a press
// pending; the second presses although the player holds the shot again.
TEST_F(Autobomb, AReleasedShotBombsOnTheNextFrame) {
  rules.bomb_needs_shot_released = true;
  scene(3, shot_held);
  EXPECT_FALSE(call());
  EXPECT_EQ(board_memory.ports[0], none);
  m68k_run_frame();
  board_memory.ports[0] = shot_held;
  EXPECT_TRUE(call());
  EXPECT_EQ(board_memory.ports[0], shot_held & bombing);
  EXPECT_EQ(trial_frames, 17u);  // the pending press needs no trial

  // Out of play the pending press is dropped.
  m68k_run_frame();
  scene(3, shot_held);
  EXPECT_FALSE(call());
  m68k_run_frame();
  wr(game_mode, u16{0});
  board_memory.ports[0] = shot_held;
  EXPECT_FALSE(call());
  wr(game_mode, u16{7});
  // Back in play with no loss ahead, a press here could come only from the pending one, so an
  // unchanged port shows that the call in mode 0 dropped it.
  scene(0, shot_held);
  EXPECT_FALSE(call());
  EXPECT_EQ(board_memory.ports[0], shot_held);
}

TEST_F(Autobomb, PlayerTwoIsCoveredUnlessTheComputerFliesIt) {
  scene(0, none, 2, none, 0, 3);
  // With false, player 2 is no candidate, and player 1 has no bombs, so not even trial A runs.
  EXPECT_FALSE(call(false));
  EXPECT_EQ(board_memory.ports[1], none);
  EXPECT_EQ(trial_frames, 0u);
  EXPECT_TRUE(call(true));
  EXPECT_EQ(board_memory.ports[1], bombing);
  EXPECT_EQ(board_memory.ports[0], none);
}

TEST_F(Autobomb, NothingWhileAStateOrAResetIsWaiting) {
  SavedBoardState* s = m68k_save_state();
  ASSERT_NE(s, nullptr);
  scene(2, none);
  // The load is only requested here and is taken up by the next m68k_run_frame, so the call below
  // falls in between.
  ASSERT_TRUE(m68k_load_state(s));
  board_memory.ports[0] = none;
  EXPECT_FALSE(autobomb_frame(true));
  EXPECT_EQ(board_memory.ports[0], none);
  m68k_free_state(s);
  m68k_run_frame();
  scene(2, none);
  // The reset also stays pending during the call; the frame run in TearDown comes after it.
  m68k_request_reset();
  EXPECT_FALSE(autobomb_frame(true));
  EXPECT_EQ(board_memory.ports[0], none);
  EXPECT_EQ(trial_frames, 0u);
}

}  // namespace autobomb_test
