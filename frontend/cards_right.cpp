// The right panel's cards: SCORE, LAST SCORED, SCORE GRAPH, AREA, BOARD and
// GOALS, with the gauge, the number format and the goal picker both panels share.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frontend/cards.h"
#include "records/records.h"

// Draws the right panel's cards and holds the number, gauge and label helpers used by both panels.
// As on the left, a card body gets its content rectangle from cards_draw_frame and stops there in
// background mode; otherwise it draws the snapshot's values. The goals card has state of its own:
// cards_pick_goals chooses achievements into cards_goal_picks, and the card reads them, falling
// back to a default list while there are none. Both reach the achievement records through the
// queries table, which can be swapped.
GoalPicks cards_goal_picks;

namespace {

// Filled by position, so the order must stay that of the fields in CardsAchievementQueries; the
// two date and title entries have the same type and could be swapped unnoticed.
const CardsAchievementQueries record_queries{achv_count,         achv_earned_count, achv_earned_date,
                                             achv_index_of_key,  achv_progress,     achv_title};
const CardsAchievementQueries* queries = &record_queries;

constexpr u32 plot_rim = 0x2A4A7E;
constexpr u32 plot_face = 0x050B1A;
constexpr u32 plot_mark = 0x6F86AE;
constexpr u32 goal_box = 0x1C3A6B;
// The first three keys are in the same order as the fallback names in cards_goals_card_body, which
// uses those names when a query gives no progress.
constexpr const char* default_goal_keys[5] = {"no_miss_area", "no_bomb_area", "bees_area", "chain30", "score1m"};

bool in_game(const PanelSnapshot& s) { return s.tracked != 0; }

// Rows 3 and 4 step on past earned achievements to the next of the table, at most twice.
i32 default_goal(i32 row) {
  // A negative index passes through unchanged, because the loop does not run for it, and both
  // callers skip such a row.
  i32 index = queries->index_of_key(default_goal_keys[row]);
  if (row >= 3)
    for (int step = 0; step < 2 && index >= 0 && queries->earned_date(index) != nullptr; ++step) ++index;
  return index;
}

// Dashes begun every step from x0 while inside width, each cut at border (the
// plot box's rim): the last one begun would otherwise run past it at some sizes.
void fill_dashes(const Canvas& c, float x0, float width, float border, float y, float step, float w, float h,
                 u32 colour) {
  // step has to be positive or the loop would not end. In the score graph the border lies 0.3
  // beyond x0 + width, so a cut dash keeps some width.
  for (float x = x0; x < x0 + width; x += step)
    canvas_fill_rounded_rect(c, x, y, std::min(w, border - x), h, 0, colour, 255);
}

}  // namespace

// Only the pointer is kept, so the caller's table must stay alive until another one, or null, is
// set.
void cards_set_achievement_queries(const CardsAchievementQueries* q) { queries = q != nullptr ? q : &record_queries; }

// Writes value with a comma between groups of three digits. With plus set, zero becomes +0 as
// well, and text that does not fit in size is cut and still terminated.
void cards_format_number(char* buffer, std::size_t size, u32 value, bool plus) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(value));
  char grouped[32];
  std::size_t n = 0;
  const std::size_t len = std::strlen(digits);
  for (std::size_t i = 0; i < len; ++i) {
    grouped[n++] = digits[i];
    // Counts the digits still to come; a comma follows when that is a multiple of three other than
    // zero. In 1234567 this holds after the 1 and the 4, giving 1,234,567.
    const std::size_t after = len - 1 - i;
    if (after > 0 && after % 3 == 0) grouped[n++] = ',';
  }
  grouped[n] = 0;
  std::snprintf(buffer, size, "%s%s", plus ? "+" : "", grouped);
}

// Draws the rim, the well and then a gradient laid over the full width but clipped at the
// fraction. The colours therefore keep their places as the gauge grows. stops and colours both
// need count entries.
void cards_draw_gauge(const Canvas& c, float x, float y, float w, float h, float fraction, const u32* colours,
                      const float* stops, u32 count) {
  canvas_fill_rounded_rect(c, x, y, w, h, h / 2, card_rim, 255);
  canvas_fill_rounded_rect(c, x + 0.3f, y + 0.3f, w - 0.6f, h - 0.6f, h / 2 - 0.3f, card_well, 255);
  // Written as a negation so that NaN is turned away along with zero and negative fractions.
  if (!(fraction > 0)) return;
  // The right end of the fill in pixels, rounded, with fractions above 1 held at 1. With x 10, w
  // 100.6, scale 2 and a fraction of 0.5 it is (50 + 10.3) * 2 + 0.5 = 121.1, so the clip is 121.
  const float edge = ((std::min(1.0f, fraction) * (w - 0.6f)) + x + 0.3f) * c.scale + 0.5f;
  // A clip of 0 would mean none: a fill that ends at the panel's left edge shows nothing.
  if (!(edge >= 1)) return;
  // The clip is set on a copy, so whatever the caller draws next is not cut.
  Canvas cut = c;
  // A float beyond the int range must not be converted, so a huge edge becomes INT_MAX.
  cut.clip_right = edge >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<i32>(edge);
  canvas_fill_gradient_h(cut, x + 0.3f, y + 0.3f, w - 0.6f, h - 0.6f, h / 2 - 0.3f, colours, stops, count);
}

// Label and value differ in size but are both set within a row 4.6 high, which lines them up. A
// null value leaves the label alone.
void cards_label_row(const Canvas& c, const CardRect& r, float y, const char* label, u32 label_colour,
                     const char* value, u32 value_colour) {
  font_draw_text(c, 0, 3.9f, r.x, font_baseline_y(0, 3.9f, y, 4.6f), label, label_colour, text_left);
  if (value != nullptr)
    font_draw_text(c, 0, 4.6f, r.x + r.w, font_baseline_y(0, 4.6f, y, 4.6f), value, value_colour, text_right);
}

void cards_score_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  char right[40];
  if (s.status_shown)
    std::snprintf(right, sizeof right, "AREA %d%sLOOP %d", s.status_area + 1, card_dot,
                  static_cast<int>(s.status_loop) + 1);
  const CardRect r = cards_draw_frame(c, x, y, w, h, "SCORE", s.status_shown ? right : nullptr);
  if (cards_state.background_mode) return;
  const bool game = in_game(s);
  // The second player's score is shown only when that player is in and the first is not; otherwise
  // it is the first player's.
  const u32 score = game && !s.player_in[0] && s.player_in[1] ? s.score[1] : s.score[0];
  char text[32];
  cards_format_number(text, sizeof text, game ? score : 0, false);
  font_draw_text_outlined(c, 1, font_fit_size(1, 15.0f, text, r.w - 1), r.x + r.w, r.y + 13, text,
                          game ? card_white : card_dim, game ? card_blue : card_rim, 0.5f, text_right);
  char label[24], value[32];
  if (game && s.ranking_noted) {
    // next_rank is the index of the entry to beat, with 0 for #1. Any value outside 0 to 4 takes
    // the branch for a score past the whole table.
    if (s.next_rank >= 0 && s.next_rank < 5) {
      const u32 target = s.ranking_scores[s.next_rank];
      const u32 colour = card_ranking_colours[s.next_rank];
      std::snprintf(label, sizeof label, "NEXT #%d", s.next_rank + 1);
      cards_format_number(value, sizeof value, target, false);
      cards_label_row(c, r, r.y + 17, label, colour, value, colour);
      // Unsigned scores would wrap once the target is reached, so the rest is then 0. A score of
      // 420,000 against 500,000 leaves 80,000.
      cards_format_number(value, sizeof value, score < target ? target - score : 0, false);
      cards_label_row(c, r, r.y + 23.2f, "TO GO", card_label, value, card_value);
    } else {
      cards_label_row(c, r, r.y + 17, "PAST #1!", card_gold, nullptr, 0);
      cards_label_row(c, r, r.y + 23.2f, "THE TOP SCORE", card_label, nullptr, 0);
    }
  } else {
    // Without a game, or before the ranking is noted, the card shows the table's first score
    // instead of a target.
    cards_label_row(c, r, r.y + 17, game ? "TOP" : "NO GAME", card_dim, nullptr, 0);
    cards_format_number(value, sizeof value, s.ranking_scores[0], false);
    cards_label_row(c, r, r.y + 23.2f, "TOP (#1)", card_label, value, card_value);
  }
}

void cards_last_scored_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  const bool shown = in_game(s) && s.last_gain_shown;
  char right[24];
  const bool with_chain = shown && s.last_gain_chain != 0;
  // right is filled only with a chain, and the frame gets null otherwise, so the unset buffer is
  // not read.
  if (with_chain) std::snprintf(right, sizeof right, "AT %u HIT", s.last_gain_chain);
  const CardRect r = cards_draw_frame(c, x, y, w, h, "LAST SCORED", with_chain ? right : nullptr);
  if (cards_state.background_mode) return;
  char text[32];
  // With nothing to show, text is a plain 0 that only serves to choose the size; the card then
  // draws a dash.
  cards_format_number(text, sizeof text, shown ? s.last_gain : 0, shown);
  const float size = font_fit_size(1, 8.0f, text, r.w);
  font_draw_text(c, 1, size, r.x + r.w, r.y + 7, shown ? text : "-", shown ? card_gold : card_dim, text_right);
}

// Plots both players' histories as shares of the top score, where 1 is level with #1: bars for the
// first player, a line for the second. The same scale places the ranking lines, so they can be
// compared directly with the graph.
void cards_score_graph_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  const bool shown = in_game(s) && s.ranking_noted;
  char right[32];
  if (shown) {
    // A small or zero top score makes the share far larger than an int: held before it becomes one.
    const double share = s.top_score == 0 ? 0.0 : std::trunc(static_cast<double>(s.score[0]) / s.top_score * 100 + 0.5);
    // The share is the first player's and is rounded: 450,000 against 600,000 gives 75.5, cut to
    // 75. Holding it at INT_MAX keeps the conversion defined.
    std::snprintf(right, sizeof right, "VS #1%s%d%%", card_dot, static_cast<int>(std::min<double>(share, INT_MAX)));
  } else {
    std::snprintf(right, sizeof right, "VS #1");
  }
  const CardRect r = cards_draw_frame(c, x, y, w, h, "SCORE GRAPH", right);
  if (cards_state.background_mode) return;
  const float cx = r.x, cy = r.y, cw = r.w, ch = r.h;
  canvas_fill_rounded_rect(c, cx, cy, cw, ch - 5, 1.0f, plot_rim, 255);
  canvas_fill_rounded_rect(c, cx + 0.3f, cy + 0.3f, cw - 0.6f, ch - 5.6f, 0.8f, plot_face, 255);
  // The drawing area lies 0.6 inside the box, and yb is its bottom, from which heights are
  // subtracted. The 5 units below the box hold the START and NOW captions.
  const float x0 = cx + 0.6f, y0 = cy + 0.6f, pw = cw - 1.2f, ph = ch - 6.2f, yb = y0 + ph;
  const float border = cx + cw - 0.3f;  // where the plot box's rim begins on the right
  // The top of the scale starts at 1, so the level of #1 stays in view and the divisions below
  // cannot be by zero. It rises only when a history goes higher.
  float top = 1;
  // Keeps the loops within the history arrays whatever count the snapshot holds.
  const i32 points = std::clamp(s.point_count, 0, tracker_history_points);
  if (shown && points > 0) {
    // The width of one point is taken from the full history, not from the points so far, so the
    // graph grows from the left at a steady scale.
    const float u = pw / tracker_history_points;
    for (i32 p = 0; p < 2; ++p)
      for (i32 i = 0; i < points; ++i)
        if (s.in_game[p][i]) top = std::max(top, s.history[p][i]);
    static constexpr u32 bar_colours[2] = {0xFF8A2A, 0xB8520F};
    static constexpr float bar_stops[2] = {0, 1};
    for (i32 i = 0; i < points; ++i) {
      if (!s.in_game[0][i]) continue;
      // A share of 0.5 reaches half the plot with top at 1 and a quarter with top at 2. Bars of
      // 0.05 or less are skipped.
      const float f = s.history[0][i] / top * ph;
      if (f > 0.05f)
        canvas_fill_gradient_v(c, x0 + static_cast<float>(i) * u, yb - f, u + 0.05f, f, 0, bar_colours, bar_stops, 2);
    }
    for (i32 i = 1; i < points; ++i) {
      // A segment needs both of its ends in the game, so the line breaks where the second player
      // was out. The half steps put its ends at the middle of each point.
      if (!s.in_game[1][i - 1] || !s.in_game[1][i]) continue;
      canvas_draw_line(c, x0 + (static_cast<float>(i) - 0.5f) * u, yb - s.history[1][i - 1] / top * ph,
                       x0 + (static_cast<float>(i) + 0.5f) * u, yb - s.history[1][i] / top * ph, 0.6f, card_blue,
                       255);
    }
    const i32 marks = std::clamp(s.stage_mark_count, 0, tracker_stage_mark_max);
    for (i32 m = 0; m < marks; ++m)
      canvas_fill_rounded_rect(c, x0 + static_cast<float>(s.stage_marks[m]) * u, y0, 0.3f, ph, 0, plot_mark, 150);
    // Runs from #5 to #1 so that higher entries are drawn over lower ones.
    for (i32 k = 4; k >= 0; --k) {
      const i32 j = 4 - k;
      // Skips empty entries, and avoids dividing by a top score of 0.
      if (s.ranking_scores[k] == 0 || s.top_score == 0) continue;
      const float yk = yb - (static_cast<float>(s.ranking_scores[k]) / static_cast<float>(s.top_score)) / top * ph;
      if (yk < y0) continue;
      const u32 colour = card_ranking_colours[k];
      // A passed entry gets fine dashes and an upright mark where it was passed; the next one to
      // beat gets longer dashes. Other entries draw nothing.
      if (s.passed_at[k] >= 0) {
        fill_dashes(c, x0, pw, border, yk, 2, 0.6f, 0.3f, colour);
        // A mark at the full history's last point (an entry passed while it
        // is full) ends at the border, not past it.
        const float n = std::min(x0 + static_cast<float>(s.passed_at[k]) * u, border - 0.35f);
        canvas_fill_rounded_rect(c, n, y0, 0.35f, ph, 0, colour, 255);
        // The digit right of its mark, or left of it where the right would
        // run past the plot's border (an entry passed at one of the last points).
        const char digit[2] = {static_cast<char>('1' + k), 0};
        // Each rank has its own height, from y0 + 3 for 5 to y0 + 16.6 for 1, so digits stay apart
        // even if several entries are passed at about the same point.
        const float digit_y = y0 + 3 + static_cast<float>(j) * 3.4f;
        if (n + 0.8f + font_text_width(1, 3.2f, digit) <= border)
          font_draw_text(c, 1, 3.2f, n + 0.8f, digit_y, digit, colour, text_left);
        else
          font_draw_text(c, 1, 3.2f, n - 0.45f, digit_y, digit, colour, text_right);
      } else if (s.passed_at[k] == -1 && k == s.next_rank) {
        fill_dashes(c, x0, pw, border, yk, 3, 1.6f, 0.35f, colour);
      }
    }
  }
  // The white dashes mark a share of 1, the level of #1, and the next call marks half of it. With
  // top at 2 they lie near half and a quarter of the height. Both are drawn without a game too.
  fill_dashes(c, x0, pw, border, yb - ph / top + 0.2f, 1.5f, 0.5f, 0.35f, card_white);
  fill_dashes(c, x0, pw, border, yb - ph / top * 0.5f, 1.5f, 0.5f, 0.3f, plot_mark);
  font_draw_text(c, 0, 3.2f, cx, cy + ch - 0.8f, "START", card_dim, text_left);
  font_draw_text(c, 0, 3.2f, cx + cw, cy + ch - 0.8f, "NOW", card_dim, text_right);
}

void cards_area_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  char title[24];
  if (s.status_shown)
    std::snprintf(title, sizeof title, "AREA %d", s.status_area + 1);
  else
    std::snprintf(title, sizeof title, "AREA");
  // Indexed by status_kind, so the order has to follow the status constants. The null entry leaves
  // the right side of the title empty.
  static constexpr const char* kinds[5] = {nullptr, "AREA PROGRESS", "MID-BOSS", "BOSS HEALTH", "TRUE BOSS"};
  // A kind past the last known one is treated as nothing, which keeps the index inside the array.
  const u32 kind = s.status_kind <= status_true_boss ? s.status_kind : status_nothing;
  const CardRect r = cards_draw_frame(c, x, y, w, h, title, kinds[kind]);
  if (cards_state.background_mode) return;
  u32 colours[2] = {0x2FD3C7, 0x3FA9FF};
  const auto both = [&](u32 v) { colours[0] = colours[1] = v; };
  if (kind == status_midboss) both(card_orange);
  if (kind == status_boss) both(card_red);
  if (kind == status_true_boss) both(card_gold);
  // Progress of 100 or more turns red, and the text below then drops its TO THE BOSS ending.
  if (kind == status_progress && s.status_percent >= 100) both(card_red);
  static constexpr float stops[2] = {0, 1};
  cards_draw_gauge(c, r.x, r.y, r.w, 6.0f, kind == status_nothing ? 0.0f : static_cast<float>(s.status_percent) / 100,
                   colours, stops, 2);
  char text[48];
  if (kind == status_progress && s.status_percent < 100)
    std::snprintf(text, sizeof text, "%s TO THE BOSS", s.status_text);
  else if (kind == status_nothing)
    std::snprintf(text, sizeof text, "-");
  else
    std::snprintf(text, sizeof text, "%s", s.status_text);
  // The text is centred on the gauge, and the dark outline keeps it readable over both the filled
  // and the empty part.
  font_draw_text_outlined(c, 1, 3.8f, r.x + r.w / 2, font_baseline_y(1, 3.8f, r.y, 6.0f), text, card_white,
                          card_face, 0.35f, text_centre);
}

void cards_speed_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  char right[32];
  std::snprintf(right, sizeof right, "OF %.2f", s.board_rate);
  const CardRect r = cards_draw_frame(c, x, y, w, h, "BOARD", right);
  if (cards_state.background_mode) return;
  char text[32];
  if (s.status.slowdown) {
    std::snprintf(text, sizeof text, "%.1f", s.game_fps);
    font_draw_text(c, 1, 9, r.x, r.y + 8, text, s.lagging ? card_yellow : card_green, text_left);
    font_draw_text(c, 0, 3.9f, r.x + font_text_width(1, 9, text) + 1.5f, r.y + 8, "FPS", card_label, text_left);
  } else {
    font_draw_text(c, 1, 6.0f, r.x, r.y + 7, "SLOWDOWN OFF", card_value, text_left);
  }
  if (s.status.fast_forward_speed > 0) {
    std::snprintf(text, sizeof text, ">> %dX", s.status.fast_forward_speed);
    font_draw_text(c, 1, 5, r.x + r.w, r.y + 8, text, card_yellow, text_right);
  }
  // The six label and value pairs of the lower grid. Both branches below must fill all six, since
  // the drawing loop reads every one.
  struct Pair {
    const char* label;
    char value[24];
    u32 colour;
  } pairs[6];
  // format must take exactly one double, which is why the count of late frames is converted by its
  // caller.
  const auto set = [&](i32 i, const char* label, u32 colour, const char* format, double v) {
    pairs[i].label = label;
    pairs[i].colour = colour;
    std::snprintf(pairs[i].value, sizeof pairs[i].value, format, v);
  };
  const auto word = [&](i32 i, const char* label, bool on, u32 on_colour) {
    pairs[i].label = label;
    pairs[i].colour = on ? on_colour : card_value;
    std::snprintf(pairs[i].value, sizeof pairs[i].value, "%s", on ? "ON" : "OFF");
  };
  const FpsFigures& f = s.fps;
  // Measured timing replaces the settings while it is shown. GAME turns yellow when it is more
  // than 0.5 below the board: at 57.5 against 56.8 it does, because 57.0 is above 56.8.
  if (f.shown) {
    set(0, "GAME", f.board_fps - 0.5 > f.game_fps ? card_yellow : card_value, "%.1f", f.game_fps);
    set(1, "BOARD", f.board_fps < 57 ? card_red : card_value, "%.1f", f.board_fps);
    set(2, "WINDOW", card_value, "%.1f", f.window_fps);
    set(3, "LATE", f.late_frames != 0 ? card_red : card_value, "%.0f", static_cast<double>(f.late_frames));
    set(4, "WORK MS", card_value, "%.1f", f.work_average_ms);
    set(5, "MOST MS", f.work_max_ms > 17.4 ? card_yellow : card_value, "%.1f", f.work_max_ms);
  } else {
    pairs[0].label = "TIMING";
    pairs[0].colour = card_value;
    std::snprintf(pairs[0].value, sizeof pairs[0].value, "%s", s.status.arcade_timing ? "ARCADE" : "FAST");
    word(1, "FREE PLAY", s.status.free_play, card_value);
    word(2, "CHEATS", s.status.cheat_on, card_red);
    word(3, "AUTOBOMB", s.status.autobomb, card_yellow);
    pairs[4].label = "BULLETS";
    pairs[4].colour = s.enemy_bullets >= 50 ? card_yellow : card_value;
    std::snprintf(pairs[4].value, sizeof pairs[4].value, "%u", s.enemy_bullets);
    word(5, "SLOWDOWN", s.status.slowdown, card_value);
  }
  // Three rows of two columns with a gap of 4. A label may take 60 percent of its column before it
  // shrinks.
  const float y0 = r.y + 11.5f, half = (r.w - 4) / 2;
  for (i32 i = 0; i < 6; ++i) {
    const float py = y0 + static_cast<float>(i / 2) * 5.6f;
    const float px = r.x + static_cast<float>(i % 2) * (half + 4);
    font_draw_text(c, 0, font_fit_size(0, 3.9f, pairs[i].label, half * 0.6f), px, font_baseline_y(0, 3.9f, py, 4.6f),
                   pairs[i].label, card_label, text_left);
    font_draw_text(c, 0, 4.6f, px + half, font_baseline_y(0, 4.6f, py, 4.6f), pairs[i].value, pairs[i].colour,
                   text_right);
  }
}

void cards_goals_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  cards_goals_card_body(c, s, x, y, w, h, cards_state.right_narrow);
}

// Draws up to five goals, each with a state box, a name, a dot if it was earned before and, in a
// game, its detail. narrow only shortens the title.
void cards_goals_card_body(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h, bool narrow) {
  char title[48], right[24];
  std::snprintf(title, sizeof title, "%s", narrow ? "GOALS" : "ACHIEVEMENTS");
  if (s.status_shown)
    std::snprintf(title + std::strlen(title), sizeof title - std::strlen(title), "%sAREA %d", card_dot,
                  s.status_area + 1);
  std::snprintf(right, sizeof right, "%d / %d", queries->earned_count(), queries->count());
  const CardRect r = cards_draw_frame(c, x, y, w, h, title, right);
  if (cards_state.background_mode) return;
  const bool game = in_game(s);
  const GoalPicks& picks = cards_goal_picks;
  const i32 bees_key = queries->index_of_key("bees_area");
  static constexpr const char* fallback[3] = {"NO MISS", "NO BOMB", "ALL 13 BEES"};
  for (i32 i = 0; i < 5; ++i) {
    const float ry = r.y + 6.6f * static_cast<float>(i);
    // While there are picks they alone fill the rows, and any rows left over stay blank; the
    // defaults are used only with no picks at all.
    i32 index;
    if (picks.count > 0)
      index = i < picks.count ? picks.index[i] : -1;
    else
      index = default_goal(i);
    if (index < 0) continue;
    AchievementProgress p{};
    i32 state;
    const char* goal;
    if (queries->progress(index, &p)) {
      goal = p.goal != nullptr ? p.goal : "";
      state = p.state;
    } else {
      // Clears whatever the query may have left in p. A pick without progress is shown as failed,
      // while a default gets a neutral state, under its short name in the first three rows.
      p = AchievementProgress{};
      if (picks.count > 0) {
        goal = queries->title(index);
        state = achv_state_failed;
      } else {
        goal = i < 3 ? fallback[i] : queries->title(index);
        state = 0;
      }
    }
    // Once the area with the bees has been left, its goal is shown as failed unless the query has
    // already settled it.
    if (index == bees_key && state != achv_state_met && state != achv_state_failed && s.bees_area_left)
      state = achv_state_failed;
    u32 text_colour = card_dim;
    if (!game) {
      canvas_fill_rounded_rect(c, r.x, ry, 4.4f, 4.4f, 0.8f, goal_box, 255);
    } else if (state == achv_state_met) {
      canvas_fill_rounded_rect(c, r.x, ry, 4.4f, 4.4f, 0.8f, 0x2FD3C7, 255);
      canvas_draw_line(c, r.x + 0.9f, ry + 2.3f, r.x + 1.9f, ry + 3.3f, 0.6f, card_face, 255);
      canvas_draw_line(c, r.x + 1.9f, ry + 3.3f, r.x + 3.6f, ry + 1.0f, 0.6f, card_face, 255);
      text_colour = card_value;
    } else if (state == achv_state_failed) {
      canvas_fill_rounded_rect(c, r.x, ry, 4.4f, 4.4f, 0.8f, 0x5A1620, 255);
      canvas_draw_line(c, r.x + 1.1f, ry + 1.1f, r.x + 3.3f, ry + 3.3f, 0.6f, card_red, 255);
      canvas_draw_line(c, r.x + 3.3f, ry + 1.1f, r.x + 1.1f, ry + 3.3f, 0.6f, card_red, 255);
      text_colour = 0x7F98C2;
    } else {
      canvas_fill_rounded_rect(c, r.x, ry, 4.4f, 4.4f, 0.8f, goal_box, 255);
      // The box fills from the bottom up: a fraction of 0.5 gives a bar 1.7 high from ry + 2.2 to
      // ry + 3.9. The clamp keeps it inside the box.
      const float f = std::clamp(p.fraction, 0.0f, 1.0f) * 3.4f;
      if (f > 0.15f) canvas_fill_rounded_rect(c, r.x + 0.5f, ry + 3.9f - f, 3.4f, f, 0.4f, 0x3B7CF0, 255);
      text_colour = card_value;
    }
    font_draw_text(c, 0, 4.0f, r.x + 6.4f, ry + 3.7f, goal, text_colour, text_left);
    const float gw = font_text_width(0, 4.0f, goal);
    if (queries->earned_date(index) != nullptr)
      canvas_fill_circle(c, r.x + 6.4f + gw + 1.8f, ry + 2.2f, 0.9f, card_gold, 255);
    // Ends the fixed 24-byte detail by force, so that reading it as a string cannot run past the
    // array.
    p.detail[sizeof p.detail - 1] = 0;
    if (game && p.detail[0] != 0)
      font_draw_text(c, 0, font_fit_size(0, 3.6f, p.detail, r.w - 6.4f - gw - 4.5f), r.x + r.w, ry + 3.7f, p.detail,
                     card_label, text_right);
  }
}

// Chooses the goals to show and keeps them for a while, so the rows do not jump about as fractions
// change. frames counts calls since the last choice, so this is meant to run once a frame, before
// the goals card is hashed or drawn.
void cards_pick_goals(const PanelSnapshot& s) {
  GoalPicks& g = cards_goal_picks;
  ++g.frames;
  if (!in_game(s) || !s.status_shown) {
    // An empty pick list sends the card to its defaults and makes the next call in a game choose
    // at once.
    g.count = 0;
    return;
  }
  // A new choice is made on a change of area, on the 575th call after the last one, or on any call
  // while the list is empty.
  if (g.count > 0 && s.status_area == g.area && g.frames < 575) return;
  g.area = s.status_area;
  g.frames = 0;
  struct Candidate {
    i32 index;
    float fraction;
  } candidates[64];
  i32 n = 0;
  // Limited to the size of candidates; achievements from index 64 on are not considered.
  const i32 total = std::min(queries->count(), 64);
  for (i32 i = 0; i < total; ++i) {
    AchievementProgress p{};
    // Earned and failed goals and those without progress drop out, but one met so far stays in.
    if (queries->earned_date(i) != nullptr || !queries->progress(i, &p) || p.state == achv_state_failed) continue;
    candidates[n++] = Candidate{i, p.fraction};
  }
  // The largest fraction comes first. The stable sort keeps equal fractions in table order, so
  // ties do not change places between choices.
  std::stable_sort(candidates, candidates + n,
                   [](const Candidate& a, const Candidate& b) { return a.fraction > b.fraction; });
  g.count = 0;
  if (n == 0) return;
  for (i32 i = 0; i < n && g.count < 5; ++i) g.index[g.count++] = candidates[i].index;
  // Fills what is left with defaults not yet listed: three candidates leave room for two. Defaults
  // are not checked for being earned or failed, so the card has to be able to draw both.
  for (i32 row = 0; row < 5 && g.count < 5; ++row) {
    const i32 index = default_goal(row);
    if (index < 0 || std::find(g.index, g.index + g.count, index) != g.index + g.count) continue;
    g.index[g.count++] = index;
  }
}
