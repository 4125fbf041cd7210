#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "frontend/cards.h"
#include "support/card_texts.h"

namespace cards_right_test {

TEST(CardsFormat, Numbers) {
  struct Case {
    u32 v;
    bool plus;
    const char* text;
  } cases[] = {{0, false, "0"},        {999, false, "999"},         {1000, false, "1,000"},
               {1000, true, "+1,000"}, {1234567, false, "1,234,567"}, {4294967295u, false, "4,294,967,295"}};
  char b[32];
  for (const Case& k : cases) {
    cards_format_number(b, sizeof b, k.v, k.plus);
    EXPECT_STREQ(b, k.text);
  }
  cards_format_number(b, 4, 1000, false);
  EXPECT_STREQ(b, "1,0");
}

std::vector<u32> gauge(float fraction) {
  std::vector<u32> px(60 * 10, 0);
  const Canvas c{px.data(), 60, 10, 2.0f, 0, nullptr};
  static constexpr u32 colours[1] = {0xFF0000};
  static constexpr float stops[1] = {0};
  cards_draw_gauge(c, 3, 1, 20, 4, fraction, colours, stops, 1);
  return px;
}

TEST(CardsGauge, Fractions) {
  const std::vector<u32> empty = gauge(0);
  EXPECT_EQ(gauge(-1), empty);
  EXPECT_EQ(gauge(1.5f), gauge(1.0f));
  const auto red_columns = [](const std::vector<u32>& px) {
    i32 n = 0;
    for (i32 x = 0; x < 60; ++x) n += px[5 * 60 + x] == 0xFF0000;
    return n;
  };
  EXPECT_EQ(red_columns(empty), 0);
  const i32 full = red_columns(gauge(1.0f)), half = red_columns(gauge(0.5f));
  EXPECT_GT(full, 30);
  EXPECT_NEAR(half, 20, 2);  // the fill ends at trunc(((0.5 x 19.4) + 3.3) x 2 + 0.5) = 26
}

PanelSnapshot game() {
  PanelSnapshot s = card_snapshot_idle();
  s.tracked = 1;
  s.player_in[0] = 1;
  s.ranking_noted = 1;
  s.top_score = 500000;
  const u32 ranking[5] = {500000, 400000, 300000, 200000, 100000};
  std::memcpy(s.ranking_scores, ranking, sizeof ranking);
  return s;
}

TEST(ScoreCard, PlayerTwoAloneAndTheRankingRows) {
  PanelSnapshot s = game();
  s.player_in[0] = 0;
  s.player_in[1] = 1;
  s.score[0] = 5;
  s.score[1] = 123456;
  s.next_rank = 2;
  CardRun run = run_card(cards_score_card, s);
  EXPECT_TRUE(run.has("123,456"));
  const CardText* next = run.find("NEXT #3");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->colour, card_ranking_colours[2]);
  EXPECT_EQ(run.find("300,000")->colour, card_ranking_colours[2]);
  EXPECT_TRUE(run.has("176,544"));
  s.score[1] = 300000;  // equal: nothing to go
  run = run_card(cards_score_card, s);
  EXPECT_TRUE(run.has("TO GO"));
  EXPECT_TRUE(run.has("0"));
  s.next_rank = -1;
  run = run_card(cards_score_card, s);
  EXPECT_EQ(run.find("PAST #1!")->colour, card_gold);
  EXPECT_TRUE(run.has("THE TOP SCORE"));
}

TEST(RightCards, NoGameLook) {
  PanelSnapshot s = card_snapshot_idle();
  s.ranking_scores[0] = 777000;
  s.score[0] = 999;
  CardRun score = run_card(cards_score_card, s);
  ASSERT_NE(score.find("0"), nullptr);
  EXPECT_EQ(score.find("0")->colour, card_dim);
  EXPECT_EQ(score.find("NO GAME")->colour, card_dim);
  EXPECT_TRUE(score.has("777,000"));
  EXPECT_EQ(run_card(cards_last_scored_card, s).find("-")->colour, card_dim);
  const CardRun graph = run_card(cards_score_graph_card, s);
  ASSERT_EQ(graph.texts.size(), 4u);  // title, right text, START, NOW
  EXPECT_TRUE(graph.has("VS #1") && graph.has("START") && graph.has("NOW"));
  EXPECT_TRUE(run_card(cards_area_card, s).has("-"));
  const CardRun board = run_card(cards_speed_card, s);
  EXPECT_TRUE(board.has("SLOWDOWN OFF") && board.has("TIMING") && board.has("FAST"));
}

TEST(ScoreGraph, ShareHeldWithinRange) {
  PanelSnapshot s = game();
  s.top_score = 1;
  s.score[0] = 4000000000u;
  EXPECT_TRUE(run_card(cards_score_graph_card, s).has("VS #1 \x80 2147483647%"));
  s.top_score = 0;
  EXPECT_TRUE(run_card(cards_score_graph_card, s).has("VS #1 \x80 0%"));
  s.top_score = 500000;
  s.score[0] = 250000;
  s.point_count = 3;
  for (i32 i = 0; i < 3; ++i) {
    s.in_game[0][i] = s.in_game[1][i] = 1;
    s.history[0][i] = s.history[1][i] = 0.2f * static_cast<float>(i + 1);
  }
  s.passed_at[4] = 1;
  const CardRun run = run_card(cards_score_graph_card, s);
  EXPECT_TRUE(run.has("VS #1 \x80 50%"));
  EXPECT_TRUE(run.has("5"));  // the digit of the passed entry
}

// The right panel drawn whole, as the shell has it drawn; the panel width and
// scale are the shell's for the output named.
PanelSnapshot graph_snapshot;
void graph_source(PanelSnapshot& s) { s = graph_snapshot; }

struct PanelSize {
  const char* output;
  i32 width, scale;
};

const PanelSize panel_sizes[] = {
    {"1488x960 window", 120, 3},  {"1920x1080 full screen", 156, 3}, {"1920x1080 integer", 192, 3},
    {"1366x768", 156, 2},         {"2560x1440", 156, 5},             {"1680x1050", 128, 3},
    {"2560x1080", 251, 3},        {"1024x768", 120, 2},              {"an odd width", 137, 4},
};

// The right panel of graph_snapshot drawn at size, from the plot box's right
// border on: every row of the box but its round corners (rows), short of the
// card face's edge, and a row without guide lines, marks or digits
// (reference, its row's pixels at the end).
struct PastTheBorder {
  i32 rows = 0, columns = 0;
  std::vector<u32> pixels;  // rows, then the reference row
};
PastTheBorder drawn_past_the_plots_border(const PanelSize& size) {
  cards_reset();
  const i32 pw = size.width * size.scale, ph = 320 * size.scale;
  std::vector<u32> left(static_cast<std::size_t>(pw) * ph), right(left.size());
  cards_draw_panels(left.data(), right.data(), size.width, size.scale, nullptr);
  const CardsLayout& layout = cards_state.layout[1];
  const CardRect& card = layout.cards[2];
  const float s = static_cast<float>(size.scale) * layout.zoom;
  // The content rectangle of the card frame, and in it the plot box: its
  // border, 0.3 units wide, and the plot's bottom.
  const float cx = card.x + 3.7f, cy = card.y + 12.18f, cw = card.w - 7.4f, ch = card.h - 15.36f;
  const float border = cx + cw - 0.3f, plot_bottom = cy + ch - 5.6f;
  const i32 first_column = static_cast<i32>(std::ceil(border * s));
  const i32 end_column = static_cast<i32>((cx + cw + 2) * s);  // short of the card face's edge, 2.6 on
  const i32 reference_row = static_cast<i32>((plot_bottom - 1.5f) * s);
  const i32 first_row = static_cast<i32>(std::ceil((cy + 1.1f) * s));
  const i32 end_row = static_cast<i32>((plot_bottom - 0.5f) * s);
  EXPECT_LT(first_column, end_column) << size.output;
  PastTheBorder past;
  past.rows = end_row - first_row;
  past.columns = end_column - first_column;
  for (i32 y = first_row; y <= end_row; ++y)
    for (i32 x = first_column; x < end_column; ++x)
      past.pixels.push_back(right[static_cast<std::size_t>(y == end_row ? reference_row : y) * pw + x]);
  return past;
}

// How many pixels from the plot box's right border on differ from the
// reference row's (guide lines that run past the plot; marks cross that row too).
i32 pixels_past_the_plots_border(const PanelSize& size) {
  const PastTheBorder past = drawn_past_the_plots_border(size);
  i32 differ = 0;
  for (i32 y = 0; y < past.rows; ++y)
    for (i32 x = 0; x < past.columns; ++x)
      differ += past.pixels[static_cast<std::size_t>(y * past.columns + x)] !=
                past.pixels[static_cast<std::size_t>(past.rows * past.columns + x)];
  return differ;
}

// From the plot box's right border on, every row of the box holds what a row
// without guide lines holds: no dash or dot of a guide line runs past the plot.
TEST(ScoreGraph, GuideLinesEndAtThePlotsRightBorder) {
  graph_snapshot = game();
  graph_snapshot.point_count = 1;
  graph_snapshot.in_game[0][0] = 1;
  graph_snapshot.history[0][0] = 2.0f;  // halves the lines' heights, clear of the box's round corners
  graph_snapshot.passed_at[3] = graph_snapshot.passed_at[4] = 0;  // dashes every 2 units
  graph_snapshot.next_rank = 2;                                    // dashes every 3 units
  cards_set_sources(graph_source, nullptr);
  for (const PanelSize& size : panel_sizes) EXPECT_EQ(pixels_past_the_plots_border(size), 0) << size.output;
  cards_set_sources(nullptr, nullptr);
  cards_reset();
}

// The marks and digits of ranking entries passed at the last history points,
// up to the full history's last (an entry passed while the history is full),
// stay inside the plot at every output size: from the plot's border on the
// panel is the same as with the entries passed mid-plot. The digit of one
// passed at one of the last points is drawn left of its mark; passed earlier,
// it stays right of the mark.
TEST(ScoreGraph, APassedEntrysMarkAndDigitStayInsideThePlot) {
  graph_snapshot = game();
  graph_snapshot.point_count = tracker_history_points;
  for (i32 i = 0; i < tracker_history_points; ++i) {
    graph_snapshot.in_game[0][i] = 1;
    graph_snapshot.history[0][i] = 2.0f;
  }
  cards_set_sources(graph_source, nullptr);
  for (const PanelSize& size : panel_sizes) {
    for (i32 k = 0; k < 5; ++k) graph_snapshot.passed_at[k] = tracker_history_points / 2 - k;
    const PastTheBorder mid_plot = drawn_past_the_plots_border(size);
    for (const i32 last : {tracker_history_points, tracker_history_points - 1}) {
      for (i32 k = 0; k < 5; ++k) graph_snapshot.passed_at[k] = last - k;
      EXPECT_EQ(pixels_past_the_plots_border(size), 0) << size.output << " " << last;
      EXPECT_TRUE(drawn_past_the_plots_border(size).pixels == mid_plot.pixels) << size.output << " " << last;
    }
  }
  cards_set_sources(nullptr, nullptr);
  cards_reset();
  // Where each digit goes, in the card as the cards' tests draw it.
  PanelSnapshot s = graph_snapshot;
  for (const i32 at : {tracker_history_points, tracker_history_points - 1, 0}) {
    for (i32 k = 0; k < 5; ++k) s.passed_at[k] = at;
    const CardRun run = run_card(cards_score_graph_card, s);
    for (i32 k = 0; k < 5; ++k) {
      const CardText* digit = run.find(std::string(1, static_cast<char>('1' + k)));
      ASSERT_NE(digit, nullptr) << k;
      EXPECT_EQ(digit->align, at == 0 ? text_left : text_right) << k;
    }
  }
}

TEST(AreaCard, KindsAndTexts) {
  PanelSnapshot s = game();
  s.status_shown = 1;
  s.status_area = 2;
  s.status_kind = status_progress;
  s.status_percent = 40;
  std::strcpy(s.status_text, "40%");
  CardRun run = run_card(cards_area_card, s);
  EXPECT_TRUE(run.has("AREA 3") && run.has("AREA PROGRESS") && run.has("40% TO THE BOSS"));
  s.status_kind = status_boss;
  s.status_percent = 100;
  std::strcpy(s.status_text, "100%");
  run = run_card(cards_area_card, s);
  EXPECT_TRUE(run.has("BOSS HEALTH") && run.has("100%"));
}

// Eight achievements: the "no_miss_area" family and seven more, fractions set by the test.
float fractions[8];
bool earned[8];
i32 q_count() { return 8; }
i32 q_earned_count() { return 0; }
const char* q_date(i32 i) { return i >= 0 && i < 8 && earned[i] ? "2026-01-01" : nullptr; }
i32 q_index(const char* key) {
  const char* keys[5] = {"no_miss_area", "no_bomb_area", "bees_area", "chain30", "score1m"};
  for (i32 i = 0; i < 5; ++i)
    if (std::strcmp(key, keys[i]) == 0) return i == 4 ? 5 : i;  // score1m, score5m, score10m at 5..7
  return -1;
}
bool q_progress(i32 i, AchievementProgress* p) {
  if (fractions[i] < 0) return false;
  *p = AchievementProgress{"GOAL", "", fractions[i], 0};
  return true;
}
const char* q_title(i32) { return "TITLE"; }
const CardsAchievementQueries fake_queries{q_count, q_earned_count, q_date, q_index, q_progress, q_title};

struct Goals : ::testing::Test {
  void SetUp() override {
    cards_goal_picks = GoalPicks{};
    cards_set_achievement_queries(&fake_queries);
    for (i32 i = 0; i < 8; ++i) {
      fractions[i] = -1;
      earned[i] = false;
    }
  }
  void TearDown() override { cards_set_achievement_queries(nullptr); }
};

TEST_F(Goals, PicksStayFor575FramesOrUntilTheAreaChanges) {
  PanelSnapshot s = game();
  s.status_shown = 1;
  s.status_area = 0;
  const float f[8] = {0.1f, 0.9f, 0.5f, 0.5f, 0.0f, 0.7f, 0.3f, 0.2f};
  std::memcpy(fractions, f, sizeof f);
  cards_pick_goals(s);
  ASSERT_EQ(cards_goal_picks.count, 5);
  const i32 want[5] = {1, 5, 2, 3, 6};
  for (i32 i = 0; i < 5; ++i) EXPECT_EQ(cards_goal_picks.index[i], want[i]);
  fractions[0] = 1.0f;
  for (i32 frame = 1; frame < 575; ++frame) cards_pick_goals(s);
  EXPECT_EQ(cards_goal_picks.index[0], 1);
  cards_pick_goals(s);  // the 575th frame after the pick
  EXPECT_EQ(cards_goal_picks.index[0], 0);
  fractions[4] = 2.0f;
  s.status_area = 1;
  cards_pick_goals(s);
  EXPECT_EQ(cards_goal_picks.index[0], 4);
  s.tracked = 0;
  cards_pick_goals(s);
  EXPECT_EQ(cards_goal_picks.count, 0);
}

TEST_F(Goals, DefaultKeysFillThePicksAndTheIdleRows) {
  PanelSnapshot s = game();
  s.status_shown = 1;
  fractions[6] = 0.5f;
  earned[3] = true;  // chain30 earned: row 3 steps on to chain100 (4)
  cards_pick_goals(s);
  ASSERT_EQ(cards_goal_picks.count, 5);
  const i32 want[5] = {6, 0, 1, 2, 4};
  for (i32 i = 0; i < 5; ++i) EXPECT_EQ(cards_goal_picks.index[i], want[i]);
  cards_goal_picks = GoalPicks{};
  const CardRun idle = run_card(cards_goals_card, card_snapshot_idle(), 110, 47.86f);
  EXPECT_TRUE(idle.has("NO MISS") && idle.has("NO BOMB") && idle.has("ALL 13 BEES"));
  EXPECT_EQ(idle.find("NO MISS")->colour, card_dim);
}

TEST_F(Goals, BeesShownFailedWhenTheAreaIsLeft) {
  PanelSnapshot s = game();
  fractions[2] = 0.9f;
  s.bees_area_left = 1;
  EXPECT_EQ(run_card(cards_goals_card, s, 110, 47.86f).find("GOAL")->colour, 0x7F98C2u);
}

}  // namespace cards_right_test
