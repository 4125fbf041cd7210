// The score task over synthetic extend tables: its first run's defaults, the
// points moved into the scores with the extends of each extend setting, the
// overflow stop, the ship-lost mark, the frames that keep the counters, the
// top score and its hold, and the digit lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace draw_score_task_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;

constexpr u32 score_slot = 0x100002;  // task 0

// Extend settings 0-3: 2,000,000 only; 1,000,000 and 6,000,000; 5,000,000 and
// every 3,000,000 after; none.
struct ScoreRom : GameRom {
  ScoreRom() {
    // Scores and thresholds are packed decimal, one digit in each four bits, so 0x02000000 reads
    // as 2,000,000. 0x0000FFFF is no decimal number but the end mark. As a plain number it lies
    // below any score from 10,000 up, so it has to be recognised rather than compared.
    const u32 first[4] = {0x02000000, 0x01000000, 0x05000000, 0x0000FFFF};
    // The entries correspond to the byte indices 0, 4, 8 and 12. Bit 31 of 0x83000000 marks an
    // increment that repeats, and the rest, 0x03000000, is the step. Setting 1 uses the entry at
    // index 4 and then moves on to the end mark at index 12.
    const u32 increments[4] = {0x0000FFFF, 0x05000000, 0x83000000, 0x0000FFFF};
    for (u32 k = 0; k < 4; k++) {
      put32(0x006C68 + 4 * k, first[k]);
      put32(0x006CA2 + 4 * k, increments[k]);
    }
    // Fifteen different words, so a name word copied to the wrong place shows up in the
    // comparison.
    for (u32 k = 0; k < 15; k++) put16(0x006CE6 + 2 * k, static_cast<u16>(0x3A0 + 2 * k));
  }
};

class ScoreTask : public testing::Test {
 protected:
  void SetUp() override {
    draw_fixture::start(rom);
    // Bit 0 of the flags says the first run is over. Without it the frame under test would only
    // write the defaults and leave the points alone.
    wr(task_flags, score_slot, u8{1});
    wr(player_flags, u16{0});
    wr(game_mode_flags_2, u8{0});
    // Mode 7 with clear player flags is play with both players in the game, the state in which the
    // counters are added.
    wr(game_mode, u16{7});
    wr(p1_score, u32{0});
    wr(p2_score, u32{0});
    wr(top_score, u32{0x00800000});
    wr(p1_point_counter, u32{0});
    wr(p2_point_counter, u32{0});
    wr(p1_lives_word, u16{3});
    wr(p2_lives_word, u16{3});
    // Setting 3 holds the end mark from the start, so no ship is given unless a case joins a
    // player again with another setting.
    join(1, 3);
    join(2, 3);
  }
  // The extend threshold and index a joining player gets from the extend setting.
  void join(u32 player, u32 setting) {
    wr(player == 1 ? p1_next_extend : p2_next_extend, rom_read32(0x006C68 + 4 * setting));
    // The index is a byte offset into a table of longwords, so setting 1 is stored as 4.
    wr(player == 1 ? p1_extend_index : p2_extend_index, static_cast<u16>(4 * setting));
  }
  // The sound requests are cleared ahead of each run, so a code read afterwards comes from the
  // latest frame alone.
  static void frame() {
    draw_fixture::new_frame();
    sound_requests::clear();
    on_fiber::run([] { score_task<version_us>(score_slot); });
  }
  static void award(RamLong counter, u32 points) {
    // The counter is overwritten, not added to. Points still waiting from an earlier frame would
    // be lost, which does not matter after a play frame because the task empties the counter. The
    // points are packed decimal like the score.
    wr(counter, points);
    frame();
  }
  // A list has eight entries of eight bytes: the picture longword first, then the x and y words,
  // which are skipped here.
  static std::vector<u32> pictures(u32 list) {
    std::vector<u32> out;
    for (u32 k = 0; k < 8; k++) out.push_back(ram_read32(list + 8 * k));
    return out;
  }
  ScoreRom rom;
};

// The score and the counter both start non-zero. Afterwards the score is cleared but the counter
// still holds its 0x500, which shows that the first run ends before it handles points.
TEST_F(ScoreTask, TheFirstRunSetsTheDefaultsAndDoesNothingElse) {
  wr(task_flags, score_slot, u8{0});
  wr(p1_score, u32{0x1234});
  wr(p1_point_counter, u32{0x500});
  for (u32 k = 0; k < 5; k++) {
    // The loop marks and stages get values that no default uses, because the first run has to
    // leave these two columns of the ranking as they are.
    wr(ranking_loop_marks[k], u16{0xAAAA});
    wr(ranking_stages[k], u16{0xBBBB});
  }
  // A marker in a word that the defaults must not touch.
  ram_write16(0x101272, 0x7777);
  frame();
  EXPECT_EQ(rd(task_flags, score_slot) & 1, 1);
  const u16 first_y[3] = {8, 80, 168};
  for (u32 list = 0; list < 3; list++) {
    for (u32 k = 0; k < 8; k++) {
      // The table is flat: entries 0 to 7 belong to the first list, 8 to 15 to the second and 16
      // to 23 to the third.
      const u32 e = score_digit_lists.at(8 * list + k);
      SCOPED_TRACE(8 * list + k);
      // Seven blanks and the picture of a zero: an empty score still shows its last digit.
      EXPECT_EQ(rd(digit_picture, e), k == 7 ? 0x133031C0u : 0u);
      EXPECT_EQ(rd(digit_x, e), 0x128);
      // The digits run down the y axis, 8 apart at the same x. The second list therefore takes y
      // 80 to 136.
      EXPECT_EQ(rd(digit_y, e), first_y[list] + 8 * k);
    }
  }
  EXPECT_EQ(rd(top_score), 0x00800000u);
  EXPECT_EQ(rd(p1_score), 0u);
  EXPECT_EQ(rd(p2_score), 0u);
  EXPECT_EQ(rd(p1_point_counter), 0x500u);
  for (u32 k = 0; k < 5; k++) {
    // 800,000 down to 400,000. Plain binary subtraction is good enough here because no decimal
    // digit has to borrow.
    EXPECT_EQ(rd(ranking_scores[k]), 0x00800000u - 0x00100000u * k);
    EXPECT_EQ(rd(ranking_ship_types[k]), k);
    EXPECT_EQ(rd(ranking_best_chains[k]), 1);
    EXPECT_EQ(rd(ranking_loop_marks[k]), 0xAAAA);
    EXPECT_EQ(rd(ranking_stages[k]), 0xBBBB);
  }
  for (u32 w = 0; w < 15; w++) EXPECT_EQ(rd(ranking_names[w]), 0x3A0 + 2 * w);
  EXPECT_EQ(rd(p1_hud_code), 0x323D);
  EXPECT_EQ(rd(p2_hud_code), 0x3885);
  EXPECT_EQ(rd(hud_anim_index), 26);
  EXPECT_EQ(rd(hud_anim_countdown), 48);
  EXPECT_EQ(rd(hud_word_10126e), 0x0D02);
  EXPECT_EQ(rd(top_hud_code), 0x323B);
  EXPECT_EQ(ram_read16(0x101272), 0x7777);
  EXPECT_EQ(rd(p1_prompt_frame), 6);
  EXPECT_EQ(rd(p2_prompt_frame), 6);
}

// The sum for player 2 needs a decimal carry: 795,000 + 10,000 is 805,000, while a binary addition
// would give 0x007A5000. The new score also passes the top score of 800,000, so the top score and
// its digits must follow in the same frame.
TEST_F(ScoreTask, PointsMoveIntoTheScoreTheDigitsAndTheTopScore) {
  wr(p2_score, u32{0x00795000});
  wr(p1_point_counter, u32{0x10});
  wr(p2_point_counter, u32{0x00010000});
  frame();
  EXPECT_EQ(rd(p1_score), 0x10u);
  EXPECT_EQ(rd(p2_score), 0x00805000u);
  EXPECT_EQ(rd(p1_point_counter), 0u);
  EXPECT_EQ(rd(p2_point_counter), 0u);
  EXPECT_EQ(rd(top_score), 0x00805000u);
  // A digit's picture is 0x133031C0 plus its value, and a leading zero is blank, so 805,000 has
  // two blanks ahead of its 8.
  EXPECT_EQ(pictures(top_score_digits),
            (std::vector<u32>{0, 0, 0x133031C8, 0x133031C0, 0x133031C5, 0x133031C0, 0x133031C0, 0x133031C0}));
  EXPECT_EQ(pictures(p1_score_digits), (std::vector<u32>{0, 0, 0, 0, 0, 0, 0x133031C1, 0x133031C0}));
  EXPECT_EQ(rd(p1_lives_word), 3);
}

// 900,000 + 100,000 equals the threshold of setting 1 exactly, so the comparison has to be at or
// above, not above.
TEST_F(ScoreTask, AScoreReachingItsThresholdExactlyGetsTheExtraShip) {
  join(1, 1);
  wr(p1_score, u32{0x00900000});
  // The text cell gets a visible value first, since otherwise its blanking could not be told from
  // a cell that was empty all along.
  bus_write32(0x40068C, 0x11111111);
  award(p1_point_counter, 0x00100000);
  EXPECT_EQ(rd(p1_score), 0x01000000u);
  EXPECT_EQ(rd(p1_lives_word), 4);
  // The old threshold plus its increment: 1,000,000 + 5,000,000.
  EXPECT_EQ(rd(p1_next_extend), 0x06000000u);
  // The index goes from 4 to 12, so the next increment to be read is the end mark.
  EXPECT_EQ(rd(p1_extend_index), 12);
  EXPECT_EQ(sound_requests::code(3), 0x7E30);
  // The life icons are redrawn: the fourth life's place is blanked.
  EXPECT_EQ(game_rom::text_cell(0x40068C), 0u);
}

TEST_F(ScoreTask, OneAwardPastTwoThresholdsGivesOneShipNowAndTheNextAtTheNextAward) {
  join(2, 1);
  wr(p2_score, u32{0x00900000});
  // 900,000 + 5,600,000 is 6,500,000, past both 1,000,000 and 6,000,000. The threshold is compared
  // once per award, so the second ship stays due.
  award(p2_point_counter, 0x05600000);
  EXPECT_EQ(rd(p2_score), 0x06500000u);
  EXPECT_EQ(rd(p2_lives_word), 4);
  EXPECT_EQ(rd(p2_next_extend), 0x06000000u);
  frame();  // nothing awarded: no test
  EXPECT_EQ(rd(p2_lives_word), 4);
  // Ten points are enough: the score is already past 6,000,000, and any award brings the
  // comparison about.
  award(p2_point_counter, 0x10);
  EXPECT_EQ(rd(p2_lives_word), 5);
  EXPECT_EQ(rd(p2_next_extend), 0x0000FFFFu);  // the end entry
  // The score becomes 56,500,010, far above 0xFFFF as a number, but the end mark gives no ship.
  award(p2_point_counter, 0x50000000);
  EXPECT_EQ(rd(p2_lives_word), 5);
  EXPECT_EQ(rd(p1_lives_word), 3);
}

TEST_F(ScoreTask, ARepeatingIncrementKeepsItsIndex) {
  join(1, 2);
  // Each score is ten points short of a threshold, so every award lands exactly on it.
  const u32 below[3] = {0x04999990, 0x07999990, 0x10999990};
  // The first value is the threshold held from joining, and the others follow by decimal steps of
  // 3,000,000: 8,000,000 + 3,000,000 has to give 0x11000000, not 0x0B000000.
  const u32 thresholds[4] = {0x05000000, 0x08000000, 0x11000000, 0x14000000};
  for (u32 k = 0; k < 3; k++) {
    wr(p1_score, below[k]);
    award(p1_point_counter, 0x10);
    EXPECT_EQ(rd(p1_lives_word), 4 + k);
    EXPECT_EQ(rd(p1_next_extend), thresholds[k + 1]);
    // Index 8 stays in place, so the same repeating entry is read again at the next extend.
    EXPECT_EQ(rd(p1_extend_index), 8);
  }
}

TEST_F(ScoreTask, TheSingleExtendSettingEndsAndTheNoExtendSettingNeverGivesOne) {
  join(1, 0);
  award(p1_point_counter, 0x02000000);
  EXPECT_EQ(rd(p1_lives_word), 4);
  EXPECT_EQ(rd(p1_next_extend), 0x0000FFFFu);
  // The score rises to 92,000,000 without overflowing, so it is the end mark that withholds the
  // ship and not the overflow stop.
  award(p1_point_counter, 0x90000000);
  EXPECT_EQ(rd(p1_lives_word), 4);
  join(2, 3);
  award(p2_point_counter, 0x99000000);
  EXPECT_EQ(rd(p2_lives_word), 3);
  // No request is left in this place either. An extend would have put 0x7E30 there.
  EXPECT_EQ(sound_requests::code(3), 0);
}

struct OverflowCase {
  u32 score, points, result;
};

class ScoreOverflow : public ScoreTask, public testing::WithParamInterface<OverflowCase> {};

TEST_P(ScoreOverflow, TheScoreStopsAtAllNinesButTheUnitsWithoutAnExtend) {
  const OverflowCase& c = GetParam();
  // The threshold of 100,000 is far below every sum in the cases. An ordinary award would give a
  // ship, so three lives afterwards show that the overflow path leaves out the comparison.
  wr(p1_next_extend, u32{0x00100000});
  wr(p1_score, c.score);
  award(p1_point_counter, c.points);
  EXPECT_EQ(rd(p1_score), c.result);
  EXPECT_EQ(rd(p1_lives_word), 3);
  EXPECT_EQ(rd(p1_point_counter), 0u);
  // The stopped score still counts for the top score.
  EXPECT_EQ(rd(top_score), c.result);
}

// When the decimal sum needs a ninth digit, the upper seven digits become nines and the units keep
// the digit of the sum. 99,999,995 + 10 ends in 5 and gives 99,999,995; 50,000,000 + 50,000,007
// ends in 7 and gives 99,999,997.
INSTANTIATE_TEST_SUITE_P(Sums, ScoreOverflow,
                         testing::Values(OverflowCase{0x99999990, 0x10, 0x99999990},
                                         OverflowCase{0x99999995, 0x10, 0x99999995},
                                         OverflowCase{0x50000000, 0x50000007, 0x99999997}));

TEST_F(ScoreTask, AShipLostMarkDropsThatPlayersPointsOnly) {
  wr(game_mode_flags_2, p1_ship_lost_mark);
  wr(p1_point_counter, u32{0x500});
  wr(p2_point_counter, u32{0x300});
  frame();
  EXPECT_EQ(rd(p1_score), 0u);
  // The points are dropped, not kept: the counter is emptied although the score stays at zero.
  EXPECT_EQ(rd(p1_point_counter), 0u);
  EXPECT_EQ(rd(p2_score), 0x300u);
  // The write replaces the whole byte, so player 1's mark goes as player 2's is set. Player 2's
  // score then has to stay at the 0x300 of the frame before.
  wr(game_mode_flags_2, p2_ship_lost_mark);
  wr(p1_point_counter, u32{0x500});
  wr(p2_point_counter, u32{0x300});
  frame();
  EXPECT_EQ(rd(p1_score), 0x500u);
  EXPECT_EQ(rd(p2_score), 0x300u);
  EXPECT_EQ(rd(p2_point_counter), 0u);
}

// The frames in which the counters keep their points, and demo play, which adds them.
struct KeepCase {
  // Becomes the suffix of the case's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  u16 mode;
  u8 flags;
  u16 player_flags;
  bool added;
};

class ScoreCounters : public ScoreTask, public testing::WithParamInterface<KeepCase> {};

TEST_P(ScoreCounters, AreAddedOnlyInPlayAndDemoPlay) {
  const KeepCase& c = GetParam();
  wr(game_mode, c.mode);
  wr(game_mode_flags_2, c.flags);
  wr(player_flags, c.player_flags);
  wr(entry_frames, p1_ship, u16{5});  // an entry shown, not yet choosing
  wr(p1_point_counter, u32{0x500});
  wr(p2_point_counter, u32{0x300});
  frame();
  // Kept points stay in full for a later frame. Both counters are looked at because one decision
  // covers both players.
  EXPECT_EQ(rd(p1_point_counter), c.added ? 0u : 0x500u);
  EXPECT_EQ(rd(p2_point_counter), c.added ? 0u : 0x300u);
  EXPECT_EQ(rd(p2_score), c.added ? 0x300u : 0u);
}

// Mode and flags count together. Mode 5 adds the points with player flag 0x0080 and keeps them
// without it, while mode 13 keeps them even with that flag. In mode 7 the flag 0x0002 is enough to
// keep them.
INSTANTIATE_TEST_SUITE_P(Frames, ScoreCounters,
                         testing::Values(KeepCase{"Play", 7, 0, 0, true},
                                         KeepCase{"NameEntry", 7, 0, 0x0002, false},
                                         KeepCase{"PressStartScreen", 4, 0, 0, false},
                                         KeepCase{"AttractWithoutDemoPlay", 5, attract_play, 0, false},
                                         KeepCase{"AttractCaption", 13, attract_play, 0x0080, false},
                                         KeepCase{"DemoPlay", 5, attract_play, 0x0080, true}),
                         [](const testing::TestParamInfo<KeepCase>& i) { return std::string(i.param.name); });

// top_score_held by who is in the game.
struct HeldCase {
  // Written to player_flags: 0x10 takes player 1 out of the game, 0x20 player 2, and 0x30 both.
  u16 out;
  u32 p1, p2;
  u16 held;
};

class TopScoreHeld : public ScoreTask, public testing::WithParamInterface<HeldCase> {};

TEST_P(TopScoreHeld, FollowsTheBestScoreOfThePlayersInTheGame) {
  const HeldCase& c = GetParam();
  wr(player_flags, c.out);
  wr(p1_score, c.p1);
  wr(p2_score, c.p2);
  // Neither outcome writes 7, so a 7 afterwards means that the word was left alone, as expected
  // with nobody in the game.
  wr(top_score_held, u16{7});
  frame();
  EXPECT_EQ(rd(top_score_held), c.held);
  // The single sprite comes with both players out; in the other cases the task emits none.
  EXPECT_EQ(emitted().size(), c.out == 0x30 ? 1u : 0u);
}

// Held means at or above the top score of 800,000, so an equal score counts and 799,999 does not.
// With 0x20, player 2's 900,000 is ignored and the result is 0.
INSTANTIATE_TEST_SUITE_P(Players, TopScoreHeld,
                         testing::Values(HeldCase{0, 0x00800000, 0, 1}, HeldCase{0, 0, 0x00900000, 1},
                                         HeldCase{0, 0x00700000, 0x00799999, 0},
                                         HeldCase{0x20, 0x00800000, 0, 1}, HeldCase{0x20, 0, 0x00900000, 0},
                                         HeldCase{0x10, 0x00900000, 0, 0}, HeldCase{0x10, 0, 0x00800000, 1},
                                         HeldCase{0x30, 0x00900000, 0, 7}));

TEST_F(ScoreTask, WithNobodyInTheGameTheMiddlePlaceShowsItsStillPicture) {
  wr(player_flags, u16{0x30});
  frame();
  // The fields are attribute, code, x, y and size. The y of 0x68 is 104, within the second digit
  // list, whose digits start at 80 to 136.
  EXPECT_EQ(emitted(), (std::vector<Sprite>{{0x1630, 0x322D, 0x130, 0x68, 0x0102}}));
}

TEST_F(ScoreTask, AScoreEqualToTheTopScoreLeavesItsDigitsAndIsHeldTheNextFrame) {
  // Marker pictures that no digit has, so any rebuilding of the list would show.
  for (u32 k = 0; k < 8; k++) ram_write32(top_score_digits + 8 * k, 0xDEAD0000 + k);
  wr(p1_score, u32{0x00790000});
  award(p1_point_counter, 0x00010000);
  EXPECT_EQ(rd(p1_score), 0x00800000u);
  // The hold is decided before the points are added. It still sees 790,000 here and sees the
  // 800,000 one frame later.
  EXPECT_EQ(rd(top_score_held), 0);
  // The digits are rebuilt for a score above the top score, not for an equal one.
  EXPECT_EQ(ram_read32(top_score_digits), 0xDEAD0000u);
  frame();
  EXPECT_EQ(rd(top_score_held), 1);
}

struct DigitsCase {
  u32 score;
  std::vector<u32> pictures;
};

class ScoreDigits : public ScoreTask, public testing::WithParamInterface<DigitsCase> {};

TEST_P(ScoreDigits, LeadingZerosAreBlankButTheLastDigitAndThePositionsStay) {
  constexpr u32 list = p1_score_digits;
  // The second longword of each entry is its position, x in the upper word and y in the lower. The
  // y differs per entry, so an overwritten or shifted position is noticed.
  for (u32 k = 0; k < 8; k++) ram_write32(list + 8 * k + 4, 0x01280000 + k);
  const u32 score = GetParam().score;
  on_fiber::run([=] { build_score_digits(list, score); });
  EXPECT_EQ(pictures(list), GetParam().pictures);
  for (u32 k = 0; k < 8; k++) EXPECT_EQ(ram_read32(list + 8 * k + 4), 0x01280000 + k);
}

// Blanking ends at the first digit that is not zero. 0x01020300 blanks its first place and then
// draws the zeros between and after the 1, the 2 and the 3.
INSTANTIATE_TEST_SUITE_P(Scores, ScoreDigits,
                         testing::Values(DigitsCase{0, {0, 0, 0, 0, 0, 0, 0, 0x133031C0}},
                                         DigitsCase{0x10, {0, 0, 0, 0, 0, 0, 0x133031C1, 0x133031C0}},
                                         DigitsCase{0x01020300,
                                                    {0, 0x133031C1, 0x133031C0, 0x133031C2, 0x133031C0,
                                                     0x133031C3, 0x133031C0, 0x133031C0}},
                                         DigitsCase{0x99999999, std::vector<u32>(8, 0x133031C9)}));

}  // namespace draw_score_task_test
