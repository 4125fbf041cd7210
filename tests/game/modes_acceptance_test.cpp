// A waiting player's start: its cost, the prompt or the no-credit sign, the
// credits taken, the player marked as choosing, the ranking entry of a player
// who was out or holds an offer, the continue count, and the shared
// countdown's screen taken down; the coin restart and the best results.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/register_log.h"

namespace modes_acceptance_test {

using draw_fixture::Sprite;
using game_rom::text_cell;

constexpr u32 slot60 = 0x100F02;
constexpr u16 prompt_code = 0x2345;
constexpr u16 sign_code = 0x31F4;

// One side's arguments for accept_continue_or_join together with the RAM it should change, so that
// a single test body serves both players by index.
struct Player {
  u16 start_mask, flags_mask, offer_bit, choosing_bit;
  u8 held;  // debug_flags bit of the held start
  u16 x, y;
  Field<u8> choosing_byte;
  Field<u16> own_count;
  RamWord was_out;
  RamLong score, best;
  u32 ship;
  u32 text_block;
};
// The zeros of flags_mask are the top four bits plus two of the side's own: 0x0EEF leaves out
// 0xF110 and 0x0DDF leaves out 0xF220, so the other side's pair passes through.
const Player players[2] = {
    {0x0100, 0x0EEF, p1_offered, p1_choosing, 0x01, 0x4800, 0x0A00, p1_choosing_ship, p1_offer_count, p1_was_out,
     p1_score, p1_best_score, p1_ship, 0x400088},
    {0x0800, 0x0DDF, p2_offered, p2_choosing, 0x08, 0x4800, 0x3200, p2_choosing_ship, p2_offer_count, p2_was_out,
     p2_score, p2_best_score, p2_ship, 0x401188},
};

// Positions carry six fraction bits, and the expected sprite lies at the call's x and y less a
// fixed offset. For player 2, (0x4800 - 0x200) >> 6 = 280 and (0x3200 - 0xA00) >> 6 = 160.
Sprite prompt_sprite(const Player& p) {
  return Sprite{0x1730, prompt_code, static_cast<u16>((p.x - 0x200) >> 6), static_cast<u16>((p.y - 0xA00) >> 6),
                0x0105};
}
// The sign subtracts 0x200 less from y than the prompt does, so it lies 8 further along: 168 for
// player 2, where the prompt has 160. Its last word differs as well, which keeps the two apart in
// a comparison.
Sprite sign_sprite(const Player& p) {
  return Sprite{0x1730, sign_code, static_cast<u16>((p.x - 0x200) >> 6), static_cast<u16>((p.y - 0x800) >> 6),
                0x0104};
}

class Acceptance : public testing::Test {
 protected:
  void SetUp() override {
    // The two messages get different places, 0x0200 and 0x0300, so that a test can tell whose text
    // was printed by looking at one cell of each.
    rom.message(43, 0xC000, 0x0200, "A");
    rom.message(44, 0xC000, 0x0300, "B");
    draw_fixture::start(rom);
    on_fiber::run([] {
      wr(game_mode, u16{mode_p2_waiting});
      // The refusal sign's code comes from this RAM word, while the prompt's code is an argument
      // of the call.
      wr(waiting_sprite_a, sign_code);
      wr(player_flags, u16{0x00E0});
      // A non-zero fill marks untouched text cells: a cleared cell reads 0 and a printed one
      // something else, so the tests can check both what was erased and where the erasing stopped.
      for (u32 a = 0x404000; a < 0x408000; a += 4) bus_write32(a, 0xC0000011);
    });
  }
  // One frame of the side's call with the player's start held or not.
  static void call(const Player& p, bool held) {
    // Starting a new frame first means that emitted() holds the sprites of this call alone.
    draw_fixture::new_frame();
    on_fiber::run([&] {
      // Written on both paths, so a start held in one call does not carry over into the next.
      wr(debug_flags, held ? p.held : u8{0});
      accept_continue_or_join(prompt_code, p.x, p.y, p.start_mask, p.flags_mask, slot60);
    });
  }
  // Cells of a run are 0x100 apart and the next run lies 4 lower. blank(0x400088, 2, 10) reads
  // 0x400088 to 0x400988, then 0x400084 to 0x400984.
  static bool blank(u32 first, u32 runs, u32 cells) {
    for (u32 r = 0; r < runs; r++)
      for (u32 k = 0; k < cells; k++)
        if (text_cell(first - 4 * r + 0x100 * k) != 0) return false;
    return true;
  }
  GameRom rom;
};

struct CostCase {
  u32 player;
  bool discount;
  u16 mode;
  bool offer;
  u16 credits;
  bool taken;
  u16 credits_after;
};

class AcceptanceCost : public Acceptance, public testing::WithParamInterface<CostCase> {};

// The price is 2 when the option bit is set, one side is waiting and no offer is held; otherwise
// it is 1. Thus 3 credits leave 1 in the dearer case, while a single credit is refused there and
// stays.
TEST_P(AcceptanceCost, AJoinCostsTwoWithTheDiscountOutsideModeEightAndWithoutAnOffer) {
  const CostCase c = GetParam();
  const Player& p = players[c.player];
  on_fiber::run([&] {
    wr(low_byte(game_options), u8{c.discount ? u8{1} : u8{0}});
    wr(game_mode, c.mode);
    // Both players' cases start from the same 0x0070, so the other side's out bit in the later
    // expectation is what the acceptance left in place.
    wr(player_flags, static_cast<u16>(0x0070 | (c.offer ? p.offer_bit : 0)));
    wr(credits, c.credits);
    // No case has 7 credits, so a 7 found afterwards proves that the refusal left the word alone.
    wr(credits_seen, u16{7});
    wr(control_port_copy, u16{0x0F00});
    wr(side_scroll_request, u16{0x0123});
  });
  RegisterLog log;
  call(p, true);
  EXPECT_EQ(draw_fixture::emitted(), std::vector<Sprite>{c.taken ? prompt_sprite(p) : sign_sprite(p)});
  EXPECT_EQ(rd(credits), c.credits_after);
  // An acceptance stores the count as it was before the price came off: with 3 credits and a price
  // of 2 this reads 3 while credits reads 1.
  EXPECT_EQ(rd(credits_seen), c.taken ? c.credits : 7);
  EXPECT_EQ(rd(p.choosing_byte, slot60), c.taken ? 1 : 0);
  // The single write is the port's copy, 0x0F00, with 0xC000 added; a refusal writes nothing to
  // the port.
  EXPECT_EQ(log.values_at(control_port), c.taken ? std::vector<u16>{0xCF00} : std::vector<u16>{});
  EXPECT_EQ(rd(side_scroll_request), c.taken ? 0 : 0x0123);
  EXPECT_EQ(blank(p.text_block, 2, 10), c.taken);
  if (c.taken) {
    // Choosing, the out and offer bits gone, a game played, still one player's.
    const u16 out_left = c.player == 0 ? p2_out : p1_out;
    EXPECT_EQ(rd(player_flags), p.choosing_bit | game_played | one_player_only | out_left);
    EXPECT_EQ(text_cell(p.text_block + 0x100 * 10), 0xC0000011u);  // the block is 10 cells long
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptanceCost,
    testing::Values(CostCase{0, false, mode_p2_waiting, false, 1, true, 0},
                    CostCase{0, false, mode_p2_waiting, false, 0, false, 0},
                    CostCase{0, true, mode_p2_waiting, false, 1, false, 1},
                    CostCase{0, true, mode_p2_waiting, false, 2, true, 0},
                    CostCase{0, true, mode_p2_waiting, true, 1, true, 0},
                    CostCase{0, true, mode_both_waiting, false, 1, true, 0},
                    CostCase{1, true, mode_p1_waiting, false, 3, true, 1},
                    CostCase{1, true, mode_p1_waiting, true, 1, true, 0},
                    CostCase{1, true, mode_p1_waiting, false, 1, false, 1},
                    CostCase{1, true, mode_both_waiting, false, 1, true, 0}));

// The start counts by being held, not by being newly pressed, and a refused frame must leave
// nothing behind that blocks a later one. The frame without start shows that credits alone never
// begin a game.
TEST_F(Acceptance, AHeldStartIsTakenOnTheFirstFrameTheCreditsPay) {
  const Player& p = players[1];
  on_fiber::run([] {
    wr(player_flags, u16{0x00E0});
    wr(credits, u16{0});
  });
  for (u32 n = 0; n < 3; n++) {
    call(p, true);
    EXPECT_EQ(draw_fixture::emitted(), std::vector<Sprite>{sign_sprite(p)}) << n;
  }
  // Enough credits but no start: only the prompt.
  on_fiber::run([] { wr(credits, u16{1}); });
  call(p, false);
  EXPECT_EQ(draw_fixture::emitted(), std::vector<Sprite>{prompt_sprite(p)});
  EXPECT_EQ(rd(p.choosing_byte, slot60), 0);
  call(p, true);
  EXPECT_EQ(rd(p.choosing_byte, slot60), 1);
  EXPECT_EQ(rd(credits), 0);
}

struct RankingCase {
  u32 player;
  bool was_out;
  bool offer;
  bool places;  // the best game earns a place in the ranking
};

class AcceptanceRanking : public Acceptance, public testing::WithParamInterface<RankingCase> {};

// The ranking entry itself is the name entry's; the ranking table shows what it did.
TEST_P(AcceptanceRanking, APlayerWhoWasOutOrHoldsAnOfferEntersTheBestGameWithAnEmptyName) {
  const RankingCase c = GetParam();
  const Player& p = players[c.player];
  // The best game is 0x00123450. In the placing cases it falls between 0x00700000 and 0x00100000,
  // takes index 3, moves the old entry there to index 4 and pushes 0x00050000 out. Otherwise even
  // the lowest score, 0x00500000, beats it.
  const u32 scores[5] = {0x00900000, 0x00800000, 0x00700000, c.places ? 0x00100000u : 0x00600000u,
                         c.places ? 0x00050000u : 0x00500000u};
  on_fiber::run([&] {
    for (u32 k = 0; k < 5; k++) wr(ranking_scores[k], scores[k]);
    // Names take three words an entry, so entry 3 owns words 9 to 11 and entry 4 words 12 to 14.
    // Numbering the words shows where a moved name came from.
    for (u32 k = 0; k < 15; k++) wr(ranking_names[k], static_cast<u16>(0x4100 + k));
    wr(credits, u16{1});
    wr(player_flags, static_cast<u16>(0x0070 | (c.offer ? p.offer_bit : 0)));
    wr(p.was_out, u16{c.was_out ? u16{1} : u16{0}});
    wr(p.best, u32{0x00123450});
    wr(p.score, u32{0x00004562});
    wr(p.own_count, slot60, u16{500});
    wr(loop, u16{1});
    wr(stage, u16{3});
    wr(c.player == 0 ? p1_ship_type : p2_ship_type, u16{2});
    wr(best_chain, c.player == 0 ? p1_chain : p2_chain, u16{77});
  });
  call(p, true);
  // These three hold whether or not the game places: the best score and the side's count go to 0,
  // and the score keeps nothing but its raised lowest digit.
  EXPECT_EQ(rd(p.best), 0u);
  EXPECT_EQ(rd(p.own_count, slot60), 0);
  EXPECT_EQ(rd(p.score), 3u);  // the lowest digit 2, raised by the continue
  if (!c.places) {
    for (u32 k = 0; k < 5; k++) EXPECT_EQ(rd(ranking_scores[k]), scores[k]) << k;
    for (u32 k = 0; k < 15; k++) EXPECT_EQ(rd(ranking_names[k]), 0x4100 + k) << k;
    return;
  }
  // Placed third from the bottom with the game's results and an empty name.
  EXPECT_EQ(rd(ranking_scores[3]), 0x00123450u);
  EXPECT_EQ(rd(ranking_scores[4]), 0x00100000u);
  EXPECT_EQ(rd(ranking_names[9]), 0);
  EXPECT_EQ(rd(ranking_names[12]), 0x4109);  // the entry moved down keeps its name
  // Loop and stage are entered one higher than RAM holds them, 1 as 2 and 3 as 4. Player 2's ship
  // types follow player 1's three, so type 2 is entered as 5.
  EXPECT_EQ(rd(ranking_loop_marks[3]), 2);
  EXPECT_EQ(rd(ranking_stages[3]), 4);
  EXPECT_EQ(rd(ranking_ship_types[3]), 2 + 3 * c.player);
  EXPECT_EQ(rd(ranking_best_chains[3]), 77);
}

INSTANTIATE_TEST_SUITE_P(Cases, AcceptanceRanking,
                         testing::Values(RankingCase{0, true, false, true}, RankingCase{0, false, true, false},
                                         RankingCase{1, true, true, false}, RankingCase{1, false, true, true}));

TEST_F(Acceptance, TheContinueCountInTheLowestDigitStopsAtNineAndAFirstJoinKeepsIt) {
  const Player& p = players[0];
  for (u32 d = 0; d <= 9; d++) {
    // An accepted start spends the credit, changes the flags and sets the choosing byte, so these
    // are put back before the next digit is tried.
    on_fiber::run([&] {
      wr(credits, u16{1});
      wr(player_flags, u16{0x0070});
      wr(p.choosing_byte, slot60, u8{0});
      wr(p.was_out, u16{1});
      wr(p.score, 0x12345670u + d);
    });
    call(p, true);
    // The higher digits go and the lowest rises by one: 0x12345673 becomes 4. From 8 it reaches 9,
    // and from 9 it stays there, as a carry would spill into the score proper.
    EXPECT_EQ(rd(p.score), d < 8 ? d + 1 : 9u) << d;
  }
  on_fiber::run([&] {
    wr(credits, u16{1});
    wr(player_flags, u16{0x0070});
    wr(p.was_out, u16{0});
    wr(p.score, u32{0x00001230});
    wr(p.best, u32{0x00990000});
    // Against an empty table a best of 0x00990000 would take first place if it were entered, so a
    // 0 left at the top shows that no entry was made.
    for (u32 k = 0; k < 5; k++) wr(ranking_scores[k], u32{0});
  });
  call(p, true);
  EXPECT_EQ(rd(p.score), 0x00001230u);
  // No ranking entry: the best game stays and the ranking is empty.
  EXPECT_EQ(rd(p.best), 0x00990000u);
  EXPECT_EQ(rd(ranking_scores[0]), 0u);
}

TEST_F(Acceptance, WithTheSharedCountdownRunningItsScreenGoesAndTheOtherPromptReturns) {
  on_fiber::run([] {
    wr(credits, u16{2});
    wr(credits_shown, u16{1});
    wr(player_flags, u16{0x0370});
    wr(shared_count, slot60, u16{300});
  });
  call(players[0], true);
  // Two blocks are erased, 10 runs of 15 cells and 2 runs of 13. The cells checked just past their
  // edges must keep the fill, so clearing too much fails as clearly as clearing too little.
  EXPECT_TRUE(blank(0x400868, 10, 15));
  EXPECT_EQ(text_cell(0x400868 + 0x100 * 15), 0xC0000011u);
  EXPECT_EQ(text_cell(0x400868 - 4 * 10), 0xC0000011u);
  EXPECT_TRUE(blank(0x400910, 2, 13));
  EXPECT_EQ(text_cell(0x400910 + 0x100 * 13), 0xC0000011u);
  EXPECT_EQ(rd(credits_shown), 0);
  // Player 1 chooses now: only player 2's message is printed again.
  EXPECT_EQ(text_cell(0x404000 + 0x0200), 0xC0000011u);
  EXPECT_NE(text_cell(0x404000 + 0x0300), 0xC0000011u);
}

// Unlike the cost cases, no out bit is left once player 2 joins, so the one-player bit has to go
// too. The mask gives 0xF0E0 & 0x0DDF = 0x00C0, which also drops the top four bits.
TEST_F(Acceptance, EveryAcceptanceClearsTheUnusedBitsAndTheLastOutBitTakesTheOnePlayerBit) {
  on_fiber::run([] {
    wr(credits, u16{1});
    wr(player_flags, u16{0xF0E0});  // player 1's game, player 2 out
  });
  call(players[1], true);
  EXPECT_EQ(rd(player_flags), p2_choosing | game_played);
}

// A coin is noticed as a difference between credits and credits_seen. With 3 and 3 the count of
// 100 stays; with 3 and 2 both sides' counts go to 0 and credits_seen catches up, so one coin
// restarts them once.
TEST_F(Acceptance, ACoinRestartsBothSidesCountdowns) {
  on_fiber::run([] {
    wr(p1_offer_count, slot60, u16{100});
    wr(p2_offer_count, slot60, u16{200});
    wr(credits, u16{3});
    wr(credits_seen, u16{3});
    restart_prompt_on_coin(slot60);
  });
  EXPECT_EQ(rd(p1_offer_count, slot60), 100);
  on_fiber::run([] {
    wr(credits_seen, u16{2});
    restart_prompt_on_coin(slot60);
  });
  EXPECT_EQ(rd(p1_offer_count, slot60), 0);
  EXPECT_EQ(rd(p2_offer_count, slot60), 0);
  EXPECT_EQ(rd(credits_seen), 3);
}

struct BestCase {
  u32 score, best;
  bool noted;
};

class BestResult : public Acceptance, public testing::WithParamInterface<BestCase> {};

TEST_P(BestResult, TheResultWordsAreWrittenWhenTheScoreIsAtLeastTheBest) {
  const BestCase c = GetParam();
  for (u32 player = 0; player < 2; player++) {
    const Player& p = players[player];
    u32 result = 0;
    on_fiber::run([&] {
      wr(loop, u16{0});
      wr(stage, u16{4});
      wr(player == 0 ? p1_ship_type : p2_ship_type, u16{1});
      wr(best_chain, player == 0 ? p1_chain : p2_chain, u16{12});
      // The fill makes an unwritten result word recognisable, since none of the expected values is
      // 0xEEEE.
      for (u32 k = 0; k < 4; k++) ram_write16(p.ship + 0x34 + 2 * k, 0xEEEE);
      wr(p.score, c.score);
      wr(p.best, c.best);
      result = player == 0 ? note_p1_best_result(0x123456) : note_p2_best_result(0x123456);
    });
    // The return value tells the outcome: the ship's address when the result was noted, otherwise
    // the argument handed back unchanged.
    EXPECT_EQ(result, c.noted ? p.ship : 0x123456u) << player;
    // Loop 0 and stage 4 are stored as 1 and 5, and ship type 1 as 1 or, for player 2, 4.
    const std::vector<u16> noted{1, 5, static_cast<u16>(1 + 3 * player), 12};
    EXPECT_EQ(draw_fixture::words(p.ship + 0x34, 4), c.noted ? noted : std::vector<u16>(4, 0xEEEE)) << player;
    // Noting a result does not raise the best score itself, even when the score is higher.
    EXPECT_EQ(rd(p.best), c.best) << player;
  }
}

// The comparison is unsigned: 0x90000000 beats 0x10000000, though as a signed number it would be
// negative. Equal scores count as noted, 0 against 0 included.
INSTANTIATE_TEST_SUITE_P(Scores, BestResult,
                         testing::Values(BestCase{0x100, 0x100, true}, BestCase{0x99, 0x100, false},
                                         BestCase{0x90000000, 0x10000000, true}, BestCase{0, 0, true},
                                         BestCase{0x10000000, 0x90000000, false}));

}  // namespace modes_acceptance_test
