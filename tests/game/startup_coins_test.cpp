// Coins to credits by the coin settings, the coin counters, the coin jam, and
// the hand-overs of the frame-end credits routine.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/fence.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace startup_coins_test {

using action_program::frames;
using action_program::run;

constexpr u16 coin1 = 0x0100;  // in0 bit 8, active low
constexpr u16 coin2 = 0x0100;  // in1 bit 8

class Coins : public testing::Test {
 protected:
  void SetUp() override {
    rom.message(137, 0xC000, 0x0010, "JAM");
    rom.message(43, 0xC000, 0x0020, "1");  // the continue offers of the two players
    rom.message(44, 0xC000, 0x0030, "2");
    action_program::start(rom);
  }
  static void set_up_slots(u8 options) {
    run([=] {
      ram_write8(0x101287, options);
      init_coin_slots<version_us>();
    });
  }
  // A coin held for a frame, then let go: it counts at the vblank that sees it go.
  static void coin(u32 port, u16 bit) {
    board_memory.ports[port] = static_cast<u16>(~bit);
    frames(1);
    board_memory.ports[port] = 0xFFFF;
    frames(1);
  }
  GameRom rom;
};

struct SettingCase {
  u8 options;
  u32 port;
  u32 coins_needed;
  u16 credits_given;
};

class CoinSettings : public Coins, public testing::WithParamInterface<SettingCase> {};

TEST_P(CoinSettings, EachSlotGivesItsCreditsAfterItsCoins) {
  const SettingCase c = GetParam();
  set_up_slots(c.options);
  for (u32 k = 1; k < c.coins_needed; k++) {
    coin(c.port, coin1);
    ASSERT_EQ(rd(credits), 0) << k;
  }
  coin(c.port, coin1);
  EXPECT_EQ(rd(credits), c.credits_given);
  EXPECT_EQ(rd(coins_inserted), c.coins_needed);
}

// The test ROM's tables: slot 1 setting k takes k + 1 coins for k + 2 credits,
// slot 2 setting k takes k + 2 coins for 1 credit.
INSTANTIATE_TEST_SUITE_P(Tables, CoinSettings,
                         testing::Values(SettingCase{0x00, 0, 1, 2}, SettingCase{0x10, 0, 2, 3},
                                         SettingCase{0x20, 0, 3, 4}, SettingCase{0x30, 0, 4, 5},
                                         SettingCase{0x00, 1, 2, 1}, SettingCase{0x40, 1, 3, 1},
                                         SettingCase{0x80, 1, 4, 1}, SettingCase{0xC0, 1, 5, 1}));

TEST_F(Coins, WithTheContinueCostEveryCoinGivesOneCreditAndNoCounterPulse) {
  set_up_slots(0x31);
  coin(0, coin1);
  coin(1, coin2);
  EXPECT_EQ(rd(credits), 2);
  EXPECT_EQ(rd(coin_a_pulses), 0);
  EXPECT_EQ(rd(coins_inserted), 0);
  EXPECT_EQ(rd(control_port_bits) & 3, 3);
  EXPECT_EQ(rd(control_port_copy) & 0x3000, 0);
}

TEST_F(Coins, CreditsStopAtNineAndTheCounterEnablesAreCleared) {
  set_up_slots(0x00);  // a coin on slot 1 gives 2 credits
  run([] { wr(credits, u16{8}); });
  coin(0, coin1);
  EXPECT_EQ(rd(credits), 9);
  EXPECT_EQ(rd(control_port_copy) & 0xC000, 0);
}

// Nine credits reached exactly clear the enables too; eight keep them.
TEST_F(Coins, ReachingNineCreditsClearsTheCounterEnables) {
  set_up_slots(0x00);
  for (u16 before : {u16{7}, u16{6}}) {
    run([=] {
      wr(credits, before);
      wr(control_port_copy, static_cast<u16>(rd(control_port_copy) | 0xC000));
    });
    coin(0, coin1);
    EXPECT_EQ(rd(credits), before + 2);
    EXPECT_EQ(rd(control_port_copy) & 0xC000, before + 2 == 9 ? 0 : 0xC000) << before;
  }
}

TEST_F(Coins, TwoCoinsGiveTwoCounterPulsesSeventyOneFramesApart) {
  set_up_slots(0x00);
  std::vector<u32> pulses;
  u32 frame = 0;
  auto watch = [&] {
    if ((rd(control_port_copy) & 0x1000) != 0) pulses.push_back(frame);
    frame++;
  };
  board_memory.ports[0] = static_cast<u16>(~coin1);
  frames(1);
  watch();
  board_memory.ports[0] = 0xFFFF;
  frames(1);
  watch();
  board_memory.ports[0] = static_cast<u16>(~coin1);
  frames(1);
  watch();
  board_memory.ports[0] = 0xFFFF;
  for (u32 k = 0; k < 150; k++) {
    frames(1);
    watch();
  }
  ASSERT_EQ(pulses.size(), 2u);
  EXPECT_EQ(pulses[1] - pulses[0], 71u);
  EXPECT_EQ(rd(credits), 4);
}

TEST_F(Coins, TheServiceCreditAddsOneCredit) {
  set_up_slots(0x00);
  board_memory.ports[1] = static_cast<u16>(~0x0200);
  frames(2);
  board_memory.ports[1] = 0xFFFF;
  frames(1);
  EXPECT_EQ(rd(credits), 1);
}

// Every coin counted and the service credit request the coin sound, under
// either coin rule; a frame without an edge requests nothing.
TEST_F(Coins, EachCountedCoinRequestsTheCoinSound) {
  struct EdgeCase {
    u8 options;
    u8 edges;
  };
  const EdgeCase cases[] = {{0x00, p1_coin_input}, {0x00, p2_coin_input}, {0x01, p1_coin_input},
                            {0x01, p2_coin_input}, {0x00, p2_service_input}, {0x00, 0}};
  for (const EdgeCase& c : cases) {
    set_up_slots(c.options);
    run([&] {
      sound_requests::clear();
      wr(switch_edges, c.edges);
      count_coins<version_us>();
    });
    EXPECT_EQ(sound_requests::codes(), c.edges != 0 ? std::vector<u16>{0xB310} : std::vector<u16>{})
        << int{c.options} << " " << int{c.edges};
  }
}

TEST_F(Coins, ButtonEdgesAreSetOnlyInTheFirstFrameOfAPress) {
  board_memory.ports[0] = static_cast<u16>(~0x0080);
  frames(1);
  run([] { track_button_presses(); });
  EXPECT_EQ(rd(p1_button_edges), 0x8080);
  run([] { track_button_presses(); });
  EXPECT_EQ(rd(p1_button_edges), 0x8000);
  board_memory.ports[0] = 0xFFFF;
  // Player 2's the same, once each a call.
  board_memory.ports[1] = static_cast<u16>(~0x0010);
  frames(1);
  run([] { track_button_presses(); });
  EXPECT_EQ(rd(p2_button_edges), 0x1010);
  run([] { track_button_presses(); });
  EXPECT_EQ(rd(p2_button_edges), 0x1000);
  board_memory.ports[1] = 0xFFFF;
}

TEST_F(Coins, ACoinHeldForThirtyTwoFramesShowsTheJamAndAsksForAReset) {
  set_up_slots(0x00);
  board_memory.ports[1] = static_cast<u16>(~coin2);
  u32 n = 0;
  while ((rd(game_mode_flags) & 0x18) == 0 && n < 40) {
    frames(1);
    n++;
  }
  EXPECT_EQ(rd(game_mode_flags) & 0x18, 0x10);
  EXPECT_EQ(rd(coin_b_held), 32);
  EXPECT_EQ(game_rom::text_cell(0x404010), 0xC0000000u | ('J' - 0x20));
}

// A coin input of either slot is jammed once it has been held for more than 31 frames.
TEST_F(Coins, TheJamComesAtTheThirtySecondHeldFrameOfEitherSlot) {
  for (u32 port = 0; port < 2; port++) {
    SCOPED_TRACE(port);
    SetUp();
    set_up_slots(0x00);
    board_memory.ports[port] = static_cast<u16>(~coin1);
    u32 frames_to_jam = 0;
    while ((rd(game_mode_flags) & 0x18) == 0 && frames_to_jam < 40) {
      frames(1);
      frames_to_jam++;
    }
    EXPECT_EQ(rd(game_mode_flags) & 0x18, port == 0 ? 0x08 : 0x10);
    EXPECT_EQ(rd(port == 0 ? coin_a_held : coin_b_held), 32);
    board_memory.ports[port] = 0xFFFF;
  }
}

TEST_F(Coins, WhileAJammedCoinStaysHeldBoardFramesStillEnd) {
  set_up_slots(0x00);
  board_memory.ports[1] = static_cast<u16>(~coin2);
  frames(40);
  ASSERT_EQ(rd(game_mode_flags) & 0x18, 0x10);
  const u64 before = m68k_board_frame_count();
  frames(5);
  EXPECT_EQ(m68k_board_frame_count() - before, 5u);
  EXPECT_TRUE(m68k_frame_lagged());  // ended by the clock, not at the wait
}

// The frame-end reset of a jam waits for the jammed coin to be let go.
TEST_F(Coins, TheJamResetsTheBoardOnlyOnceTheCoinIsReleased) {
  for (u32 port = 0; port < 2; port++) {
    SetUp();
    set_up_slots(0x00);
    board_memory.ports[port] = static_cast<u16>(~coin1);
    frames(40);
    ram_write16(0x10E100, 0x1234);  // cleared by a reset
    frames(10);
    EXPECT_EQ(ram_read16(0x10E100), 0x1234) << port;
    board_memory.ports[port] = 0xFFFF;
    frames(10);
    EXPECT_EQ(ram_read16(0x10E100), 0) << port;
  }
}

class CreditsAndStart : public Coins {
 protected:
  // Both players' chain records: their five words set, or whether all are 0.
  // The record's other fields (+0 to +7, +12 to +15, +20 to +23, +26) hold a
  // fence pattern that the clear must leave.
  static void set_chains() {
    for (u32 chain : {p1_chain, p2_chain}) {
      wr(chain_timer, chain, u16{1});
      wr(display_timer, chain, u16{2});
      wr(chain_points, chain, u32{3});
      wr(count_display_timer, chain, u16{4});
      wr(count_animation, chain, u16{5});
      fence::Fence::over(chain, 8).also(chain + 12, 4).also(chain + 20, 4).also(chain + 26, 2);
    }
  }
  static bool chains_cleared() {
    for (u32 chain : {p1_chain, p2_chain}) {
      if (rd(chain_timer, chain) != 0 || rd(display_timer, chain) != 0 || rd(chain_points, chain) != 0 ||
          rd(count_display_timer, chain) != 0 || rd(count_animation, chain) != 0)
        return false;
      for (const auto& [first, length] : {std::pair<u32, u32>{0, 8}, {12, 4}, {20, 4}, {26, 2}})
        for (u32 a = chain + first; a < chain + first + length; a++)
          if (ram_read8(a) != fence::pattern(a)) return false;
    }
    return true;
  }
  static void attract(u16 mode, u16 credits_now, u16 seen) {
    run([=] {
      wr(RamLong{0x1018EA}, u32{0x00800000} | mode);
      wr(credits, credits_now);
      wr(credits_seen, seen);
      start_task(60, 0, 0, 0);
      ram_write16(0x101698, 0x0008);
      set_chains();
      run_credits_and_start<version_us>();
    });
    frames(1);  // the hand-over waits one frame on a cleared screen
  }
};

TEST_F(CreditsAndStart, ACoinInTheAttractCycleHandsOverToThePressStartScreen) {
  attract(1, 1, 0);
  EXPECT_EQ(ram_read32(0x1018EA), 0x00000004u);
  EXPECT_EQ(rd(credits_seen), 1);
  EXPECT_EQ(rd(fade_state), 0);
  EXPECT_EQ(ram_read16(task_slot_address(60)), 0x8000 | 60);
  EXPECT_TRUE(chains_cleared());
}

// The hand-over ends the play objects only from game modes 5 to 11.
TEST_F(CreditsAndStart, TheHandOverClearsThePlayObjectsInModesFiveToEleven) {
  for (u16 mode : {u16{4}, u16{5}, u16{11}, u16{12}}) {
    run([] { ram_write16(0x103000, 0x1234); });  // in the play objects' RAM
    attract(mode, 1, 0);
    EXPECT_EQ(ram_read16(0x103000), mode >= 5 && mode <= 11 ? 0 : 0x1234) << mode;
  }
}

TEST_F(CreditsAndStart, AHeldStartNeedsEnoughCredits) {
  board_memory.ports[1] = static_cast<u16>(~0x0080);  // player 2's start
  frames(1);
  attract(1, 0, 0);
  EXPECT_EQ(rd(game_mode), 1);
  attract(1, 1, 1);
  EXPECT_EQ(rd(game_mode), 4);
  run([] { ram_write8(0x101287, 0x01); });  // continue cost: two credits a start
  attract(1, 1, 1);
  EXPECT_EQ(rd(game_mode), 1);
  board_memory.ports[1] = 0xFFFF;
}

TEST_F(CreditsAndStart, TheLastShipOfAOnePlayerGameStopsPlayForTheContinue) {
  for (u32 a = 0x404000; a < 0x408000; a += 4) bus_write32(a, 0xC0000011);
  run([] {
    ram_write8(0x101285, 0x80);  // continue off
    wr(RamLong{0x1018EA}, u32{0x00200007});  // player 1's ship lost, game mode 7
    wr(player_flags, u16{0x0020});            // player 2 not in the game
    for (RamWord w : {p1_lost_since_start, p2_lost_since_start, p1_was_out, p2_was_out, p1_loss_drop_count,
                      p2_loss_drop_count})
      wr(w, u16{7});
    start_task(1, 0, 0, 0);
    start_task(60, 0, 0, 0);
    run_credits_and_start<version_us>();
  });
  EXPECT_EQ(rd(game_mode), 8);
  EXPECT_EQ(rd(objects_frozen), 1);
  EXPECT_EQ(ram_read16(task_slot_address(1)) & 0x4000, 0x4000);
  EXPECT_EQ(rd(player_flags) & 0x01B0, 0x01B0);
  EXPECT_EQ(ram_read8(0x1018EB), 0x02);
  EXPECT_EQ(rd(game_over_sound), 0x4019);
  // Player 1's words at the last ship; player 2's left alone.
  EXPECT_EQ(rd(p1_lost_since_start), 0);
  EXPECT_EQ(rd(p1_was_out), 1);
  EXPECT_EQ(rd(p1_loss_drop_count), 0);
  EXPECT_EQ(rd(p2_lost_since_start), 7);
  EXPECT_EQ(rd(p2_was_out), 7);
  EXPECT_EQ(rd(p2_loss_drop_count), 7);
  // Blanked: 9 cells down from 0x400094 and 0x400090, then 30 from 0x400088 and 0x400084.
  const struct {
    u32 first, cells;
  } blanked[4] = {{0x400094, 9}, {0x400090, 9}, {0x400088, 30}, {0x400084, 30}};
  for (const auto& b : blanked) {
    for (u32 k = 0; k < b.cells; k++)
      ASSERT_EQ(game_rom::text_cell(b.first + 0x100 * k), 0u) << std::hex << b.first << " " << k;
    EXPECT_EQ(game_rom::text_cell(b.first + 0x100 * b.cells), 0xC0000011u) << std::hex << b.first;
  }
  for (u32 at : {0x400098u, 0x40008Cu, 0x400080u})
    EXPECT_EQ(game_rom::text_cell(at), 0xC0000011u) << std::hex << at;
}

// A last ship while the other player plays, with the continue on: the player's
// own message and sound, and the player's waiting mode.
// At a player's last ship the score is kept as the best when it is above or
// equal to it: the cmp.l is followed by a move.l abs to abs (20) then, and
// by nothing for a lower score.
TEST_F(CreditsAndStart, ALastShipKeepsAScoreAboveOrEqualToTheBestAsTheBest) {
  const u32 best = 0x00400000;
  const u32 scores[3] = {0x00500000, best, 0x00300000};
  u64 cycles[3] = {};
  for (u32 k = 0; k < 3; k++) {
    action_program::start(rom);
    run([&] {
      ram_write8(0x101285, 0x80);               // continue off
      wr(RamLong{0x1018EA}, u32{0x00200007});  // player 1's ship lost, game mode 7
      wr(player_flags, u16{0x0020});            // player 2 not in the game
      wr(p1_score, scores[k]);
      wr(p1_best_score, best);
      start_task(1, 0, 0, 0);
      start_task(60, 0, 0, 0);
      cycles[k] = on_fiber::clock_across([] { run_credits_and_start<version_us>(); });
    });
    EXPECT_EQ(rd(p1_best_score), std::max(scores[k], best)) << k;
  }
  EXPECT_EQ(cycles[1], cycles[0]);
  EXPECT_EQ(cycles[2], cycles[0] - 20);
}

TEST_F(CreditsAndStart, ALastShipWhileTheOtherPlaysOffersTheContinueWithItsMessageAndSound) {
  struct SideCase {
    u32 flags;
    u16 mode, sound;
    u32 shown, blank;
  };
  for (const SideCase c : {SideCase{0x00200007, 6, 0x4018, 0x404020, 0x404030},
                           SideCase{0x00400007, 7, 0x501A, 0x404030, 0x404020}}) {
    for (u32 a : {0x404020u, 0x404030u}) bus_write32(a, 0);
    run([&] {
      sound_requests::clear();
      wr(RamLong{0x1018EA}, c.flags);
      wr(player_flags, u16{0});
      start_task(60, 0, 0, 0);
      run_credits_and_start<version_us>();
    });
    EXPECT_EQ(rd(game_mode), c.mode) << c.mode;
    EXPECT_EQ(sound_requests::codes(), std::vector<u16>{c.sound}) << c.mode;
    EXPECT_NE(game_rom::text_cell(c.shown), 0u) << c.mode;
    EXPECT_EQ(game_rom::text_cell(c.blank), 0u) << c.mode;
  }
}

// Player 2 is choosing a ship when player 1's last ship goes: both wait, and
// the restarted game-mode task keeps the choosing bytes but no other word.
TEST_F(CreditsAndStart, TheChoosingBytesSurviveTheRestartIntoTheBothWaitingMode) {
  run([] {
    wr(RamLong{0x1018EA}, u32{0x00200007});
    wr(player_flags, u16{0x0880});
    start_task(60, 0, 0, 0);
    ram_write16(task_slot_address(60) + 2, 300);
    ram_write16(task_slot_address(60) + 12, 0x0001);
    run_credits_and_start<version_us>();
  });
  EXPECT_EQ(rd(game_mode), 8);
  EXPECT_EQ(rd(objects_frozen), 1);
  EXPECT_EQ(rd(player_flags), 0x0990);
  EXPECT_EQ(ram_read16(task_slot_address(60)), 0x8000 | 60);
  EXPECT_EQ(ram_read16(task_slot_address(60) + 12), 0x0001);
  EXPECT_EQ(ram_read16(task_slot_address(60) + 2), 0);
}

TEST_F(CreditsAndStart, BothLastShipsInOneFrameEndInTheBothWaitingMode) {
  run([] {
    wr(RamLong{0x1018EA}, u32{0x00600007});
    wr(player_flags, u16{0});
    start_task(60, 0, 0, 0);
    run_credits_and_start<version_us>();
  });
  EXPECT_EQ(rd(game_mode), 8);
  EXPECT_EQ(rd(player_flags) & 0x0330, 0x0330);
  EXPECT_EQ(rd(p1_was_out), 1);
  EXPECT_EQ(rd(p2_was_out), 1);
  EXPECT_EQ(rd(game_over_sound), 0x501B);  // player 2's, handled second
}

// The demo is over (a ship lost in the attract cycle): the demo-end colours,
// then the ranking's game mode 2 in the attract cycle.
TEST_F(CreditsAndStart, TheEndOfTheDemoGoesToGameModeTwo) {
  run([] {
    wr(as<u32>(game_mode_flags), u32{0x00A00005});  // attract, player 1's ship lost, mode 5
    wr(score_display_enabled, u16{1});
    wr(as<u16>(big_hit_flags), u16{3});
    set_chains();
    run_credits_and_start<version_us>();
  });
  frames(4);  // the palettes are cleared a quarter a frame
  EXPECT_EQ(rd(game_mode_flags), 0x00);
  EXPECT_EQ(rd(game_mode_flags_2), 0x80);
  EXPECT_EQ(rd(game_mode), 2);
  EXPECT_EQ(rd(score_display_enabled), 0);
  EXPECT_EQ(rd(as<u16>(big_hit_flags)), 0);
  EXPECT_TRUE(chains_cleared());
}

TEST_F(CreditsAndStart, TheEndOfAGameGoesBackToTheAttractCycle) {
  run([] {
    wr(player_flags, u16{0x0008});
    wr(objects_frozen, u16{1});
    run_credits_and_start<version_us>();
  });
  EXPECT_EQ(ram_read32(0x1018EA), 0x00800000u);
  EXPECT_EQ(rd(player_flags), 0);
  EXPECT_EQ(rd(objects_frozen), 0);
}

}  // namespace startup_coins_test
