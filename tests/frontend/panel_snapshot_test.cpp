/*
 * Checks how tracker_fill_snapshot gathers the trackers' state, the board's memory and the records
 * handed over through the panel setters into one PanelSnapshot. A test writes game state, lets
 * frame() or tracker_update() carry it into the trackers where history matters, then calls fill()
 * and reads the result. fill() writes into the shared snap and returns a reference to it, so an
 * earlier reference shows the newer values after a second call. The fixture resets the shared
 * state around each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include <cstring>
#include <string>

#include "board/board.h"
#include "board/m68k_prelude.h"
#include "frontend/panels.h"
#include "frontend/trackers.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/tracker_fixture.h"

namespace panel_snapshot_test {

using namespace trackfix;

// These are references into tracker_state, so assigning to them changes what the next fill()
// reads, without playing the frames that would lead there.
BossTracker& bt = tracker_state.boss;
MidbossTracker& mt = tracker_state.midboss;
TrackedGame& tg = tracker_state.game;
ScoreHistory& sh = tracker_state.history;

// Reused by all tests and not cleared by the fixture here, so call fill() before reading it; a
// field that no longer applies must be reset by the filling itself.
PanelSnapshot snap;

class Snapshot : public testing::Test {
 protected:
  void SetUp() override {
    clear();
    // Inputs are active low: all ones means that nothing is pressed.
    board_memory.ports[0] = board_memory.ports[1] = 0xFFFF;
    panel_set_status(PanelStatus{});
    panel_set_fps_figures(FpsFigures{}, false);
  }
  void TearDown() override { clear(); }
  const PanelSnapshot& fill() {
    tracker_fill_snapshot(snap);
    return snap;
  }
};

TEST_F(Snapshot, WithoutAGameOnlyTheRunAndTheToastShow) {
  // An area, a player and a held button are set on purpose although no game is tracked: none of
  // them may reach the snapshot.
  set_area(1, 0);
  set_player(0, 3, true);
  board_memory.ports[0] = 0xFFEF;  // shot held
  std::snprintf(achievement_toast.title, sizeof achievement_toast.title, "%s", "FIRST BLOOD");
  achievement_toast.frames_left = 12;
  achievement_toast.more = 2;
  area_scores.run_games = 4;
  const PanelSnapshot& s = fill();
  EXPECT_EQ(s.tracked, 0);
  EXPECT_EQ(s.player_in[0], 0);
  EXPECT_EQ(s.player_in[1], 0);
  EXPECT_EQ(s.bees_area, -1);
  EXPECT_EQ(s.bees, 0u);
  EXPECT_EQ(s.input_bits, 0);
  EXPECT_EQ(s.status_shown, 0);
  EXPECT_EQ(s.status_kind, 0u);
  EXPECT_EQ(s.area_valid, 0);
  EXPECT_STREQ(s.toast_title, "FIRST BLOOD");
  EXPECT_EQ(s.toast_frames, 12);
  EXPECT_EQ(s.toast_more, 2);
  EXPECT_EQ(s.run_games, 4u);
  EXPECT_EQ(s.board_rate, 57.55064456721915);
  EXPECT_EQ(s.game_fps, 57.55064456721915);  // an empty lag window counts one frame
  // The title buffer still holds its text; the frame count alone decides whether the snapshot
  // carries it.
  achievement_toast.frames_left = 0;
  EXPECT_STREQ(fill().toast_title, "");
}

TEST_F(Snapshot, PlayersChainsAndInput) {
  start_game();
  wr(chain_count, p1_chain, u16{17});
  wr(chain_timer, p1_chain, u16{22});
  wr(best_chain, p1_chain, u16{40});
  // The board keeps the points as decimal digits, while the snapshot's bonus is a plain number.
  put_bcd(chain_points.of(p1_chain).address, 123450);
  wr(chain_count, p2_chain, u16{9});
  wr(rank, u8{70});
  board_memory.ports[0] = 0xFFEE;  // up and shot
  board_memory.ports[1] = 0xFFDF;
  const PanelSnapshot& s = fill();
  EXPECT_EQ(s.player_in[0], 1);
  EXPECT_EQ(s.player_in[1], 0);
  EXPECT_EQ(s.chain[0].count, 17u);
  EXPECT_EQ(s.chain[0].timer, 22u);
  EXPECT_EQ(s.chain[0].best, 40u);
  EXPECT_EQ(s.chain[0].bonus, 123450u);
  EXPECT_EQ(s.chain[1].count, 0u);  // not in the game
  // The 70 written above is limited to 63; masking to six bits would have given 6.
  EXPECT_EQ(s.rank, 63u);
  // The port inverted: 0xFFEE becomes 0x0011. Player 2's pressed bit, 0x0020, is left out while
  // player 1 plays.
  EXPECT_EQ(s.input_bits, 0x0011);
  // Player 2 alone: player 2's port.
  set_player(0, 0, false);
  set_player(1, 2, true);
  EXPECT_EQ(fill().input_bits, 0x0020);
  EXPECT_EQ(snap.chain[1].count, 9u);
}

TEST_F(Snapshot, BossAndMidbossTexts) {
  start_game();
  struct Case {
    bool midboss;
    i32 kind, state, health, max_health;
    u8 sudden;
    u32 status_kind;
    i32 percent;
    const char* text;
  };
  // Health rounds up, so an enemy with any health left does not show 0%: 1 of 1000 gives 1%, and
  // 2000000000 of 2100000000, about 95.2, gives 96%. A maximum of 0 gives 0% without a division. A
  // set sudden flag turns a fighting boss into "TIME UP" whatever its health, and kind 0x7C
  // selects the true boss status.
  const Case cases[] = {
      {false, 0x31, boss_fighting, 1, 1000, 0, status_boss, 1, "1%"},
      {false, 0x31, boss_fighting, 1000, 1000, 0, status_boss, 100, "100%"},
      {false, 0x31, boss_fighting, 2000000000, 2100000000, 0, status_boss, 96, "96%"},  // 64-bit product
      {false, 0x7C, boss_fighting, 0, 0, 0, status_true_boss, 0, "0%"},
      {false, 0x31, boss_fighting, 500, 1000, 1, status_boss, 0, "TIME UP"},
      {false, 0x31, boss_defeated, 0, 1000, 0, status_boss, 0, "DEFEATED"},
      {false, 0x7C, boss_time_up, 20, 1000, 0, status_true_boss, 0, "TIME UP"},
      {true, 0, midboss_fighting, 1, 300, 0, status_midboss, 1, "1%"},
      {true, 0, midboss_fighting, 0, 0, 0, status_midboss, 0, "0%"},
      {true, 0, midboss_defeated, 0, 300, 0, status_midboss, 0, "DEFEATED"},
      {true, 0, midboss_escaped, 30, 300, 0, status_midboss, 0, "ESCAPED"},
  };
  for (const Case& c : cases) {
    // Both trackers are emptied first, so that the fight of the previous case cannot win over the
    // one under test.
    bt = BossTracker{0, boss_none, 0, 0, 0, 0, 0};
    mt = MidbossTracker{0, midboss_none, 0, 0, 0, 0};
    if (c.midboss)
      mt = MidbossTracker{0, c.state, c.health, c.max_health, 0, 0};
    else
      bt = BossTracker{0, c.state, c.kind, c.health, c.max_health, 0, c.sudden};
    const PanelSnapshot& s = fill();
    EXPECT_EQ(s.status_shown, 1);
    EXPECT_EQ(s.status_kind, c.status_kind) << c.text;
    EXPECT_EQ(s.status_percent, c.percent) << c.text;
    EXPECT_STREQ(s.status_text, c.text);
  }
  // A fight of another area does not show.
  bt = BossTracker{3, boss_fighting, 0x31, 5, 10, 0, 0};
  mt = MidbossTracker{3, midboss_fighting, 5, 10, 0, 0};
  EXPECT_EQ(fill().status_kind, status_progress);
}

TEST_F(Snapshot, StageProgressFromTheStageTable) {
  start_game();
  struct Case {
    u16 stage, loop;
    i16 progress;
    i32 percent;
    const char* text;
  };
  // Progress runs from the stage's start to its boss and rounds down: 288 of 576 is 50%, while 257
  // in stage 0 is 1 of 299 and stays 0%. Values before the start, negative ones included, give 0,
  // and values past the boss give 100.
  std::vector<Case> cases = {
      {0, 0, 100, 0, "0%"}, {0, 0, 257, 0, "0%"}, {1, 1, 288, 50, "50%"}, {4, 1, -4, 0, "0%"}, {3, 0, 2000, 100, "BOSS"},
  };
  // Every stage's row: start and boss progress, the last percent before the boss and the boss.
  const i16 start_progress[5] = {256, 0, 0, 0, 0};
  const i16 boss_progress[5] = {555, 576, 629, 888, 539};
  for (u16 st = 0; st < 5; st++) {
    cases.push_back({st, 0, start_progress[st], 0, "0%"});
    // One step before the boss must still read 99%: in stage 0 that is 298 of 299, about 99.7.
    cases.push_back({st, 0, static_cast<i16>(boss_progress[st] - 1), 99, "99%"});
    cases.push_back({st, 1, boss_progress[st], 100, "BOSS"});
  }
  for (const Case& c : cases) {
    set_area(c.stage, c.loop);
    // Stored as an unsigned word, so -4 is written as 0xFFFC and has to be read back as signed.
    wr(stage_progress, static_cast<u16>(c.progress));
    const PanelSnapshot& s = fill();
    EXPECT_EQ(s.status_kind, status_progress);
    // Areas count on through the loops: stage 4 of loop 1 is area 9.
    EXPECT_EQ(s.status_area, c.stage + 5 * c.loop);
    EXPECT_EQ(s.status_loop, c.loop);
    EXPECT_EQ(s.status_percent, c.percent) << c.stage << " " << c.progress;
    EXPECT_STREQ(s.status_text, c.text);
  }
  // The stage table has rows 0 to 4, so stage 5 shows no status at all.
  set_area(5, 0);
  EXPECT_EQ(fill().status_shown, 0);
}

TEST_F(Snapshot, RankingAndHistory) {
  const u32 ranking[5] = {90000, 70000, 50000, 30000, 10000};
  set_ranking(ranking);
  start_game();
  // passed_at is -1 until a score is passed. With entries 4 and 3 passed, the next one to beat is
  // 2; once all five are passed, next_rank is -1.
  sh.passed_at[4] = 3;
  sh.passed_at[3] = 5;
  EXPECT_EQ(fill().next_rank, 2);
  EXPECT_EQ(snap.top_score, 90000u);
  for (i32& p : sh.passed_at) p = 7;
  EXPECT_EQ(fill().next_rank, -1);
  sh.point_count = 3;
  sh.history[1][2] = 0.5f;
  sh.stage_mark_count = 1;
  sh.stage_marks[0] = 2;
  // The game ends: its history stays until the next game or a reset.
  set_player(0, 0, false);
  set_mode(1);
  frame();
  fill();
  EXPECT_EQ(snap.tracked, 0);
  EXPECT_EQ(snap.ranking_noted, 1);
  EXPECT_EQ(snap.point_count, 3);
  EXPECT_EQ(snap.history[1][2], 0.5f);
  EXPECT_EQ(snap.stage_marks[0], 2u);
  tracker_reset();
  // With no ranking noted, the scores come from the board's table as it stands now, a zero at the
  // top included.
  const u32 now[5] = {0, 60000, 40000, 20000, 5};
  set_ranking(now);
  fill();
  EXPECT_EQ(snap.ranking_noted, 0);
  EXPECT_EQ(snap.next_rank, 0);
  EXPECT_EQ(snap.top_score, 0u);
  EXPECT_EQ(snap.point_count, 0);
  for (i32 k = 0; k < 5; k++) {
    EXPECT_EQ(snap.ranking_scores[k], now[k]);
    EXPECT_EQ(snap.passed_at[k], -1);
  }
}

TEST_F(Snapshot, AreaRowsOfTheLoopPlayed) {
  start_game();
  area_scores.best[0] = 1000;
  area_scores.best[1] = 2000;
  area_scores.best[2] = 0;
  // Each frame() lets the tracker see one step: the 4000 points are booked to the first area
  // before the area changes, so the second area's gain is 4500 - 4000.
  set_score(0, 4000);
  frame();
  set_area(1, 0);  // area 1 done with a gain of 4000
  frame();
  set_score(0, 4500);
  frame();
  fill();
  EXPECT_EQ(snap.rows_loop, 0u);
  EXPECT_EQ(snap.rows[0].state, area_row_finished);
  EXPECT_EQ(snap.rows[0].gain, 4000u);
  EXPECT_EQ(snap.rows[0].best, 1000u);  // the best before it was finished
  EXPECT_EQ(snap.rows[0].new_best, 1);
  EXPECT_EQ(snap.rows[0].counts, 1);
  EXPECT_EQ(snap.rows[1].state, area_row_playing);
  EXPECT_EQ(snap.rows[1].gain, 500u);
  EXPECT_EQ(snap.rows[1].best, 2000u);
  EXPECT_EQ(snap.rows[1].counts, 1);
  EXPECT_EQ(snap.rows[2].state, area_row_unplayed);
  EXPECT_EQ(snap.bees_area, 1);
  EXPECT_EQ(snap.bees_area_left, 0);
  // The second loop's rows.
  tg.scored_area = 7;
  area_scores.best[7] = 9;
  fill();
  EXPECT_EQ(snap.rows_loop, 1u);
  EXPECT_EQ(snap.rows[2].state, area_row_playing);
  EXPECT_EQ(snap.rows[0].state, area_row_unplayed);
  EXPECT_EQ(snap.rows[2].best, 9u);
  // Bees of an area left behind.
  tg.last_area = 0;
  tg.area_bees[0] = 6;
  fill();
  EXPECT_EQ(snap.bees, 6u);
  EXPECT_EQ(snap.bees_area_left, 1);
}

TEST_F(Snapshot, FramesRatesAndTheHandedOverRecords) {
  // Half of the 58 updates lag, so the game's rate is half the board's, about 28.8. The lag comes
  // first, yet lagging is still 1 after 29 updates without any: it looks back over the window, not
  // at the latest frame.
  for (i32 i = 0; i < 58; i++) {
    m68k_state.lagged = i < 29 ? 1 : 0;
    tracker_update();
  }
  FpsFigures f{};
  f.board_fps = 57.5;
  f.late_frames = 3;
  panel_set_fps_figures(f, true);
  panel_set_status(PanelStatus{true, false, true, 4, true, false});
  fill();
  EXPECT_EQ(snap.game_fps, 29 * 57.55064456721915 / 58);
  EXPECT_EQ(snap.lagging, 1);
  EXPECT_EQ(snap.fps.shown, true);
  EXPECT_EQ(snap.fps.late_frames, 3u);
  EXPECT_EQ(snap.status.fast_forward_speed, 4);
  EXPECT_TRUE(snap.status.cheat_on);
  // The second argument decides whether the figures show, whatever they hold.
  panel_set_fps_figures(f, false);
  EXPECT_FALSE(fill().fps.shown);
}

TEST_F(Snapshot, TheLastPointsScored) {
  start_game();
  set_score(0, 100);
  // This frame books the first 100 points as a gain of their own, so the next one is 350 - 100 =
  // 250. The chain is written before that second frame because its count is noted together with
  // the gain.
  frame();
  wr(chain_count, p1_chain, u16{5});
  set_score(0, 350);
  frame();
  fill();
  EXPECT_EQ(snap.last_gain_shown, 1);
  EXPECT_EQ(snap.last_gain, 250u);
  EXPECT_EQ(snap.last_gain_chain, 5u);
}

}  // namespace panel_snapshot_test
