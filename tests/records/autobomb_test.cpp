// The automatic bomb on a scripted program body with real save states: each
// player's ship is lost at a chosen trial frame unless the script sees a bomb
// that saves it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/board.h"
#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "board/sound.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/weapons/weapons.h"
#include "records/records.h"
#include "support/action_program.h"
#include "support/game_rom.h"

namespace {

constexpr u16 port_shot = 0x10, port_bomb = 0x20;
constexpr u16 none = 0xFFFF, shot_held = static_cast<u16>(~port_shot), bombing = static_cast<u16>(~port_bomb);

// The script's own cells, in work RAM so that a save state holds them.
constexpr RamWord frames_run{0x10F800};
constexpr RamWord loss_frame[2] = {RamWord{0x10F802}, RamWord{0x10F804}};  // 0: never
constexpr RamWord saved[2] = {RamWord{0x10F806}, RamWord{0x10F808}};
constexpr RamWord last_port[2] = {RamWord{0x10F80A}, RamWord{0x10F80C}};
constexpr u32 ships[2] = {p1_ship, p2_ship};

// The scenario's rules (fixed for a test) and what the host saw.
struct Rules {
  bool bomb_needs_shot_released = false;  // a bomb saves only after a frame without shot
  u16 bomb_flags_after = 0;               // what a saving bomb leaves in bomb_flags
} rules;
u32 trial_frames, hooked_trial_frames;
bool trials_silent;

void script(u32) {
  const u16 t = static_cast<u16>(rd(frames_run) + 1);
  wr(frames_run, t);
  if (autobomb_looking_ahead()) {
    trial_frames++;
    trials_silent = trials_silent && sound_output_dropped != 0;
  }
  for (int p = 0; p < 2; p++) {
    const u16 port = board_memory.ports[p];
    const bool released_before = (rd(last_port[p]) & port_shot) != 0;
    if ((port & port_bomb) == 0 && (!rules.bomb_needs_shot_released || released_before)) {
      wr(saved[p], u16{1});
      wr(bomb_flags, rules.bomb_flags_after);
    }
    if (t == rd(loss_frame[p]) && rd(saved[p]) == 0) wr(ship_flags, ships[p], u16{0});
    wr(last_port[p], port);
  }
}

void count_hook() {
  if (autobomb_looking_ahead()) hooked_trial_frames++;
}

class Autobomb : public testing::Test {
 protected:
  void SetUp() override {
    rules = Rules{};
    action_program::start_script(rom, script);
    m68k_set_frame_hook(&count_hook);
    autobomb_clear_pending();
  }
  void TearDown() override {
    m68k_run_frame();  // the snapshot put back is freed as it is taken up
    m68k_set_frame_hook(nullptr);
  }
  // A game in play: each player's ship with bombs, lost at that trial frame.
  void scene(i32 loss_1, u16 port_1, i32 loss_2 = 0, u16 port_2 = none, u16 bombs_1 = 3, u16 bombs_2 = 0) {
    wr(game_mode, u16{7});
    wr(frames_run, u16{0});
    const i32 loss[2] = {loss_1, loss_2};
    const u16 bombs[2] = {bombs_1, bombs_2};
    const u16 ports[2] = {port_1, port_2};
    for (int p = 0; p < 2; p++) {
      wr(ship_flags, ships[p], ship_in_play);
      wr(ship_bombs, ships[p], bombs[p]);
      wr(loss_frame[p], static_cast<u16>(loss[p]));
      wr(saved[p], u16{0});
      wr(last_port[p], ports[p]);
      board_memory.ports[p] = ports[p];
    }
    wr(bomb_flags, u16{0});
    trial_frames = hooked_trial_frames = 0;
    trials_silent = true;
  }
  // One call; the board but the port words must come out as it went in.
  bool call(bool both = true) {
    static BoardMemory before;
    std::memcpy(&before, &board_memory, sizeof before);
    const bool pressed = autobomb_frame(both);
    std::memcpy(before.ports, board_memory.ports, sizeof before.ports);
    EXPECT_EQ(std::memcmp(&before, &board_memory, sizeof before), 0);
    EXPECT_FALSE(autobomb_looking_ahead());
    return pressed;
  }
  GameRom rom;
};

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
    m68k_run_frame();
    autobomb_clear_pending();
  }
}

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
  scene(0, shot_held);
  EXPECT_FALSE(call());
  EXPECT_EQ(board_memory.ports[0], shot_held);
}

TEST_F(Autobomb, PlayerTwoIsCoveredUnlessTheComputerFliesIt) {
  scene(0, none, 2, none, 0, 3);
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
  ASSERT_TRUE(m68k_load_state(s));
  board_memory.ports[0] = none;
  EXPECT_FALSE(autobomb_frame(true));
  EXPECT_EQ(board_memory.ports[0], none);
  m68k_free_state(s);
  m68k_run_frame();
  scene(2, none);
  m68k_request_reset();
  EXPECT_FALSE(autobomb_frame(true));
  EXPECT_EQ(board_memory.ports[0], none);
  EXPECT_EQ(trial_frames, 0u);
}

}  // namespace
