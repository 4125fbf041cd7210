// The program's own cheats: their writes in a game, the debug switches and the
// registry's limits.
#include <gtest/gtest.h>

#include <functional>

#include "board/board.h"
#include "board/m68k_prelude.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "records/cheats.h"
#include "records/records.h"

namespace own_cheats_test {

// Follows the order in which the cheats are registered, since the value is used as the list index.
// A cheat added in the middle shifts those after it, and the constants must move with it.
enum : i32 { ai = 0, p1_lives_cheat, p1_bombs, p1_invincible, p1_power, p1_chain_cheat, p2_lives_cheat,
             p2_bombs, p2_invincible, p2_power, p2_chain_cheat, debug_mode, ram_editor };

// Declares the byte at offset 0x21 of a ship, so the power test can read it through rd like the
// other fields.
constexpr Field<u8> shot_power{0x21};

// Building the list from a missing file leaves just the own cheats. The on switches are global, so
// each one is turned off before a test.
class OwnCheats : public testing::Test {
 protected:
  void SetUp() override {
    board_description = &korvalis_board;
    board_reset_memory();
    cheat_register_own();
    cheat_build_list("/no/such/cheats.xml");
    for (i32 i = 0; i < cheat_count(); i++) cheat_set_on(i, false);
  }
  // One board frame's cheats with only this one on.
  void frame_with(i32 cheat) {
    cheat_set_on(cheat, true);
    cheat_apply_frame();
    cheat_set_on(cheat, false);
  }
};

TEST_F(OwnCheats, TheRegistryInOrder) {
  ASSERT_EQ(cheat_count(), 13);
  EXPECT_STREQ(cheat_name(ai), "AI PLAYER 2");
  EXPECT_STREQ(cheat_name(p2_chain_cheat), "P2 ENDLESS CHAIN");
  EXPECT_STREQ(cheat_name(ram_editor), "DEBUG RAM EDITOR");
  EXPECT_STREQ(cheat_description(p1_lives_cheat), "PLAYER 1'S LIVES STAY AT 3.");
  EXPECT_TRUE(cheat_is_own(debug_mode));
  EXPECT_FALSE(cheat_ai_player_2_on());
  cheat_set_on(ai, true);
  EXPECT_TRUE(cheat_ai_player_2_on());
}

// Each case prepares RAM, runs one frame with a single cheat and checks the result. Values are
// raised and not lowered: 2 lives become 3 while 5 stay 5, and 4 bombs stay with 3 slots. A zero
// is left alone where it means absence, such as no lives or a chain that is not running.
TEST_F(OwnCheats, PlayerCheatsWriteOnlyInAGame) {
  struct Case {
    const char* what;
    i32 cheat;
    std::function<void()> set_up;
    std::function<void()> check;
  };
  const auto play = [] { wr(game_mode, u16{7}); };
  // The bomb, shield and power cases need this flag as well as the game mode; without it a ship
  // counts as absent and nothing is written.
  const auto ship_up = [](u32 ship) { wr(ship_flags, ship, ship_in_play); };
  // Mode 7 is a game in itself, but mode 0 counts only when a player has lives: with 2 lives a
  // chain timer goes from 29 to 30, with none it stays at 29.
  const Case cases[] = {
      {"5 lives stay", p1_lives_cheat, [&] { play(); wr(p1_lives, u8{5}); }, [] { EXPECT_EQ(rd(p1_lives), 5); }},
      {"2 lives become 3", p1_lives_cheat, [&] { play(); wr(p1_lives, u8{2}); }, [] { EXPECT_EQ(rd(p1_lives), 3); }},
      {"1 life becomes 3, player 2", p2_lives_cheat, [&] { play(); wr(p2_lives, u8{1}); },
       [] { EXPECT_EQ(rd(p2_lives), 3); }},
      {"no lives stay none", p2_lives_cheat, [&] { play(); }, [] { EXPECT_EQ(rd(p2_lives), 0); }},
      {"the title writes nothing", p1_lives_cheat, [] { wr(game_mode, u16{1}); wr(p1_lives, u8{2}); },
       [] { EXPECT_EQ(rd(p1_lives), 2); }},
      {"bombs refilled to raised slots", p1_bombs,
       [&] { play(); ship_up(p1_ship); wr(p1_bomb_slots, u8{5}); wr(ship_bombs, p1_ship, u16{1}); },
       [] { EXPECT_EQ(rd(ship_bombs, p1_ship), 5); }},
      {"bombs above the slots stay", p1_bombs,
       [&] { play(); ship_up(p1_ship); wr(p1_bomb_slots, u8{3}); wr(ship_bombs, p1_ship, u16{4}); },
       [] { EXPECT_EQ(rd(ship_bombs, p1_ship), 4); }},
      {"no refill between lives", p2_bombs, [&] { play(); wr(p2_bomb_slots, u8{3}); },
       [] { EXPECT_EQ(rd(ship_bombs, p2_ship), 0); }},
      {"invincible in a game", p1_invincible, [&] { play(); ship_up(p1_ship); wr(ship_shield, p1_ship, u8{1}); },
       [] { EXPECT_EQ(rd(ship_shield, p1_ship), 2); }},
      {"invincible out of a game", p1_invincible, [&] { ship_up(p1_ship); },
       [] { EXPECT_EQ(rd(ship_shield, p1_ship), 0); }},
      {"invincible, player 2 not in the game", p2_invincible, [&] { play(); },
       [] { EXPECT_EQ(rd(ship_shield, p2_ship), 0); }},
      {"max power", p2_power,
       [&] { play(); ship_up(p2_ship); wr(ship_half_power, p2_ship, u16{1}); },
       [] {
         EXPECT_EQ(rd(shot_power, p2_ship), 4);
         EXPECT_EQ(rd(ship_half_power, p2_ship), 0);
         EXPECT_EQ(rd(p2_max_power_flag), 1);
         EXPECT_EQ(rd(ship_flags, p2_ship), ship_in_play | ship_full_power);
       }},
      {"a chain runs on", p1_chain_cheat, [&] { play(); wr(chain_timer, p1_chain, u16{12}); },
       [] { EXPECT_EQ(rd(chain_timer, p1_chain), 30); }},
      {"a chain timer at 0 stays 0", p1_chain_cheat, [&] { play(); },
       [] { EXPECT_EQ(rd(chain_timer, p1_chain), 0); }},
      {"a two-player game in mode 0", p2_chain_cheat,
       [] { wr(p2_lives, u8{2}); wr(chain_timer, p2_chain, u16{29}); },
       [] { EXPECT_EQ(rd(chain_timer, p2_chain), 30); }},
      {"mode 0 with nobody in the game", p2_chain_cheat, [] { wr(chain_timer, p2_chain, u16{29}); },
       [] { EXPECT_EQ(rd(chain_timer, p2_chain), 29); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Zeroed RAM is part of the cases: those that set no lives, ship or timer rely on finding 0
    // there.
    board_reset_memory();
    c.set_up();
    frame_with(c.cheat);
    c.check();
  }
}

TEST_F(OwnCheats, DebugSwitches) {
  wr(game_mode, u16{7});
  wr(debug_flags, u8{0x01});
  cheat_set_on(debug_mode, true);
  cheat_apply_debug_switches();
  // The switch adds bit 0x04 and keeps the 0x01 that was already there, giving 0x05.
  EXPECT_EQ(rd(debug_flags), 0x05);
  cheat_set_on(debug_mode, false);
  cheat_apply_debug_switches();
  EXPECT_EQ(rd(debug_flags), 0x05);  // the game clears it by its own rules

  cheat_set_on(ram_editor, true);
  cheat_apply_frame();
  cheat_apply_debug_switches();
  EXPECT_EQ(rd(ram_editor_on), 1);
  cheat_set_on(ram_editor, false);
  cheat_apply_debug_switches();
  // Switching the cheat off closes the editor that the cheat had opened.
  EXPECT_EQ(rd(ram_editor_on), 0);
  // The cheat is already off at this point, so the next call must leave an editor it did not open.
  // Clearing the flag whenever the cheat is off would break this.
  wr(ram_editor_on, u8{1});  // the game's own way of opening it
  cheat_apply_debug_switches();
  EXPECT_EQ(rd(ram_editor_on), 1);
}

// A cheat without a function is refused and takes no place, so the count stays at 13. Then 13 + 25
// would make 38, but the last six are dropped at the limit of 32. Other tests count on
// cheat_register_own starting the registry over.
TEST_F(OwnCheats, TheRegistryHoldsThirtyTwo) {
  cheat_register("NO FUNCTION", "", nullptr);
  EXPECT_EQ(cheat_own_count(), 13);
  // cheat_no_frame_effect is a real function, so these entries are accepted where the nullptr
  // above was not.
  for (i32 i = 0; i < 25; i++) cheat_register("MORE", "", cheat_no_frame_effect);
  EXPECT_EQ(cheat_own_count(), 32);
  EXPECT_STREQ(cheat_own(31)->name, "MORE");
  // Index 31 is the last valid one; past the end the lookup gives nullptr, which callers can test
  // for.
  EXPECT_EQ(cheat_own(32), nullptr);
}

}  // namespace own_cheats_test
