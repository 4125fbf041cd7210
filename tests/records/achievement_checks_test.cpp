/*
 * Drives achv_check_frame() over hand-written game memory, one call for each frame, and looks at
 * what it unlocks or shows as progress. The checks compare a frame with the ones before, so a test
 * writes memory, runs a frame, changes memory and runs another. begin() leads into play by way of
 * the ship select, and the trackfix calls and small writers here set the state. unlocked() empties
 * the queue, so each expectation covers only the unlocks since the last one. Memory and
 * achievement state are global, which is why the fixture clears both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "records/achievements.h"
#include "records/records.h"
#include "support/tracker_fixture.h"

namespace achievement_checks_test {

// The lag flag is written on every call, so a lag frame does not carry over into the next one.
void frame(bool eligible = true, bool lag = false) {
  m68k_state.lagged = lag ? 1 : 0;
  achv_check_frame(eligible);
}

void frames(i32 n) {
  for (i32 i = 0; i < n; i++) frame();
}

// The ship select, then the first frame of play in the given area.
void begin(u16 area_stage = 0, u16 area_loop = 0) {
  // Area and player are in place before the first frame, so neither looks like an area cleared or
  // a life gained. Modes 11 and 7 each get a frame of their own, because the step from one to the
  // other has to be seen.
  trackfix::set_area(area_stage, area_loop);
  trackfix::set_player(0, 3, true);
  trackfix::set_mode(11);
  frame();
  trackfix::set_mode(7);
  frame();
}

// The queue hands out titles only, so each is looked up in the table to get its index back. This
// needs titles that differ: two rows with the same title would both be listed. The order is that
// of the queue, and the tests compare it too.
std::vector<i32> unlocked() {
  std::vector<i32> out;
  const char* title = nullptr;
  while (achv_pop_unlocked(&title))
    for (i32 i = 0; i < achv_count(); i++)
      if (std::string(achv_title(i)) == title) out.push_back(i);
  return out;
}

// Bodies are 32 bytes apart, so body(2) is body_pool_a + 64. The flags are the word at offset 0,
// which is why set_body_flags() writes to the address itself.
u32 body(i32 k) { return body_pool_a + 32 * static_cast<u32>(k); }
void set_body_flags(i32 k, u16 flags) { trackfix::put_word(body(k), flags); }
// An id of 0 clears the entry, its flag word as well as its id.
void put_item(u32 entry, u16 id) {
  trackfix::put_word(item_pool.at(entry), id != 0 ? 0x8000 : 0);
  trackfix::put_word(item_pool.at(entry) + 4, id);
}
// The flag stays as written over the frames that follow, so a test has to turn the bomb off
// itself.
void set_bomb(bool on) { trackfix::put_word(bomb_flags.address, on ? 0x8000 : 0); }

class AchievementChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    trackfix::clear();
    achv_forget_all();
  }
  void TearDown() override { achv_forget_all(); }
};

// The ten quiet frames show that the step from stage 0 to stage 1 brings the unlocks, not time in
// play.
TEST_F(AchievementChecks, AreaOneClearedCleanUnlocksThreeInOrder) {
  begin();
  frames(10);
  EXPECT_TRUE(unlocked().empty());
  trackfix::set_area(1, 0);
  frame();
  EXPECT_EQ(unlocked(), (std::vector<i32>{achv_area1, achv_no_miss_area, achv_no_bomb_area}));
}

TEST_F(AchievementChecks, ADeathOrABombSpoilsTheArea) {
  begin();
  frames(3);
  trackfix::set_player(0, 2, false);  // a ship lost
  frame();
  trackfix::set_player(0, 2, true);
  // The stock of 2 gets a frame of its own, so that the later 1 is seen as a drop.
  wr(ship_bombs, p1_ship, u16{2});
  frame();
  set_bomb(true);
  wr(ship_bombs, p1_ship, u16{1});  // a bomb set off
  frame();
  set_bomb(false);
  trackfix::set_area(1, 0);
  frame();
  EXPECT_EQ(unlocked(), (std::vector<i32>{achv_area1}));
}

// Both steps raise the lives: 3 to 4 is an extend, while 0 to 3 is a continue and must not count
// as one. The continue also spoils the one-credit row, which goes to state 2.
TEST_F(AchievementChecks, AnExtendAgainstAContinue) {
  begin();
  trackfix::set_player(0, 4, true);
  frame();
  EXPECT_EQ(unlocked(), (std::vector<i32>{achv_extend}));
  trackfix::set_player(0, 0, false);
  frame();
  trackfix::set_player(0, 3, false);  // a continue: lives back, the ship not yet in play
  frame();
  EXPECT_TRUE(unlocked().empty());
  AchievementProgress p;
  ASSERT_TRUE(achv_progress(achv_one_credit, &p));
  EXPECT_STREQ(p.detail, "CONTINUED");
  EXPECT_EQ(p.state, 2);
}

// Mode 8 is needed because begin() has already played a frame in mode 7. From there 59 frames give
// nothing and the 60th gives all three: a chain of 100 meets both 30 and 100, and the score is
// exactly one million.
TEST_F(AchievementChecks, ChainsAndScoresWaitForSixtyFramesOfPlay) {
  begin();
  trackfix::set_mode(8);  // out of play: the run starts again
  frame();
  trackfix::set_mode(7);
  wr(chain_count, p1_chain, u16{100});
  trackfix::set_score(0, 1000000);
  frames(59);
  EXPECT_TRUE(unlocked().empty());
  frame();
  EXPECT_EQ(unlocked(), (std::vector<i32>{achv_chain30, achv_chain100, achv_score1m}));
}

TEST_F(AchievementChecks, TheHiddenExtendCountsInAreaFourOnly) {
  struct Case {
    u16 stage, loop;
    bool unlocks;
  };
  for (const Case c : {Case{3, 0, true}, Case{3, 1, false}}) {
    SCOPED_TRACE(c.loop);
    trackfix::clear();
    achv_forget_all();
    begin(c.stage, c.loop);
    put_item(4, 0x391);
    frame();
    const std::vector<i32> got = unlocked();
    // When no unlock is due, this line alone would pass with some other achievement in the list;
    // the next one makes sure that the list is empty.
    EXPECT_EQ(got == std::vector<i32>{achv_extend_building}, c.unlocks);
    EXPECT_EQ(got.empty(), !c.unlocks);
  }
}

// Three heavy planes in area 2, each shown hittable and then struck down.
void three_heavy_planes(bool bomb_between) {
  begin(1, 0);
  for (i32 k = 0; k < 3; k++) {
    trackfix::put_record(k, 19, body(k));
    set_body_flags(k, 0xA000);
  }
  // All three bodies have to be seen with 0xA000 before any of them turns to 0x8100.
  frame();
  // The bomb is over before the first plane falls, so the test with a bomb shows that it counts
  // for the whole group and not just on the frame of a kill.
  if (bomb_between) {
    set_bomb(true);
    frame();
    set_bomb(false);
  }
  for (i32 k = 0; k < 3; k++) {
    set_body_flags(k, 0x8100);
    frame();
  }
}

TEST_F(AchievementChecks, ThreeHeavyPlanesWithoutABomb) {
  three_heavy_planes(false);
  EXPECT_EQ(unlocked(), (std::vector<i32>{achv_heavy_planes}));
}

TEST_F(AchievementChecks, ThreeHeavyPlanesWithABomb) {
  three_heavy_planes(true);
  EXPECT_TRUE(unlocked().empty());
  AchievementProgress p;
  ASSERT_TRUE(achv_progress(achv_heavy_planes, &p));
  EXPECT_STREQ(p.detail, "BOMBED");
  EXPECT_EQ(p.state, 2);
}

// The flag words are the same two that count as a kill in the tests above, so only the address can
// keep the row at 0/3.
TEST_F(AchievementChecks, AHeavyPlaneBodyOutsideThePoolsIsNotRead) {
  begin(1, 0);
  trackfix::put_record(0, 19, 0x105000);  // past the pools
  trackfix::put_word(0x105000, 0xA000);
  frame();
  trackfix::put_word(0x105000, 0x8100);
  frame();
  AchievementProgress p;
  ASSERT_TRUE(achv_progress(achv_heavy_planes, &p));
  EXPECT_STREQ(p.detail, "0/3");
}

// The frame of the destruction is the first of the four. With a wait of 3 the item comes on the
// fourth frame and still counts; with a wait of 4 it is too late. Item 889 is tried on the first
// frame and 900 on the later ones.
TEST_F(AchievementChecks, TheHoverBoatWindowIsFourFrames) {
  for (i32 wait = 0; wait <= 4; wait++) {
    SCOPED_TRACE(wait);
    trackfix::clear();
    achv_forget_all();
    begin(2, 0);
    trackfix::put_record(0, 20, body(0));
    set_body_flags(0, 0xA000);
    frame();
    set_body_flags(0, 0x8100);  // destroyed: the window opens on this frame
    if (wait == 0) put_item(0, 889);
    frame();
    for (i32 f = 1; f <= wait; f++) {
      if (f == wait) put_item(0, 900);
      frame();
    }
    EXPECT_EQ(unlocked().empty(), wait == 4);
  }
}

// The lost life is already in memory during the lag frame, yet the row stays at 0. The next plain
// frame finds the same memory and counts it, so a lag frame delays a change without swallowing it.
TEST_F(AchievementChecks, ALagFrameChangesNothing) {
  begin();
  trackfix::set_player(0, 2, false);
  frame(true, true);
  AchievementProgress p;
  ASSERT_TRUE(achv_progress(achv_no_miss_area, &p));
  EXPECT_STREQ(p.detail, "0");
  frame();
  ASSERT_TRUE(achv_progress(achv_no_miss_area, &p));
  EXPECT_STREQ(p.detail, "1");
  EXPECT_EQ(p.state, 2);
}

// The five good frames after the bad one do not win the game back: clearing the area unlocks
// nothing and the progress row is gone.
TEST_F(AchievementChecks, AOneFrameCheatDisqualifiesTheGame) {
  begin();
  frame(false);
  frames(5);
  trackfix::set_area(1, 0);
  frame();
  EXPECT_TRUE(unlocked().empty());
  AchievementProgress p;
  EXPECT_FALSE(achv_progress(achv_no_miss_area, &p));
  trackfix::set_mode(1);  // back to the title, then a new game counts again
  frame();
  begin();
  trackfix::set_area(1, 0);
  frame();
  EXPECT_EQ(unlocked(), (std::vector<i32>{achv_area1, achv_no_miss_area, achv_no_bomb_area}));
}

TEST_F(AchievementChecks, AreaFiveAndTenClears) {
  begin(4, 0);
  wr(difficulty, u16{2});
  // Stage 4 of loop 0 is area 5 and stage 0 of loop 1 is area 6, so this single step clears area
  // 5.
  trackfix::set_area(0, 1);
  frame();
  EXPECT_EQ(unlocked(), (std::vector<i32>{achv_area1, achv_no_miss_area, achv_no_bomb_area, achv_loop1,
                                          achv_one_credit, achv_no_miss_loop, achv_hard}));
  trackfix::set_area(4, 1);
  frame();
  trackfix::set_area(5, 1);  // past the last area: no area
  frame();
  EXPECT_EQ(unlocked(), (std::vector<i32>{achv_all_clear, achv_one_credit_all}));
}

TEST_F(AchievementChecks, TheTrueBossAndTheRank) {
  begin(4, 1);
  trackfix::put_record(63, 0x7C, 0);
  wr(rank, u8{63});
  frame();
  EXPECT_EQ(unlocked(), (std::vector<i32>{achv_max_rank, achv_true_boss}));
}

TEST_F(AchievementChecks, ProgressRows) {
  AchievementProgress p;
  EXPECT_FALSE(achv_progress(achv_area1, &p));  // no game followed
  begin(1, 0);
  trackfix::set_score(0, 400000);
  wr(best_chain, p1_chain, u16{12});
  wr(rank, u8{70});
  wr(ship_power, p1_ship, u16{2});
  wr(p1_bomb_slots, u8{5});
  frame();
  // The bees are written after a first checked frame, so that they arrive as a change during play.
  wr(p1_bees, u16{13});
  frame();
  struct Row {
    i32 index;
    bool shown;
    const char* goal;
    const char* detail;
    float fraction;
    i32 state;
  };
  // Some fractions follow from the values above. In area 2 the row counts one and a half areas:
  // 1.5 / 5 = 0.3 and 1.5 / 10 = 0.15. A best chain of 12 gives 12 / 30 = 0.4. Rank 70 is held at
  // 63. A fraction need not match its detail: 5/7 bomb slots go with 0.5.
  const Row rows[] = {
      {achv_area1, false, "", "", 0, 0},
      {achv_loop1, true, "CLEAR AREA 5", "AT AREA 2", 0.3f, 0},
      {achv_all_clear, true, "CLEAR AREA 10", "AT AREA 2", 0.15f, 0},
      {achv_true_boss, false, "", "", 0, 0},
      {achv_one_credit, true, "1 CREDIT AREA 5", "AT AREA 2", 0.3f, 0},
      {achv_no_miss_area, true, "NO MISS", "0", 0.55f, 1},
      {achv_no_miss_loop, true, "NO MISS LOOP", "0", 0.3f, 1},
      {achv_no_bomb_area, true, "NO BOMB", "0", 0.5f, 1},
      {achv_bees_area, true, "ALL 13 BEES", "13/13", 1.0f, 1},
      {achv_bees_loop, true, "ALL BEES LOOP", "0/5", 0.2f, 2},
      {achv_chain30, true, "CHAIN 30", "BEST 12", 0.4f, 0},
      {achv_chain100, false, "", "", 0, 0},
      {achv_score1m, true, "ONE MILLION", "600,000 TO GO", 0.4f, 0},
      {achv_score5m, false, "", "", 0, 0},
      {achv_max_rank, true, "RANK 63", "63/63", 1.0f, 0},
      {achv_full_power, true, "FULL POWER", "LV 2/4", 0.5f, 0},
      {achv_bomb_slots, true, "7 BOMB SLOTS", "5/7", 0.5f, 0},
      {achv_extend, false, "", "", 0, 0},
      {achv_team, false, "", "", 0, 0},
      {achv_hard, false, "", "", 0, 0},
      {achv_heavy_planes, true, "HEAVY METAL", "0/3", 0.2f, 0},
      {achv_hover_boat, false, "", "", 0, 0},
      {achv_extend_building, false, "", "", 0, 0},
      {26, false, "", "", 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    ASSERT_EQ(achv_progress(r.index, &p), r.shown);
    // The texts and numbers of a hidden row are only fillers in the table and are not compared.
    if (!r.shown) continue;
    EXPECT_STREQ(p.goal, r.goal);
    EXPECT_STREQ(p.detail, r.detail);
    EXPECT_NEAR(p.fraction, r.fraction, 1e-5);
    EXPECT_EQ(p.state, r.state);
  }
  // The five million row appears once one million is earned. No frame runs after the new score, so
  // the row is worked out from memory when asked for. A score past the goal gives 0 to go and a
  // full bar, not a negative rest.
  achv_unlock(achv_score1m);
  trackfix::set_score(0, 12345678);
  ASSERT_TRUE(achv_progress(achv_score5m, &p));
  EXPECT_STREQ(p.detail, "0 TO GO");
  EXPECT_EQ(p.state, 1);
  EXPECT_FLOAT_EQ(p.fraction, 1.0f);
}

}  // namespace achievement_checks_test
