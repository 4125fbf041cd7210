/*
 * Checks the lifetime statistics by poking a game's values into work RAM and counting one board
 * frame at a time. Most counts come from the change between two counted frames, so a test sets a
 * value, counts a frame and then looks at the totals. Other tests cover the text file, line by
 * line and as a whole, and the texts of the statistics screen. Saves go through the file writer,
 * so a test shuts it down before reading the file, and later saves still work after that.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "frontend/trackers.h"
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "records/records.h"
#include "records/stats.h"
#include "shell/file_writer.h"
#include "support/rom_forge.h"
#include "support/tracker_fixture.h"

namespace stats_test {

using forge::TempDir;

// The totals are one global shared by all tests, which is why the fixture clears them before and
// after each.
LifetimeStats& ls = lifetime_stats;

// One board frame. A false eligible stands for a frame with a cheat on, and boss events arrive as
// flags because they are not read from the RAM set up here. The lag mark has to be set before the
// count reads it.
void frame(bool eligible = true, u32 boss_events = 0, bool lag = false) {
  m68k_state.lagged = lag ? 1 : 0;
  stats_count_frame(eligible, boss_events);
}
void frames(i32 n) {
  for (i32 i = 0; i < n; i++) frame();
}

// Takes a game from ship select (mode 11) into play (mode 7) with a frame counted in each, since
// counting begins at the ship select. Afterwards one play frame is already on the books, which the
// totals below include. Ship types 0, 4 and 2 count under ship[0], ship[1] and ship[2].
void begin(u16 ship = 0, u16 area_stage = 0, u16 area_loop = 0) {
  trackfix::set_area(area_stage, area_loop);
  trackfix::set_player(0, 3, true);
  wr(ship_type, p1_ship, ship);
  trackfix::set_mode(11);
  frame();
  trackfix::set_mode(7);
  frame();
}

class Statistics : public ::testing::Test {
 protected:
  void SetUp() override {
    trackfix::clear();
    stats_forget_all();
  }
  // Pending writes finish here while the temporary folder still exists; dir is destroyed only
  // after TearDown.
  void TearDown() override {
    filewriter_shutdown();
    stats_forget_all();
  }
  TempDir dir;
};

TEST_F(Statistics, CountsAGameFromWorkRam) {
  begin(4);  // ship type 4 counts as type B
  EXPECT_EQ(ls.counter[stat_games], 1u);
  EXPECT_EQ(ls.counter[stat_credits], 1u);
  EXPECT_EQ(ls.ship[1].games, 1u);
  EXPECT_EQ(ls.area[0].reached, 1u);
  EXPECT_EQ(ls.counter[stat_play_frames], 1u);

  wr(p1_bees, u16{5});
  wr(ship_bombs, p1_ship, u16{3});
  // Power is compared in half steps, twice ship_power plus ship_half_power: 2 * 1 + 1 = 3 here,
  // then 2 * 2 + 1 = 5 below. The rise from 0 to 3 is ignored, the rise from 3 to 5 counts as two.
  wr(ship_power, p1_ship, u16{1});
  wr(ship_half_power, p1_ship, u16{1});  // 1.5 steps: power value 3
  wr(chain_count, p1_chain, u16{41});
  wr(rank, u8{20});
  trackfix::set_score(0, 123456);
  frame();
  EXPECT_EQ(ls.counter[stat_bees], 5u);
  EXPECT_EQ(ls.counter[stat_bomb_items], 0u);  // 0 -> 3 bombs is no item
  EXPECT_EQ(ls.counter[stat_power_ups], 0u);   // a rise of 3 half steps is no power-up
  EXPECT_EQ(ls.counter[stat_best_chain], 41u);
  EXPECT_EQ(ls.counter[stat_best_rank], 20u);
  EXPECT_EQ(ls.counter[stat_best_score_normal], 123456u);
  EXPECT_EQ(ls.ship[1].best_score, 123456u);

  wr(ship_bombs, p1_ship, u16{4});  // an item
  wr(ship_power, p1_ship, u16{2});  // 4 + 1: two half steps
  frame();
  EXPECT_EQ(ls.counter[stat_bomb_items], 1u);
  EXPECT_EQ(ls.counter[stat_power_ups], 2u);

  // The fall from 4 bombs to 3 happens in the one frame where the bomb flag is set, and counts as
  // a bomb used.
  ram_write16(bomb_flags.address, 0x8000);
  wr(ship_bombs, p1_ship, u16{3});
  frame();
  ram_write16(bomb_flags.address, 0);
  EXPECT_EQ(ls.counter[stat_bombs_used], 1u);

  trackfix::set_player(0, 4, true);  // an extend
  frame();
  EXPECT_EQ(ls.counter[stat_extra_lives], 1u);
  trackfix::set_player(0, 3, false);  // a ship lost
  frame();
  EXPECT_EQ(ls.counter[stat_deaths], 1u);
  EXPECT_EQ(ls.area[0].deaths, 1u);
  // Five play frames came before the one that shows the loss: one in begin() and four here.
  EXPECT_EQ(ls.counter[stat_longest_life_frames], 5u);

  // A destroyed enemy is seen as its slot's word going from 0xA000 to 0x8100, so a frame must be
  // counted between the two writes.
  trackfix::put_word(body_pool_a + 32 * 149, 0xA000);
  frame();
  trackfix::put_word(body_pool_a + 32 * 149, 0x8100);
  frame(true, boss_event_area_boss | boss_event_midboss);
  EXPECT_EQ(ls.counter[stat_enemies], 1u);
  EXPECT_EQ(ls.counter[stat_bosses], 1u);
  EXPECT_EQ(ls.counter[stat_midbosses], 1u);
  EXPECT_EQ(ls.counter[stat_true_boss], 0u);

  // Moving on to the next area is what clears the one before, and the five bees set earlier become
  // that area's best.
  trackfix::set_area(1, 0);
  frame();
  EXPECT_EQ(ls.counter[stat_areas_cleared], 1u);
  EXPECT_EQ(ls.area[0].cleared, 1u);
  EXPECT_EQ(ls.area[1].reached, 1u);
  EXPECT_EQ(ls.area[0].best_bees, 5u);

  // Leaving play for mode 8 and coming back counts as a continue and costs a credit. The mode 8
  // frame adds no play time, so the total is ten: one from begin() and nine here.
  trackfix::set_mode(8);
  frame();
  trackfix::set_mode(7);
  frame();
  EXPECT_EQ(ls.counter[stat_continues], 1u);
  EXPECT_EQ(ls.counter[stat_credits], 2u);
  EXPECT_EQ(ls.counter[stat_play_frames], 10u);
  EXPECT_EQ(ls.ship[1].play_frames, 10u);
}

// The ship is lost during a lagged frame. The loss is counted one frame later, as the lagged frame
// does not become the new point of comparison, while the boss event passed with it is not counted
// there.
TEST_F(Statistics, LagFramesAddPlayTimeOnly) {
  begin();
  trackfix::set_player(0, 2, false);
  frame(true, boss_event_area_boss, true);
  EXPECT_EQ(ls.counter[stat_play_frames], 2u);
  EXPECT_EQ(ls.ship[0].play_frames, 2u);
  EXPECT_EQ(ls.counter[stat_deaths], 0u);
  EXPECT_EQ(ls.counter[stat_bosses], 0u);
  frame();
  EXPECT_EQ(ls.counter[stat_deaths], 1u);
}

// The difficulty's record takes the higher of both scores, 777777, but the ship's record belongs
// to player one and stays at 1000.
TEST_F(Statistics, PlayerTwoBeatsTheDifficultysBestButNotTheShips) {
  begin(2);
  wr(difficulty, u16{3});
  trackfix::set_player(1, 3, true);
  trackfix::set_score(1, 777777);
  trackfix::set_score(0, 1000);
  frame();
  EXPECT_EQ(ls.counter[stat_best_score_very_hard], 777777u);
  EXPECT_EQ(ls.ship[2].best_score, 1000u);
}

TEST_F(Statistics, ACheatInAreaThreeKeepsTheCountsOfAreasOneAndTwo) {
  const std::string path = dir.file("korvalis.stats");
  stats_load(path.c_str());
  begin();
  trackfix::set_area(1, 0);
  frame();
  trackfix::set_area(2, 0);
  frame();
  // Pending writes must finish before the file is removed, or one of them could bring it back.
  // From here on, a file that exists proves a save after the cheat.
  filewriter_shutdown();
  std::remove(path.c_str());
  frame(false);  // a cheat, for one frame
  // Without the cheat this step would clear area index 2 and reach index 3. One ineligible frame
  // ends the counting for the rest of the game, so play time stays at 3: one frame from begin()
  // and one for each area change.
  trackfix::set_area(3, 0);
  frames(3);
  trackfix::set_mode(1);  // the game's end does not save it
  frame();
  filewriter_shutdown();
  EXPECT_EQ(forge::read_text_file(path), "");
  EXPECT_EQ(ls.counter[stat_games], 1u);
  EXPECT_EQ(ls.counter[stat_areas_cleared], 2u);
  EXPECT_EQ(ls.area[0].cleared, 1u);
  EXPECT_EQ(ls.area[1].cleared, 1u);
  EXPECT_EQ(ls.area[2].cleared, 0u);
  EXPECT_EQ(ls.area[3].reached, 0u);
  EXPECT_EQ(ls.counter[stat_play_frames], 3u);
  // The next game counts again from its ship select.
  begin();
  EXPECT_EQ(ls.counter[stat_games], 2u);
}

TEST_F(Statistics, SavesEveryThreeThousandFourHundredTwentyFramesOfPlay) {
  const std::string path = dir.file("korvalis.stats");
  stats_load(path.c_str());
  begin();
  // begin() has counted one play frame, so these bring the total to 3419, one short of the save.
  // The next frame makes 3420.
  frames(3418);
  filewriter_shutdown();
  EXPECT_EQ(forge::read_text_file(path), "");
  frame();
  filewriter_shutdown();
  EXPECT_NE(forge::read_text_file(path).find("play_frames = 3420\n"), std::string::npos);
}

TEST_F(Statistics, TheFileRoundTrip) {
  const std::string path = dir.file("korvalis.stats");
  stats_load(path.c_str());
  // Every field gets a value that shows its place: counter i holds 1000 * i + 7, so credits, the
  // second, reads 1007. Area index 9 gives 9 10 11 13, and the ship record uses the largest 32-bit
  // number.
  for (i32 i = 0; i < stats_counter_count; i++) ls.counter[i] = 1000u * static_cast<u32>(i) + 7;
  for (i32 k = 0; k < stats_area_count; k++) ls.area[k] = AreaStats{u32(k), u32(k) + 1, u32(k) + 2, 13};
  ls.ship[2] = ShipStats{5, 4294967295u, 9};
  const LifetimeStats saved = ls;
  stats_save();
  filewriter_shutdown();
  const std::string text = forge::read_text_file(path);
  // rfind with position 0 matches only at the start of the text, so this checks how the file
  // begins.
  EXPECT_EQ(text.rfind("; Korvalis's lifetime statistics (arcade games only: not training, cheats or save states)\n"
                       "[stats]\ngames = 7\ncredits = 1007\n",
                       0),
            0u);
  EXPECT_NE(text.find("area10 = 9 10 11 13\nship_a = 0 0 0\nship_b = 0 0 0\nship_c = 5 4294967295 9\n"),
            std::string::npos);
  // The totals are emptied first, so the comparison below can only succeed with values that came
  // from the file.
  stats_forget_all();
  stats_load(path.c_str());
  EXPECT_EQ(std::memcmp(&ls, &saved, sizeof ls), 0);
}

TEST_F(Statistics, NumbersAboveThirtyTwoBitsAreSkipped) {
  const std::string path = dir.file("korvalis.stats");
  // The limit is 4294967295, which is accepted, while 4294967296 is not. Length alone does not
  // matter: 22 digits with leading zeros still give 42. One number too large drops its whole line,
  // so area2 keeps none of its values, and the lines after it are still read.
  std::ofstream(path) << "games = 11\n"
                         "credits = 1099511627776\n"
                         "continues = 33\n"
                         "deaths = " << std::string(80, '9') << "\n"
                         "bees = 44\n"
                         "area2 = 1 2 1099511627776 4\n"
                         "area3 = 5 6 7 8\n"
                         "ship_b = 1 " << std::string(80, '7') << " 3\n"
                         "ship_c = 1 2 3\n"
                         "enemies = 0000000000000000000042\n"
                         "bombs_used = 4294967296\n"
                         "bomb_items = 4294967295\n";
  stats_load(path.c_str());
  EXPECT_EQ(ls.counter[stat_games], 11u);
  EXPECT_EQ(ls.counter[stat_credits], 0u);
  EXPECT_EQ(ls.counter[stat_continues], 33u);
  EXPECT_EQ(ls.counter[stat_play_frames], 0u);
  EXPECT_EQ(ls.counter[stat_deaths], 0u);
  EXPECT_EQ(ls.counter[stat_bees], 44u);
  EXPECT_EQ(ls.area[1].reached, 0u);
  EXPECT_EQ(ls.area[2].best_bees, 8u);
  EXPECT_EQ(ls.ship[1].games, 0u);
  EXPECT_EQ(ls.ship[2].play_frames, 3u);
  EXPECT_EQ(ls.counter[stat_enemies], 42u);
  EXPECT_EQ(ls.counter[stat_bombs_used], 0u);
  EXPECT_EQ(ls.counter[stat_bomb_items], 4294967295u);
}

TEST_F(Statistics, LinesThatFitNoPatternAreSkipped) {
  // Keys are case sensitive, areas run from 1 to 10 and an area needs all four numbers. Leading
  // spaces, tried below, do no harm.
  const char* lines[] = {"ship_A = 9 9 9\n", "area11 = 1 2 3 4\n", "area0 = 1 2 3 4\n", "area1 = 1 2 3\n",
                         "mystery = 5\n",    "[stats]\n",          "; games = 5\n",     "GAMES = 5\n"};
  for (const char* line : lines) stats_apply_line(line);
  const LifetimeStats zero{};
  EXPECT_EQ(std::memcmp(&ls, &zero, sizeof ls), 0);
  stats_apply_line("  ship_a = 1 2 3\n");
  EXPECT_EQ(ls.ship[0].games, 1u);
  EXPECT_EQ(ls.ship[0].best_score, 2u);
  EXPECT_EQ(ls.ship[0].play_frames, 3u);
}

TEST(StatisticsTime, FormatsMinutesAndHours) {
  struct Case {
    u32 frames;
    const char* text;
  };
  // Seconds are cut off, not rounded. At about 57.55 frames a second, 207 frames last 3.6 seconds
  // and show as 0:03, and the first full minute is reached at 3454. The last case is the largest
  // count a u32 can hold.
  for (const Case c : {Case{0, "0:00"}, Case{207, "0:03"}, Case{3453, "0:59"}, Case{3454, "1:00"}, Case{207200, "1:00:00"},
                       Case{4294967295u, "20730:22:31"}}) {
    char out[24];
    stats_format_time(out, sizeof out, c.frames);
    EXPECT_STREQ(out, c.text) << c.frames;
  }
}

TEST_F(Statistics, Rows) {
  ASSERT_EQ(stats_row_count(), 67);
  ls.area[9] = AreaStats{4, 3, 2, 11};
  ls.counter[stat_play_frames] = 207200;
  ls.counter[stat_best_score_easy] = 4294967295u;
  ls.ship[1].games = 12;
  struct Row {
    i32 row;
    const char* label;
    const char* value;
  };
  // Headings have a label but a null value, and rows outside 0 to 66 have an empty label as well.
  // Areas take three rows each after the heading at 36, so area 10 starts at 37 + 9 * 3 = 64. Its
  // first row shows cleared over reached.
  const Row rows[] = {
      {0, "TOTALS", nullptr},         {4, "PLAY TIME", "1:00:00"},     {8, "MID-BOSSES DOWN", "0"},
      {18, "RECORDS", nullptr},       {22, "BEST EASY", "4294967295"}, {25, "BEST V.HARD", "0"},
      {30, "TYPE B GAMES", "12"},     {35, "  PLAY TIME", "0:00"},     {36, "AREAS", nullptr},
      {64, "AREA 10 CLEARED", "3 / 4"}, {65, "  DEATHS", "2"},         {66, "  BEST BEES", "11 / 13"},
      {67, "", nullptr},              {-1, "", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_STREQ(stats_row_label(r.row), r.label);
    if (r.value == nullptr)
      EXPECT_EQ(stats_row_value(r.row), nullptr);
    else
      EXPECT_STREQ(stats_row_value(r.row), r.value);
  }
}

}  // namespace stats_test
