/*
 * Draws the classic side panels into two plain pixel buffers and reads them back, either as single
 * pixels or as rows of text recognised through the installed menu font. A test first puts a game
 * state in place, through the tracker fixture's helpers or by writing board memory and
 * tracker_state directly, then calls draw() and checks the result. The pixel and text readers
 * index with the width kept by the last draw(), so they must follow one. The last two tests leave
 * draw() aside and call the help panel and the bee icon directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/m68k_prelude.h"
#include "board/romset.h"
#include "frontend/panels.h"
#include "frontend/trackers.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/menu_font.h"
#include "support/tracker_fixture.h"

namespace classic_panels_test {

using namespace trackfix;

// Fills the buffers before drawing, so a pixel that still holds it was not written.
constexpr u32 untouched = 0x123456;
std::vector<u32> left_buffer, right_buffer;

class ClassicPanels : public testing::Test {
 protected:
  void SetUp() override {
    clear();
    menu_font_install();
    // A held button is a cleared bit, so all ones means that nothing is pressed on either port.
    board_memory.ports[0] = board_memory.ports[1] = 0xFFFF;
    panel_set_status(PanelStatus{});
    panel_set_fps_figures(FpsFigures{}, false);
    // The 64 extra pixels lie beyond the widest panel, so even at width 256 the pixel just past
    // the last row can be read and checked.
    left_buffer.assign(panel_max_width * panel_rows + 64, untouched);
    right_buffer.assign(panel_max_width * panel_rows + 64, untouched);
  }
  void TearDown() override {
    menu_font_remove();
    clear();
  }
  // The panel gets the width as asked, while the fixture keeps the clamped one for its readers.
  // Both must agree on the row length: if the panel clamped differently, each row read back would
  // be shifted against the one drawn. The buffers are not refilled between draws.
  void draw(i32 w = 120) {
    width = std::clamp(w, panel_min_width, panel_max_width);
    panel_draw_classic(left_buffer.data(), right_buffer.data(), w);
  }
  u32 left(i32 x, i32 y) const { return left_buffer[y * width + x]; }
  u32 right(i32 x, i32 y) const { return right_buffer[y * width + x]; }
  SeenText left_text(i32 y) const { return menu_font_read(left_buffer.data(), y, width); }
  SeenText right_text(i32 y) const { return menu_font_read(right_buffer.data(), y, width); }
  // The colour of a text's first glyph on a row, 0 when the row does not hold it.
  static u32 colour_of(const SeenText& seen, const std::string& text) {
    // The text and its colours run in parallel, one colour a character, so the position of the
    // first match also finds its colour. A short text such as "2" matches its first occurrence in
    // the row.
    const std::size_t at = seen.text.find(text);
    return at == std::string::npos ? 0 : seen.colours[at];
  }
  i32 width = 120;
};

TEST_F(ClassicPanels, TheWidthIsHeldWithin120And256) {
  // 40 and 119 must come out as 120, and 257 and 1000 as 256; the others are kept as they are.
  for (i32 asked : {40, 119, 120, 200, 256, 257, 1000}) {
    // Refilled for each width, so the check past the panel judges this draw alone.
    std::fill(left_buffer.begin(), left_buffer.end(), untouched);
    draw(asked);
    EXPECT_EQ(left(width - 1, 17), panel_frame_colour) << asked;
    EXPECT_EQ(left(width - 2, 17), panel_background) << asked;
    EXPECT_EQ(left(0, 319), panel_frame_colour);
    EXPECT_EQ(left_buffer[width * panel_rows], untouched) << asked;  // nothing past the panel
    EXPECT_EQ(left_text(4).text, "GET POINT");
    // Nine glyphs of 8 pixels are 72 wide, so the title starts at 24 in a panel of 120 and at 92
    // in one of 256.
    EXPECT_EQ(left_text(4).x, (width - 72) / 2);
  }
}

TEST_F(ClassicPanels, WithoutAGameEverythingIsDim) {
  draw();
  const SeenText top = left_text(26);
  EXPECT_EQ(colour_of(top, "1P"), panel_dim);
  EXPECT_EQ(colour_of(top, "CHAIN"), panel_dim);
  // Column 2, row 7 of the glyph, enlarged three times from its corner at (8, 40): pixel (14, 61).
  EXPECT_EQ(left(8 + 3 * 2, 40 + 3 * 7), panel_dim);  // the count "0" at scale 3
  EXPECT_EQ(colour_of(left_text(56), "HIT"), panel_dim);
  const SeenText rank = left_text(126);
  EXPECT_EQ(colour_of(rank, "RANK"), panel_dim);
  EXPECT_EQ(colour_of(rank, "-"), panel_dim);
  EXPECT_EQ(left(8, 248), panel_frame_colour);  // the bees row
  EXPECT_EQ(left(8, 281), panel_frame_colour);  // the input widget
  EXPECT_EQ(colour_of(right_text(206), "AREA"), panel_dim);
  EXPECT_EQ(colour_of(right_text(258), "STAGE PROGRESS"), panel_dim);
  // Not dimmed without a game, unlike the area and progress labels around it.
  EXPECT_EQ(colour_of(right_text(176), "TOP"), panel_label);
  EXPECT_EQ(right_text(22).text, "VS #1 SCORE");
}

TEST_F(ClassicPanels, TwoPlayersShareTheLeftPanel) {
  set_player(1, 3, true);
  start_game();
  draw();
  EXPECT_EQ(colour_of(left_text(26), "1P"), panel_orange);
  EXPECT_EQ(colour_of(left_text(122), "2P"), panel_sky);
  // The widget's frame runs from column 8 to column width - 9, here 111; column 112 is background
  // again.
  EXPECT_EQ(left(8, 216), panel_frame_colour);  // the rank widget
  EXPECT_EQ(left(width - 9, 216), panel_frame_colour);
  EXPECT_EQ(left(width - 8, 216), panel_background);
  // Searching backwards from position 0 can match at the start alone, so the row has to begin with
  // RANK.
  EXPECT_EQ(left_text(222).text.rfind("RANK", 0), 0u);
  EXPECT_EQ(left(8, 250), panel_frame_colour);  // the compact areas widget
  EXPECT_EQ(colour_of(left_text(256), "1"), panel_yellow);
  // With one player a frame starts on this row. With two, the compact areas widget starts two rows
  // lower and takes that place.
  EXPECT_EQ(left(8, 248), panel_background);  // no bees row
  EXPECT_EQ(left(40, 281), panel_background);  // no input widget
}

TEST_F(ClassicPanels, PlayerTwoAlone) {
  start_game();
  set_player(0, 0, false);
  set_player(1, 2, true);
  // Bit 4 cleared on player 2's port and bit 5 on player 1's. A widget that read the wrong port
  // would light B instead of S, which the checks below would catch.
  board_memory.ports[1] = 0xFFEF;  // player 2's shot
  board_memory.ports[0] = 0xFFDF;  // player 1's bomb, not shown
  draw();
  EXPECT_EQ(colour_of(left_text(26), "2P"), panel_sky);
  EXPECT_EQ(left_text(26).text.find("1P"), std::string::npos);
  EXPECT_EQ(left(8, 120), panel_frame_colour);  // rank
  EXPECT_EQ(colour_of(left_text(160), "AREAS"), panel_label);
  EXPECT_EQ(left(8, 281), panel_frame_colour);
  EXPECT_EQ(left(45, 291), panel_gold);        // S pressed
  EXPECT_EQ(left(70, 292), panel_background);  // B not
  EXPECT_EQ(left(68, 292), panel_label);       // its border
}

TEST_F(ClassicPanels, ChainBarsByTheTimer) {
  start_game();
  wr(chain_count, p1_chain, u16{5});
  struct Case {
    u16 timer;
    u32 colour;
  };
  // 7 and 8, then 15 and 16, stand on either side of the colour changes; 30 fills the bar and 45
  // goes beyond it.
  const Case cases[] = {{7, panel_red}, {8, panel_yellow}, {15, panel_yellow}, {16, panel_green},
                        {30, panel_green}, {45, panel_green}};
  for (const Case& c : cases) {
    wr(chain_timer, p1_chain, c.timer);
    draw();
    // The bar fills the columns inside its border, 102 at width 120, starting at column 9. A timer
    // of 7 gives 7 * 102 / 30 = 23, so columns 9 to 31 are red and 32 is background. From 30 on
    // the end is 111, the border itself, hence the other colour expected there.
    const i32 end = std::min<i32>(c.timer, 30) * (width - 18) / 30 + 9;
    EXPECT_EQ(left(9, 80), c.colour) << c.timer;
    EXPECT_EQ(left(end - 1, 80), c.colour) << c.timer;
    EXPECT_EQ(left(end, 80), c.timer >= 30 ? panel_label : panel_background) << c.timer;
    EXPECT_EQ(left(8 + 3 * 2, 40 + 3 * 7), panel_gold);  // the count while the timer runs
  }
  // The timer's number: ink over the bar, its colour beyond.
  wr(chain_timer, p1_chain, u16{30});
  draw();
  // Two digits are 16 wide and start at column 52, well inside the full bar, so the glyph's corner
  // pixel is drawn in ink.
  EXPECT_EQ(left((width - 16) / 2, 72), panel_ink);
  wr(chain_timer, p1_chain, u16{7});
  draw();
  // One digit starts at column 56, past the bar's end at 32, so it keeps its usual outline and
  // value colours.
  EXPECT_EQ(left((width - 8) / 2, 72), panel_outline);
  EXPECT_EQ(left((width - 8) / 2 + 2, 72 + 7), panel_value);
  wr(chain_timer, p1_chain, u16{0});
  draw();
  EXPECT_EQ(left(9, 80), panel_background);
  EXPECT_EQ(left(8 + 3 * 2, 40 + 3 * 7), panel_label);
}

TEST_F(ClassicPanels, RankBarStopsAt63) {
  start_game();
  struct Case {
    u8 rank;
    u32 colour;
    const char* text;
  };
  // The colour changes after each third of 63: 21 to 22 and 42 to 43. The text shows the true rank
  // even above the limit, as 70/63 does, while the bar is held at 63.
  const Case cases[] = {{21, panel_green, "21/63"}, {22, panel_yellow, "22/63"}, {42, panel_yellow, "42/63"},
                        {43, panel_red, "43/63"},   {70, panel_red, "70/63"}};
  for (const Case& c : cases) {
    wr(rank, c.rank);
    draw();
    // Rank 21 gives 21 * 102 / 63 = 34, so the first empty column is 43. Rank 63 or more ends at
    // 111, which is the border.
    const i32 end = std::min<i32>(c.rank, 63) * (width - 18) / 63 + 9;
    EXPECT_EQ(colour_of(left_text(126), c.text), panel_value) << c.text;
    EXPECT_EQ(left(9, 140), c.colour);
    EXPECT_EQ(left(end - 1, 140), c.colour);
    EXPECT_EQ(left(end, 140), c.rank >= 63 ? panel_label : panel_background);
  }
}

TEST_F(ClassicPanels, ARankingEntryAboveANoughtFirstHasNoRow) {
  const u32 ranking[5] = {0, 99999999, 0, 0, 5};
  set_ranking(ranking);
  start_game();
  // With a first entry of 0 the scale's top is 1, so even the entry of 5 would stand at five times
  // the plot's height.
  ASSERT_EQ(tracker_state.history.top_score, 1u);
  draw();
  // The whole plot is searched: 88 rows from 44 to 131 and the columns between its side borders.
  // No ranking colour may appear, not even clamped to an edge.
  for (i32 y = 44; y <= 131; y++)
    for (i32 x = 8; x < width - 8; x++)
      for (u32 colour : panel_ranking_colours) ASSERT_NE(right(x, y), colour) << x << " " << y;
  EXPECT_EQ(right_text(34).text, "100%");
  // A score far above the noted #1: the scale's text is held within an int.
  tracker_state.history.point_count = 1;
  tracker_state.history.in_game[0][0] = 1;
  // History values are shares of the top score, so this one is about 10,000,000,000 percent. That
  // is more than an int holds, and the text stops at the largest int.
  tracker_state.history.history[0][0] = 99999999.0f;
  draw();
  EXPECT_EQ(right_text(34).text, "2147483647%");
  EXPECT_EQ(right(8, 131), panel_orange);  // point 0 is column 8 alone at this width
  EXPECT_EQ(right(8, 45), panel_orange);
}

TEST_F(ClassicPanels, TheGraphDrawsBothPlayersAndTheRanking) {
  const u32 ranking[5] = {1000, 800, 600, 400, 200};
  set_ranking(ranking);
  start_game();
  ScoreHistory& h = tracker_state.history;
  h.point_count = 3;
  // Shares of the top score of 1000, which scales the plot: 1.0 reaches its top row.
  const float p1[3] = {0.25f, 0.5f, 1.0f}, p2[3] = {0.0f, 0.9f, 0.1f};
  for (i32 k = 0; k < 3; k++) {
    h.history[0][k] = p1[k];
    h.history[1][k] = p2[k];
    h.in_game[0][k] = h.in_game[1][k] = 1;
  }
  h.in_game[1][0] = 0;  // player 2's line from point 1 on
  h.passed_at[4] = 0;   // passed 200 at point 0; 400 is next
  // Already above entry 4's 400, yet that entry is still the next one below: what counts as passed
  // comes from passed_at and not from this score.
  h.score_now[0] = 500;
  draw(200);
  // x(k) = 184 k / 104 + 8: points 0, 1, 2 at columns 8, 9, 11.
  EXPECT_EQ(right(9, 131 - 43), panel_orange);  // 0.5: 44 rows
  // Player 1's points are filled columns. 0.5 of 88 rows is 44, rows 88 to 131, and the row above
  // them is the plot's black ground.
  EXPECT_EQ(right(9, 131 - 44), 0u);
  EXPECT_EQ(right(11, 44), panel_orange);       // 1.0: all 88
  // A line's point is placed by 87 steps between rows 131 and 44, not by a count of 88 rows: 0.9
  // gives 78 steps and row 53, 0.1 gives 8 steps and row 123. The second lies inside player 1's
  // full column, so the line must be drawn over the fill.
  EXPECT_EQ(right(9, 131 - static_cast<i32>(0.9f * 87)), panel_sky);  // the line's ends
  EXPECT_EQ(right(11, 131 - static_cast<i32>(0.1f * 87)), panel_sky);
  // Entry 5 passed: a dotted row, a line at its point and its digit; entry 4 next: dashes.
  const i32 row5 = 132 - static_cast<i32>(200.0f / 1000.0f * 88), row4 = 132 - static_cast<i32>(400.0f / 1000.0f * 88);
  EXPECT_EQ(right(12, row5), panel_ranking_colours[4]);
  EXPECT_EQ(right(14, row5), 0u);
  EXPECT_EQ(right(8, 50), panel_ranking_colours[4]);
  EXPECT_EQ(colour_of(right_text(45), "5"), panel_ranking_colours[4]);
  EXPECT_EQ(right(14, row4), panel_ranking_colours[3]);
  EXPECT_EQ(right(16, row4), panel_ranking_colours[3]);
  EXPECT_EQ(right(17, row4), 0u);
  EXPECT_EQ(colour_of(right_text(176), "NEXT #4"), panel_ranking_colours[3]);
  EXPECT_NE(right_text(176).text.find("400"), std::string::npos);
  EXPECT_NE(right_text(188).text.find("500"), std::string::npos);
  EXPECT_EQ(right_text(34).text, "100%");
}

// An entry passed while the history is full (at its last point) shows its
// line in the plot's last column, inside the outline, and its digit left of it.
TEST_F(ClassicPanels, AnEntryPassedAtTheFullHistorysLastPointShowsItsLine) {
  const u32 ranking[5] = {1000, 800, 600, 400, 200};
  set_ranking(ranking);
  start_game();
  ScoreHistory& h = tracker_state.history;
  h.passed_at[4] = tracker_history_points;
  draw(200);
  // The plot's 184 columns start at 8, so its last is 191 and 192 already belongs to the outline.
  EXPECT_EQ(right(200 - 9, 50), panel_ranking_colours[4]);
  EXPECT_EQ(right(200 - 8, 50), panel_label);  // the outline
  EXPECT_EQ(colour_of(right_text(45), "5"), panel_ranking_colours[4]);
}

TEST_F(ClassicPanels, PlayerTwosLineMeetsItsEndPoint) {
  start_game();
  ScoreHistory& h = tracker_state.history;
  h.point_count = 5;
  h.history[1][3] = 0.0f;
  // 2.5 steps are cut to 2, so the line ends on row 129.
  h.history[1][4] = 2.5f / 87;
  h.in_game[1][3] = h.in_game[1][4] = 1;
  draw(256);
  // x(3) = 14, x(4) = 17: three columns across, two rows up.
  const i32 line[4][2] = {{14, 131}, {15, 130}, {16, 130}, {17, 129}};
  for (const auto& p : line) EXPECT_EQ(right(p[0], p[1]), panel_sky) << p[0] << " " << p[1];
  EXPECT_EQ(right(18, 129), 0u);
  EXPECT_EQ(right(17, 128), 0u);
}

TEST_F(ClassicPanels, AreasAgainstTheirBest) {
  // Set before the game starts, so they are the older bests which its scores are compared with.
  area_scores.best[0] = 1000;
  area_scores.best[1] = 2000;
  area_scores.best[3] = 70;
  start_game();
  // The 4000 points are made in area 1 before the area changes, so of the final 4500 the other 500
  // belong to area 2.
  set_score(0, 4000);
  frame();
  set_area(1, 0);
  frame();
  set_score(0, 4500);
  frame();
  draw();
  // Rows from 171, 11 apart: area 1 finished with a new best, area 2 played.
  EXPECT_EQ(colour_of(left_text(171), "4000"), panel_gold);
  EXPECT_EQ(colour_of(left_text(182), "2"), panel_yellow);
  EXPECT_EQ(colour_of(left_text(182), "500"), panel_value);
  EXPECT_EQ(colour_of(left_text(193), "-"), panel_dim);
  EXPECT_EQ(colour_of(left_text(204), "70"), panel_dim);
  // Area 2's 500 against its best of 2000.
  EXPECT_EQ(colour_of(left_text(227), "-1500"), panel_value);
  EXPECT_EQ(colour_of(left_text(239), "4500"), panel_gold);
  frame(false);  // the area no longer counts
  draw();
  EXPECT_EQ(colour_of(left_text(227), "OFF"), panel_dim);
}

TEST_F(ClassicPanels, TheAreaWidgetFollowsTheStatusBar) {
  start_game();
  // One point of health out of 1000 would be less than a column of the bar, yet column 9 is still
  // lit.
  tracker_state.boss = BossTracker{0, boss_fighting, 0x31, 1, 1000, 0, 0};
  draw();
  EXPECT_EQ(right(9, 245), panel_red);
  EXPECT_EQ(right(10, 245), panel_background);
  EXPECT_EQ(colour_of(right_text(258), "BOSS HEALTH"), panel_label);
  // Each case sets the former tracker back to none, so that a single source is left for the
  // widget.
  tracker_state.boss = BossTracker{0, boss_none, 0, 0, 0, 0, 0};
  tracker_state.midboss = MidbossTracker{0, midboss_escaped, 3, 9, 1, 10};
  draw();
  EXPECT_EQ(colour_of(right_text(258), "MID-BOSS"), panel_label);
  EXPECT_EQ(colour_of(right_text(242), "ESCAPED"), panel_value);
  tracker_state.midboss.state = midboss_none;
  wr(stage_progress, u16{600});
  draw();
  // 600 fills the bar up to its last inner column.
  EXPECT_EQ(right(width - 10, 245), panel_red);
  EXPECT_EQ(colour_of(right_text(258), "STAGE PROGRESS"), panel_label);
  EXPECT_EQ(colour_of(right_text(206), "AREA"), panel_label);
}

TEST_F(ClassicPanels, TheStatusRowsAndTheFpsMeter) {
  panel_set_status(PanelStatus{false, true, true, 4, false, true});
  FpsFigures f{};
  f.game_fps = 50;
  f.board_fps = 57.5;
  f.late_frames = 2;
  panel_set_fps_figures(f, true);
  draw();
  EXPECT_EQ(colour_of(right_text(271), ">>4X"), panel_yellow);
  EXPECT_EQ(colour_of(right_text(279), "ON"), panel_value);
  EXPECT_EQ(colour_of(right_text(287), "ON"), panel_red);
  // Ten glyphs after a text start at column 8 is column 88, which is 120 - 32.
  EXPECT_EQ(right_text(295).text.find("OFF"), 10u);  // at W - 32
  EXPECT_EQ(colour_of(right_text(311), "ON"), panel_yellow);
  EXPECT_EQ(right_text(49).text, "FPS METER");
  EXPECT_EQ(colour_of(right_text(65), "50.0"), panel_yellow);
  EXPECT_EQ(colour_of(right_text(76), "57.5"), panel_value);
  EXPECT_EQ(colour_of(right_text(98), "2"), panel_red);
  EXPECT_EQ(right(4, 41), panel_frame_colour);
  EXPECT_EQ(right(5, 42), panel_strip);
}

TEST_F(ClassicPanels, ToastTitlesBreakAtABlankThatFits) {
  // "NO MISS IN AREA" would be 15 glyphs, the panel's full 120 pixels from edge to edge; the break
  // is expected one word earlier.
  achievement_toast = AchievementToast{"NO MISS IN AREA FIVE", 200, 2};
  draw();
  EXPECT_EQ(right_text(67).text, "NO MISS IN");
  EXPECT_EQ(right_text(77).text, "AREA FIVE");
  EXPECT_EQ(colour_of(right_text(90), "+2 MORE"), panel_label);
  EXPECT_EQ(right_text(43).text, "ACHIEVEMENT");
  EXPECT_EQ(right(width / 2, 33), panel_gold);  // the trophy's stem
  EXPECT_EQ(right(width / 2 - 3, 26), panel_shine);
  // Without a blank: one line, clipped at the panel's edges.
  achievement_toast = AchievementToast{"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", 200, 0};
  draw();
  EXPECT_EQ(right_text(72).text, "IJKLMNOPQRSTUVW");
  EXPECT_EQ(right_text(72).x, 0);
  EXPECT_TRUE(right_text(67).text.empty());
  EXPECT_TRUE(right_text(90).text.empty());
  // The border blinks for its first 30 frames.
  achievement_toast.frames_left = 230 - 5;
  draw();
  EXPECT_EQ(right(4, 18), panel_value);
  achievement_toast.frames_left = 230 - 10;
  draw();
  EXPECT_EQ(right(4, 18), panel_gold);
}

TEST_F(ClassicPanels, TheHelpPanelWrapsItsTexts) {
  // The result is the next free row: the heading at 26, then 21 rows with its rule, gives 47 when
  // there is no text.
  i32 row = panel_draw_classic_help(right_buffer.data(), 120, "SCALING", "");
  EXPECT_EQ(row, 26 + 11 + 10);
  EXPECT_EQ(right_text(4).text, "HELP");
  EXPECT_EQ(colour_of(right_text(26), "SCALING"), panel_gold);
  EXPECT_EQ(right(6, 39), panel_frame_colour);
  EXPECT_EQ(right(113, 39), panel_frame_colour);
  EXPECT_EQ(right(114, 39), panel_background);
  row = panel_draw_classic_help(right_buffer.data(), 120, "SCALING", "THE PICTURE IS SCALED BY WHOLE STEPS");
  // Three lines of 11 rows follow. The rule's 108 columns hold 13 glyphs, so "THE PICTURE IS" with
  // 14 has to break before IS.
  EXPECT_EQ(row, 47 + 33);
  EXPECT_EQ(right_text(47).text, "THE PICTURE");
  EXPECT_EQ(right_text(58).text, "IS SCALED BY");
  EXPECT_EQ(right_text(69).text, "WHOLE STEPS");
  EXPECT_EQ(right_text(69).x, 6);
  // Bytes of 0x80 and above draw nothing and small letters are capitals.
  panel_draw_classic_help(right_buffer.data(), 120, "fit\xC9x", "");
  EXPECT_EQ(right_text(26).text, "FIT X");
}

TEST_F(ClassicPanels, BeesAreSampledFromTheSpritesInTheGamesPalette) {
  std::vector<u8> sprites(0x400000, 0);
  loaded_rom_set.regions[1] = sprites.data();
  loaded_rom_set.region_sizes[1] = static_cast<u32>(sprites.size());
  // Icon pixel (0, 0): pens 1 and 2 of its four samples; pixel (1, 0): one pen only.
  sprites[0x6173D] = 0x01;
  sprites[0x6173D + 16 + 1] = 0x20;
  sprites[0x6173D + 32] = 0x03;
  // Entries 945 and 946 are pens 1 and 2 of the group of 16 colours that starts at 944.
  board_memory.palette_ram[945] = 31 << 5;   // red
  board_memory.palette_ram[946] = 31 << 10;  // green
  std::vector<u32> buffer(120 * 320, untouched);
  const ClassicCanvas c{buffer.data(), 120};
  panel_draw_bee_icon(c, 0, 0, true);
  // Red and green are averaged over the two pens that are set: 255 / 2 = 127, or 0x7F, in each.
  // Dividing by all four samples would give 0x3F.
  EXPECT_EQ(buffer[0], 0x7F7F00u);
  // One pen out of four samples is too few, so the pixel is left as it was.
  EXPECT_EQ(buffer[1], untouched);
  panel_draw_bee_icon(c, 0, 0, false);
  // With the last argument false the set pixels become a flat grey, whatever the palette holds.
  EXPECT_EQ(buffer[0], 0x444444u);
  // The region points into this test's own vector, so it must be cleared before the vector is
  // destroyed.
  loaded_rom_set.regions[1] = nullptr;
  loaded_rom_set.region_sizes[1] = 0;
}

}  // namespace classic_panels_test
