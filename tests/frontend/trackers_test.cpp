#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "frontend/frontend.h"
#include "frontend/trackers.h"
#include "game/stage_flow/stage_flow.h"
#include "game/weapons/weapons.h"
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "shell/file_writer.h"
#include "support/rom_forge.h"
#include "support/tracker_fixture.h"

namespace trackers_test {

using namespace trackfix;

TrackerState& ts = tracker_state;
TrackedGame& tg = tracker_state.game;
ScoreHistory& sh = tracker_state.history;
BossTracker& bt = tracker_state.boss;
MidbossTracker& mt = tracker_state.midboss;

constexpr u32 body = 0x10A000;  // a free stretch of work RAM for body records

class Trackers : public testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
};

TEST_F(Trackers, BcdDigitsCountTheirNibblesAsTheyAre) {
  struct Case {
    u8 bytes[4];
    u32 value;
  };
  const Case cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, 0},
      {{0x12, 0x34, 0x56, 0x78}, 12345678},
      {{0x99, 0x99, 0x99, 0x99}, 99999999},
      {{0x00, 0x00, 0x00, 0x0A}, 10},         // a nibble of 10 counts ten
      {{0x00, 0x00, 0x00, 0xF0}, 150},        // 15 tens
      {{0xFF, 0xFF, 0xFF, 0xFF}, 166666665},  // every nibble 15
  };
  for (const Case& c : cases) {
    for (u32 i = 0; i < 4; i++) ram_write8(0x101000 + i, c.bytes[i]);
    EXPECT_EQ(tracker_read_bcd(0x101000), c.value) << c.value;
  }
  // Bytes past the end of work RAM read 0.
  ram_write8(0x10FFFF, 0x12);
  EXPECT_EQ(tracker_read_bcd(0x10FFFF), 12000000u);
}

TEST_F(Trackers, TheLagWindowHoldsTheLast58Frames) {
  for (i32 i = 0; i < 3; i++) {
    m68k_state.lagged = 1;
    tracker_update();
  }
  const LagWindow& w = tracker_lag_window;
  EXPECT_EQ(w.count, 3u);
  EXPECT_EQ(w.sum, 3u);
  for (i32 i = 0; i < 55; i++) frame();
  EXPECT_EQ(w.count, 58u);
  EXPECT_EQ(w.sum, 3u);
  EXPECT_EQ(w.index, 0u);
  frame();
  frame();
  EXPECT_EQ(w.count, 58u);
  EXPECT_EQ(w.sum, 1u);  // the two oldest lag frames left the ring
  EXPECT_EQ(w.index, 2u);
}

TEST_F(Trackers, PlayStateHoldsMode0WhileAPlayerHasLives) {
  struct Case {
    u16 mode;
    u16 p1, p2;
    i32 state;
  };
  const Case cases[] = {{0, 0, 0, 0}, {0, 2, 0, 7}, {0, 0, 1, 7}, {6, 0, 0, 7},
                        {7, 0, 0, 7}, {8, 0, 0, 8}, {11, 3, 0, 11}};
  for (const Case& c : cases) {
    set_mode(c.mode);
    set_player(0, c.p1, false);
    set_player(1, c.p2, false);
    EXPECT_EQ(tracker_play_state(), c.state) << c.mode << " " << c.p1 << " " << c.p2;
  }
}

TEST_F(Trackers, FollowingBeginsAtTheShipSelectAndEndsAtTitleDemoOrNoLives) {
  set_player(0, 3, false);
  for (u16 mode : {u16{6}, u16{7}, u16{0}}) {
    set_mode(mode);
    frame();
    EXPECT_EQ(ts.tracked, 0) << "mode " << mode << " does not begin following";
  }
  struct Case {
    u16 ending_mode;
    u16 lives;
    bool still_followed;
  };
  const Case cases[] = {{1, 3, false}, {5, 3, false}, {0, 0, false}, {0, 3, true},
                        {8, 0, true},  {6, 0, true},  {2, 3, true}};
  for (const Case& c : cases) {
    set_player(0, 3, true);
    set_mode(11);
    frame();
    ASSERT_EQ(ts.tracked, 1);
    EXPECT_EQ(sh.ranking_noted, 1);
    set_player(0, c.lives, c.lives != 0);
    set_mode(c.ending_mode);
    frame();
    EXPECT_EQ(ts.tracked != 0, c.still_followed) << "mode " << c.ending_mode;
    set_mode(1);
    frame();
  }
  // Each new ship select after a pause begins a new record.
  EXPECT_EQ(area_scores.run_games, 7u);
}

TEST_F(Trackers, BeginningAGameNotesTheRanking) {
  const u32 ranking[5] = {0, 50000, 40000, 0, 10000};
  set_ranking(ranking);
  set_area(2, 0);
  set_player(0, 3, true);
  set_score(0, 777);
  wr(ship_bombs, p1_ship, u16{3});
  set_mode(11);
  frame();
  EXPECT_EQ(sh.top_score, 1u);  // a #1 of 0
  for (i32 k = 0; k < 5; k++) {
    EXPECT_EQ(sh.ranking_scores[k], ranking[k]);
    EXPECT_EQ(sh.passed_at[k], -1) << k;
  }
  EXPECT_EQ(sh.frames_per_point, 8);
  EXPECT_EQ(sh.last_stage, 2u);
  EXPECT_EQ(tg.last_area, 2);
  EXPECT_EQ(tg.scored_area, -1);
  EXPECT_EQ(tg.prev_bombs[0], 3u);
  EXPECT_EQ(tg.last_score, 777u);
  EXPECT_EQ(area_scores.run_games, 1u);
  EXPECT_EQ(area_scores.run_credits, 1u);
}

// A watched replay is followed for the panels but is no game of the session:
// neither its start, its continue, its second player, its play time nor its
// score counts, until the reset that ends the playback.
TEST_F(Trackers, AWatchedReplayIsNoGameOfTheSession) {
  tracker_reset();
  tracker_watch_replay();
  start_game();
  EXPECT_EQ(ts.tracked, 1);
  set_score(0, 5000);
  set_mode(8);
  frame();
  set_mode(7);
  set_player(1, 3, true);
  for (i32 i = 0; i < 10; i++) frame();
  EXPECT_GT(tg.play_frames, 0u);
  EXPECT_EQ(area_scores.run_games, 0u);
  EXPECT_EQ(area_scores.run_credits, 0u);
  EXPECT_EQ(area_scores.run_play_frames, 0u);
  EXPECT_EQ(area_scores.run_best, 0u);
  // The playback's end resets the trackers: the next game is the player's own.
  tracker_reset();
  set_player(1, 0, false);
  set_score(0, 0);
  start_game();
  EXPECT_EQ(area_scores.run_games, 1u);
  EXPECT_EQ(area_scores.run_credits, 1u);
  EXPECT_GT(area_scores.run_play_frames, 0u);
}

TEST_F(Trackers, CountsBombsDeathsAndBeesOfTheArea) {
  start_game();
  wr(ship_bombs, p1_ship, u16{3});
  frame();
  // A bomb: the flag rises as the stock drops by one.
  wr(ship_bombs, p1_ship, u16{2});
  wr(bomb_flags, u16{0x8000});
  frame();
  frame();  // the flag held: no second bomb
  EXPECT_EQ(tg.bombs_used[0], 1u);
  wr(bomb_flags, u16{0});
  // Bees while in play.
  wr(p1_bees, u16{4});
  frame();
  EXPECT_EQ(tg.area_bees[0], 4u);
  // A life lost with the ship out of play.
  set_player(0, 2, false);
  frame();
  EXPECT_EQ(tg.deaths[0][0], 1u);
  // A lag frame counts frames only.
  set_area(1, 0);
  set_player(0, 1, false);
  wr(p1_bees, u16{9});
  const u32 frames = tg.play_frames;
  m68k_state.lagged = 1;
  tracker_update();
  EXPECT_EQ(tg.play_frames, frames + 1);
  EXPECT_EQ(tg.play_lag_frames, 1u);
  EXPECT_EQ(tg.deaths[0][0], 1u);
  EXPECT_EQ(tg.area_reached[1], 0);
  EXPECT_EQ(tg.area_bees[1], 0u);
}

// ---- Area scores ----

std::vector<u8> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AreaScoresTest : public Trackers {
 protected:
  void SetUp() override {
    Trackers::SetUp();
    path = dir.file("korvalis.stages");
    area_scores.path = path;
    start_game();
  }
  void TearDown() override {
    filewriter_shutdown();  // before the folder goes
    Trackers::TearDown();
  }
  // Player 1 reaches a score, then the next stage begins in play.
  void finish_area_with(u32 score, u16 next_stage = 1) {
    set_score(0, score);
    frame();
    set_area(next_stage, 0);
    frame();
  }
  forge::TempDir dir;
  std::string path;
};

TEST_F(AreaScoresTest, ACountedVisitWritesTheNewBest) {
  area_scores.best[3] = 0x01020304;
  EXPECT_EQ(tg.scored_area, 0);
  EXPECT_EQ(tg.area_ok, 1);
  finish_area_with(123456);
  EXPECT_EQ(tg.area_done[0], 1);
  EXPECT_EQ(tg.area_gain[0], 123456u);
  EXPECT_EQ(tg.area_new_best[0], 1);
  EXPECT_EQ(tg.area_ok_at_end[0], 1);
  EXPECT_EQ(area_scores.best[0], 123456u);
  EXPECT_EQ(tg.scored_area, 1);
  filewriter_shutdown();
  std::vector<u8> want(48, 0);
  std::memcpy(want.data(), "KVSTGB01", 8);
  const u8 area_1[4] = {0x40, 0xE2, 0x01, 0x00};  // 123456
  const u8 area_4[4] = {0x04, 0x03, 0x02, 0x01};
  std::memcpy(&want[8], area_1, 4);
  std::memcpy(&want[8 + 12], area_4, 4);
  EXPECT_EQ(read_file(path), want);
  u32 best[10] = {};
  ASSERT_TRUE(areascore_decode(want.data(), want.size(), best));
  EXPECT_EQ(best[0], 123456u);
  EXPECT_EQ(best[3], 0x01020304u);
  want[7] = '2';
  EXPECT_FALSE(areascore_decode(want.data(), want.size(), best));
  EXPECT_FALSE(areascore_decode(want.data(), 47, best));
}

TEST_F(AreaScoresTest, AGainMustBeatTheBestStrictly) {
  area_scores.best[0] = 5000;
  finish_area_with(5000);
  EXPECT_EQ(tg.area_new_best[0], 0);
  EXPECT_EQ(area_scores.best[0], 5000u);
  EXPECT_EQ(tg.area_prev_best[0], 5000u);
  finish_area_with(5000 + 5001, 2);
  EXPECT_EQ(tg.area_new_best[1], 1);
  EXPECT_EQ(area_scores.best[1], 5001u);
  filewriter_shutdown();
  const std::vector<u8> file = read_file(path);
  ASSERT_EQ(file.size(), 48u);
  EXPECT_EQ(file[8], 0x88);  // 5000, the unchanged best of area 1
  EXPECT_EQ(file[12], 0x89);  // 5001
}

TEST_F(AreaScoresTest, PlayerTwoJoiningStopsTheCountAndIsACredit) {
  const u32 credits = area_scores.run_credits;
  set_player(1, 3, true);
  frame();
  EXPECT_EQ(tg.area_ok, 0);
  EXPECT_EQ(area_scores.run_credits, credits + 1);
  frame();
  EXPECT_EQ(area_scores.run_credits, credits + 1);
  finish_area_with(9000);
  EXPECT_EQ(tg.area_ok_at_end[0], 0);
  EXPECT_EQ(tg.area_new_best[0], 0);
  EXPECT_EQ(area_scores.best[0], 0u);
  EXPECT_EQ(tg.area_ok, 0);  // player 2 is in the game as area 2 begins
  filewriter_shutdown();
  EXPECT_TRUE(read_file(path).empty());
}

TEST_F(AreaScoresTest, AScoreDropAndTheContinueCountdownStopTheCount) {
  finish_area_with(8000);  // area 2 begins at 8000
  EXPECT_EQ(tg.area_start_score, 8000u);
  set_score(0, 100);  // a continue that restarts the score
  frame();
  EXPECT_EQ(tg.area_ok, 0);
  EXPECT_EQ(tg.area_start_score, 100u);
  finish_area_with(300, 2);
  EXPECT_EQ(tg.area_gain[1], 200u);  // measured from the lower score
  EXPECT_EQ(tg.area_new_best[1], 0);
  EXPECT_EQ(area_scores.best[1], 0u);
  EXPECT_EQ(tg.area_ok, 1);  // the next area counts again
  const u32 credits = area_scores.run_credits;
  set_mode(8);
  frame();
  EXPECT_EQ(tg.area_ok, 0);
  set_mode(7);
  frame();
  EXPECT_EQ(area_scores.run_credits, credits + 1);  // the continue
  EXPECT_EQ(tg.area_ok, 0);
}

TEST_F(AreaScoresTest, AFrameThatIsNotEligibleStopsTheCount) {
  frame(false);
  EXPECT_EQ(tg.area_ok, 0);
  finish_area_with(70000);
  EXPECT_EQ(area_scores.best[0], 0u);
}

TEST_F(AreaScoresTest, TheLastPointsScored) {
  set_score(0, 1000);
  frame();  // from 0: not an increase
  EXPECT_EQ(tg.last_gain_seen, 0);
  wr(chain_count, p1_chain, u16{12});
  set_score(0, 1600);
  frame();
  EXPECT_EQ(tg.last_gain_seen, 1);
  EXPECT_EQ(tg.last_gain, 600u);
  EXPECT_EQ(tg.last_gain_chain, 12u);
}

// ---- Bosses ----

TEST_F(Trackers, BossHealthRulesByType) {
  const u32 slot = put_record(0, 0, body);
  put_word(body + 24, 500);  // entry 0 of type 0x31: not counted
  const i16 entries[6] = {10, 20, 30, 40, 50, -5};
  for (u32 k = 1; k <= 6; k++) put_word(body + 32 * k + 24, static_cast<u16>(entries[k - 1]));
  EXPECT_EQ(tracker_boss_health(0x31, slot), 150);

  put_word(body + 24, 100);
  put_word(body + 88, 200);
  put_word(body + 726, 0xFFFF);
  EXPECT_EQ(tracker_boss_health(0x58, slot), 300);

  put_long(body + 48, 70000);
  EXPECT_EQ(tracker_boss_health(0x4B, slot), 70000);
  put_long(body + 48, 0x80000000);
  EXPECT_EQ(tracker_boss_health(0x4B, slot), 0);

  put_word(body + 24, 0xFFFD);  // -3 counts 0
  put_word(body + 58, 0xFFFF);  // unsigned
  put_word(slot + 54, 2);
  put_word(slot + 50, 1);
  EXPECT_EQ(tracker_boss_health(0x3B, slot), 65538);

  put_long(body + 28, 123456);
  EXPECT_EQ(tracker_boss_health(0x6B, slot), 123456);
  EXPECT_EQ(tracker_boss_health(0x7C, slot), 123456);
  put_long(body + 28, 0);
  EXPECT_EQ(tracker_boss_health(0x7C, slot), 0);
  EXPECT_EQ(tracker_boss_health(0x42, slot), -1);
  EXPECT_EQ(tracker_boss_health(0x00, slot), -1);
}

TEST_F(Trackers, ABodyOutsideWorkRamHasNoHealth) {
  struct Case {
    u8 type;
    u32 body;
  };
  // Bodies whose fields lie past the end of work RAM, straddle it, or wrap a 32-bit sum.
  const Case cases[] = {{0x31, 0xFFFFFFF0}, {0x58, 0xFFFFFFF0}, {0x4B, 0xFFFFFFF0}, {0x3B, 0xFFFFFFF0},
                        {0x6B, 0xFFFFFFF0}, {0x7C, 0xFFFFFFF0}, {0x58, 0x10FFF0},   {0x58, 0x10FFE7},
                        {0x4B, 0x10FFCE},   {0x6B, 0x10FFE2},   {0x3B, 0x00000000}};
  for (const Case& c : cases) {
    const u32 slot = put_record(0, c.type, c.body);
    put_word(slot + 54, 0);
    put_word(slot + 50, 0);
    EXPECT_EQ(tracker_boss_health(c.type, slot), 0) << std::hex << u32{c.type} << " " << c.body;
  }
  // A field whose bytes all lie inside still counts, up to the last word.
  ram_write16(0x10FFFE, 77);
  put_record(0, 0x58, 0x10FFFE - 726);
  EXPECT_EQ(tracker_boss_health(0x58, task_slots.at(4)), 77);
}

// A tracked game in the given area with one boss record.
class Bosses : public Trackers {
 protected:
  void SetUp() override {
    Trackers::SetUp();
    start_game();
  }
  void in_area(u16 s, u16 l) {
    set_area(s, l);
    frame();
  }
  void boss(i32 index, u8 type, i32 health) {
    const u32 b = body + 0x40 * static_cast<u32>(index);
    put_record(index, type, b);
    put_long(b + 28, static_cast<u32>(health));  // types 0x6B and 0x7C
    put_long(b + 48, static_cast<u32>(health));  // type 0x4B
  }
  void gone(i32 index) { wr(task_status, task_slots.at(4 + static_cast<u32>(index)), u16{0}); }
};

TEST_F(Bosses, ShotDownToNothingIsADefeat) {
  in_area(2, 0);
  for (i32 h = 1000; h >= 0; h -= 100) {
    boss(3, 0x4B, h);
    frame();
    if (h > 0) {
      EXPECT_EQ(bt.state, boss_fighting) << h;
    }
  }
  EXPECT_EQ(bt.kind, 0x4B);
  EXPECT_EQ(bt.max_health, 1000);
  EXPECT_EQ(bt.state, boss_defeated);
  EXPECT_EQ(bt.done_mask, 1u);
  EXPECT_EQ(tracker_take_boss_events(), 1u);
  EXPECT_EQ(tracker_take_boss_events(), 0u);  // taken
  frame();  // the wreck is not a new fight
  EXPECT_EQ(bt.state, boss_defeated);
}

TEST_F(Bosses, TheScoreJumpIsADefeat) {
  // Each stage's boss type and score jump; another stage's boss is not followed.
  const struct {
    u8 type;
    u32 jump;
  } stages[5] = {{0x31, 100000}, {0x58, 210000}, {0x4B, 300000}, {0x3B, 440000}, {0x6B, 500000}};
  for (u16 st = 0; st < 5; st++) {
    SCOPED_TRACE(st);
    SetUp();
    in_area(st, 0);
    boss(1, stages[(st + 1) % 5].type, 800);
    frame();
    EXPECT_EQ(bt.state, boss_none);
    set_score(0, 1000);
    boss(0, stages[st].type, 800);
    frame();
    EXPECT_EQ(bt.state, boss_fighting);
    EXPECT_EQ(bt.kind, stages[st].type);
    set_score(0, 1000 + stages[st].jump - 1);
    frame();
    EXPECT_EQ(bt.state, boss_fighting);  // below the stage's jump
    set_score(0, 1000 + 2 * stages[st].jump - 1);
    frame();
    EXPECT_EQ(bt.state, boss_defeated);
    EXPECT_EQ(tracker_take_boss_events(), 1u);
  }
}

TEST_F(Bosses, ASuddenDropThenLeavingIsTimeUp) {
  in_area(4, 0);
  boss(0, 0x6B, 1000);
  frame();
  boss(0, 0x6B, 874);  // an eighth and one: sudden
  frame();
  EXPECT_EQ(bt.sudden_drop, 1);
  boss(0, 0x6B, 0);  // at 0 after a sudden drop: not a defeat
  frame();
  EXPECT_EQ(bt.state, boss_fighting);
  gone(0);
  frame();
  EXPECT_EQ(bt.state, boss_time_up);
  EXPECT_EQ(bt.done_mask, 1u);
  EXPECT_EQ(tracker_take_boss_events(), 0u);
}

TEST_F(Bosses, LeavingWithHealthIsTimeUpAndWithoutItADefeat) {
  in_area(4, 0);
  boss(0, 0x6B, 1000);
  frame();
  boss(0, 0x6B, 875);  // an eighth: not sudden
  frame();
  EXPECT_EQ(bt.sudden_drop, 0);
  gone(0);
  frame();
  EXPECT_EQ(bt.state, boss_time_up);
  EXPECT_EQ(tracker_take_boss_events(), 0u);
  in_area(3, 0);  // a new area: a new fight
  EXPECT_EQ(bt.state, boss_none);
  EXPECT_EQ(bt.done_mask, 0u);
  put_record(0, 0x3B, body);  // a boss never seen with health
  frame();
  EXPECT_EQ(bt.state, boss_fighting);
  gone(0);
  frame();
  EXPECT_EQ(bt.state, boss_defeated);
  EXPECT_EQ(tracker_take_boss_events(), 1u);
}

TEST_F(Bosses, AreaTenFollowsBothBossesWithTheirOwnBits) {
  in_area(4, 1);
  boss(0, 0x7C, 5000);  // the true last boss before the stage boss: followed first
  boss(1, 0x6B, 3000);
  frame();
  EXPECT_EQ(bt.kind, 0x7C);  // the first record of the scan
  gone(0);
  frame();
  EXPECT_EQ(bt.kind, 0x6B);  // another candidate: a new fight, no result for the first
  EXPECT_EQ(bt.state, boss_fighting);
  EXPECT_EQ(bt.done_mask, 0u);
  boss(1, 0x6B, 2800);
  frame();
  boss(1, 0x6B, 0);  // 2800 to 0 is sudden
  frame();
  EXPECT_EQ(bt.state, boss_fighting);
  gone(1);
  frame();
  EXPECT_EQ(bt.state, boss_time_up);
  EXPECT_EQ(bt.done_mask, 1u);
  EXPECT_EQ(tracker_take_boss_events(), 0u);

  // The next visit: the stage boss, then the true last boss, both defeated.
  in_area(3, 1);
  in_area(4, 1);
  set_score(0, 100);
  boss(1, 0x6B, 100);
  frame();
  set_score(0, 100 + 500000);
  frame();
  EXPECT_EQ(bt.done_mask, 1u);
  EXPECT_EQ(tracker_take_boss_events(), 1u);
  gone(1);
  boss(0, 0x7C, 90);
  frame();
  EXPECT_EQ(bt.kind, 0x7C);
  set_score(0, 100 + 500000 + 999999);
  frame();
  EXPECT_EQ(bt.state, boss_fighting);
  set_score(0, 100 + 500000 + 999999 + 1000000);
  frame();
  EXPECT_EQ(bt.state, boss_defeated);
  EXPECT_EQ(bt.done_mask, 3u);
  EXPECT_EQ(tracker_take_boss_events(), 2u);
  // Elsewhere the true last boss is not looked for.
  in_area(4, 0);
  boss(0, 0x7C, 90);
  frame();
  EXPECT_EQ(bt.state, boss_none);
}

TEST_F(Bosses, ScansAll64RecordsWithoutStoppingAtTheScheduler) {
  in_area(2, 0);
  boss(63, 0x4B, 600);
  frame();
  EXPECT_EQ(bt.state, boss_fighting);
  EXPECT_EQ(bt.health, 600);
}

TEST_F(Bosses, MidbossResultsShowFor180Frames) {
  in_area(3, 0);  // midboss type 30: B +24 and B +28
  put_record(5, 0x1E, body);
  put_word(body + 24, 40);
  put_word(body + 28, 60);
  frame();
  EXPECT_EQ(mt.state, midboss_fighting);
  EXPECT_EQ(mt.health, 100);
  put_word(body + 28, 0xFFF0);  // negative: 0
  frame();
  EXPECT_EQ(mt.health, 40);
  EXPECT_EQ(mt.max_health, 100);
  gone(5);
  frame();
  EXPECT_EQ(mt.state, midboss_escaped);
  EXPECT_EQ(mt.done, 1);
  EXPECT_EQ(mt.result_frames, 180);
  EXPECT_EQ(tracker_take_boss_events(), 0u);
  for (i32 i = 0; i < 179; i++) frame();
  EXPECT_EQ(mt.state, midboss_escaped);
  frame();
  EXPECT_EQ(mt.state, midboss_none);
  EXPECT_EQ(mt.done, 1);
  put_record(5, 0x1E, body);
  frame();
  EXPECT_EQ(mt.state, midboss_none);  // done until the area changes
}

TEST_F(Bosses, AMidbossShotDownAndNoneLookedForPastTheBossProgress) {
  in_area(4, 0);  // type 139: B +24 and B +184
  put_record(0, 0x8B, body);
  put_record(1, 0x8B, body + 0x400);
  put_word(body + 184, 30);
  put_word(body + 0x400 + 24, 20);
  frame();
  EXPECT_EQ(mt.health, 50);
  put_word(body + 184, 0);
  put_word(body + 0x400 + 24, 0);
  frame();
  EXPECT_EQ(mt.state, midboss_defeated);
  EXPECT_EQ(mt.result_frames, 180);
  EXPECT_EQ(tracker_take_boss_events(), 4u);

  // Each stage's midboss type, looked for only below the stage's boss progress;
  // another stage's midboss is not.
  const u8 midboss[5] = {0x42, 0x13, 0x21, 0x1E, 0x8B};
  const u16 boss_progress[5] = {555, 576, 629, 888, 539};
  for (u16 st = 0; st < 5; st++) {
    SCOPED_TRACE(st);
    SetUp();
    in_area(st, 0);
    put_record(0, midboss[(st + 1) % 5], body);
    put_word(body + 24, 10);
    wr(stage_progress, static_cast<u16>(boss_progress[st] - 1));
    frame();
    EXPECT_EQ(mt.state, midboss_none);
    put_record(0, midboss[st], body);
    wr(stage_progress, boss_progress[st]);
    frame();
    EXPECT_EQ(mt.state, midboss_none);
    wr(stage_progress, static_cast<u16>(boss_progress[st] - 1));
    frame();
    EXPECT_EQ(mt.state, midboss_fighting);
    EXPECT_EQ(mt.health, 10);
  }
}

// ---- History ----

TEST_F(Trackers, TheHistoryHalvesItselfAt104Points) {
  start_game();
  sh.top_score = 2;
  sh.point_count = 104;
  sh.frames_per_point = 8;
  for (i32 k = 0; k < 104; k++) {
    sh.history[0][k] = static_cast<float>(k);
    sh.in_game[0][k] = k % 4 == 1;
    sh.in_game[1][k] = 0;
  }
  sh.stage_mark_count = 3;
  sh.stage_marks[0] = 10;
  sh.stage_marks[1] = 51;
  sh.stage_marks[2] = 103;
  const i32 passed[5] = {-1, 20, 7, -1, 99};
  std::memcpy(sh.passed_at, passed, sizeof passed);
  sh.score_now[0] = 3;
  tracker_record_score_history();
  EXPECT_EQ(sh.point_count, 53);
  EXPECT_EQ(sh.frames_per_point, 16);
  for (i32 k = 0; k < 52; k++) {
    EXPECT_EQ(sh.history[0][k], static_cast<float>(2 * k + 1)) << k;
    EXPECT_EQ(sh.in_game[0][k], k % 2 == 0 ? 1 : 0) << k;
  }
  EXPECT_EQ(sh.history[0][52], 1.5f);
  EXPECT_EQ(sh.in_game[0][52], 1);
  EXPECT_EQ(sh.stage_marks[0], 5u);
  EXPECT_EQ(sh.stage_marks[1], 25u);
  EXPECT_EQ(sh.stage_marks[2], 51u);
  const i32 halved[5] = {-1, 10, 3, -1, 49};
  for (i32 k = 0; k < 5; k++) EXPECT_EQ(sh.passed_at[k], halved[k]);
}

TEST_F(Trackers, PointsEveryEighthFrameAndAtMost24StageMarks) {
  const u32 ranking[5] = {1000, 800, 600, 400, 200};
  set_ranking(ranking);
  start_game();
  EXPECT_EQ(sh.top_score, 1000u);
  EXPECT_EQ(sh.point_count, 0);
  for (i32 i = 0; i < 6; i++) frame();
  EXPECT_EQ(sh.point_count, 1);  // 8 frames since the game began
  set_score(0, 700);
  frame();
  EXPECT_EQ(sh.passed_at[4], 1);
  EXPECT_EQ(sh.passed_at[3], 1);
  EXPECT_EQ(sh.passed_at[2], 1);
  EXPECT_EQ(sh.passed_at[1], -1);
  for (i32 i = 0; i < 7; i++) frame();
  EXPECT_EQ(sh.point_count, 2);
  EXPECT_FLOAT_EQ(sh.history[0][1], 0.7f);
  EXPECT_EQ(sh.in_game[0][1], 1);
  EXPECT_EQ(sh.in_game[1][1], 0);
  for (i32 i = 0; i < 30; i++) {
    set_area(static_cast<u16>((i + 1) % 2), 0);
    frame();
  }
  EXPECT_EQ(sh.stage_mark_count, 24);
  EXPECT_EQ(sh.last_stage, 0u);  // the 24th change went to stage 0
}

// ---- Save states ----

TEST_F(Trackers, SaveStatesCarryTheWholeBlock) {
  start_game();
  set_score(0, 4242);
  for (i32 i = 0; i < 20; i++) frame();
  bt.kind = 0x31;
  mt.result_frames = 77;
  u8* block = tracker_save_state();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[0], 1);
  tracker_reset();
  EXPECT_EQ(ts.tracked, 0);
  tracker_load_state(nullptr);  // nothing changes
  EXPECT_EQ(ts.tracked, 0);
  tracker_load_state(block);
  EXPECT_EQ(ts.tracked, 1);
  EXPECT_EQ(sh.point_count, 2);
  EXPECT_EQ(sh.score_now[0], 4242u);
  EXPECT_EQ(tg.play_frames, 21u);
  EXPECT_EQ(bt.kind, 0x31);
  EXPECT_EQ(mt.result_frames, 77);
  u8* again = tracker_save_state();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(std::memcmp(block, again, tracker_state_bytes), 0);
  std::free(again);
  std::free(block);
}

TEST_F(Trackers, ResetKeepsTheRunAndTheToast) {
  start_game();
  achievement_toast.frames_left = 5;
  area_scores.best[2] = 99;
  tracker_reset();
  EXPECT_EQ(ts.tracked, 0);
  EXPECT_EQ(bt.area, -1);
  EXPECT_EQ(mt.area, -1);
  EXPECT_EQ(sh.ranking_noted, 0);
  EXPECT_EQ(area_scores.best[2], 99u);
  EXPECT_EQ(area_scores.run_games, 1u);
  EXPECT_EQ(achievement_toast.frames_left, 5);
  frame();  // counts the toast down, tracked or not
  EXPECT_EQ(achievement_toast.frames_left, 4);
}

TEST_F(Trackers, EnemyBulletsCountInMode7Only) {
  put_bullet(0, 0, 0);
  put_bullet(74, 0, 0);
  put_bullet(10, 0, 0);
  put_word(enemy_bullets.at(10), 0x9100);  // to be freed
  set_mode(7);
  EXPECT_EQ(tracker_count_enemy_bullets(), 2u);
  set_mode(6);
  EXPECT_EQ(tracker_count_enemy_bullets(), 0u);
}

}  // namespace trackers_test
