// The panel snapshot: the trackers, game memory and the frame loop's figures
// turned into one flat record, rebuilt from nothing every time.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/m68k_prelude.h"
#include "frontend/panels.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

// These two outlive the snapshots: they are set from outside and copied into each new one.
PanelStatus panel_status;
FpsFigures panel_fps_figures;

namespace {

const u32 chain_records[2] = {p1_chain, p2_chain};

// (health x 100 + max - 1) / max, in 64 bits: a health is a game long.
i32 percent_rounded_up(i32 health, i32 max_health) {
  // Rounds up so that a boss with any health left shows at least 1%: 1 of 400 gives 499 / 400 = 1.
  // The maximum must be at least 1, which both callers check.
  const i64 p = (i64{health} * 100 + max_health - 1) / max_health;
  return static_cast<i32>(std::clamp<i64>(p, 0, 100));
}

// Changes only the text; the percentage stays as the caller left it.
void set_text(PanelSnapshot& s, const char* text) { std::snprintf(s.status_text, sizeof s.status_text, "%s", text); }
void set_percent(PanelSnapshot& s, i32 percent) {
  s.status_percent = percent;
  std::snprintf(s.status_text, sizeof s.status_text, "%d%%", percent);
}

}  // namespace

void panel_set_status(const PanelStatus& status) { panel_status = status; }

void panel_set_fps_figures(const FpsFigures& figures, bool show) {
  panel_fps_figures = figures;
  // The argument overrides whatever the figures themselves say about being shown.
  panel_fps_figures.shown = show;
}

double tracker_game_fps() {
  const LagWindow& w = tracker_lag_window;
  // An empty window counts as one frame, which avoids dividing by zero. Lags are capped at the
  // window's length, as the unsigned difference would wrap: 6 lags in 60 frames give nine tenths
  // of the board's rate.
  const u32 n = w.count == 0 ? 1 : w.count;
  const u32 lags = std::min(w.sum, n);
  return static_cast<double>(n - lags) * board_frame_rate / static_cast<double>(n);
}

// Expects a zeroed snapshot, since the rows set only the fields that their state uses.
void tracker_fill_area_rows(PanelSnapshot& s) {
  const TrackedGame& g = tracker_state.game;
  const bool tracked = tracker_state.tracked != 0;
  // Between scored areas the last one decides which loop's five rows show. Place 7 gives the
  // second loop, areas 5 to 9.
  const i32 place = g.scored_area >= 0 ? g.scored_area : g.last_area;
  s.rows_loop = place >= 5 ? 1 : 0;
  for (i32 k = 0; k < 5; k++) {
    const i32 a = static_cast<i32>(s.rows_loop) * 5 + k;
    AreaRow& row = s.rows[k];
    if (tracked && g.scored_area == a) {
      const u32 now = tracker_state.history.score_now[0];
      row.state = area_row_playing;
      // The scores are unsigned, so a score below the starting one is shown as no gain instead of
      // wrapping.
      row.gain = now > g.area_start_score ? now - g.area_start_score : 0;
      row.best = area_scores.best[a];
      row.counts = g.area_ok;
    } else if (g.area_done[a]) {
      row.state = area_row_finished;
      row.gain = g.area_gain[a];
      // A finished row shows the best from before this run through the area, so the gain can be
      // compared with what it had to beat.
      row.best = g.area_prev_best[a];
      row.counts = g.area_ok_at_end[a];
      row.new_best = g.area_new_best[a];
    } else {
      row.state = area_row_unplayed;
      row.best = area_scores.best[a];
    }
  }
}

void tracker_fill_status_bar(PanelSnapshot& s) {
  const u16 st = rd(stage), lp = rd(loop);
  // Areas number 0 to 9, five to a loop: stage 2 of loop 1 is area 7. Other stage or loop values
  // hide the bar.
  s.status_shown = tracker_state.tracked && st < 5 && lp < 2;
  if (!s.status_shown) return;
  s.status_area = st + lp * 5;
  s.status_loop = lp;
  const i32 t = s.status_area;
  const BossTracker& b = tracker_state.boss;
  const MidbossTracker& m = tracker_state.midboss;
  // The boss comes before the midboss, and the midboss before stage progress. The area must match,
  // so a fight recorded in another area is not shown.
  if (b.area == t && b.state != boss_none) {
    s.status_kind = b.kind == static_cast<i32>(tracker_true_boss_type) ? status_true_boss : status_boss;
    s.status_percent = 0;
    // A fight reads as a percentage only while there is no sudden drop and the maximum is known. A
    // sudden drop reads TIME UP even though the state is still fighting.
    if (b.state == boss_fighting && !b.sudden_drop && b.max_health >= 1)
      set_percent(s, percent_rounded_up(b.health, b.max_health));
    else if (b.state == boss_defeated)
      set_text(s, "DEFEATED");
    else if (b.state == boss_time_up || (b.state == boss_fighting && b.sudden_drop))
      set_text(s, "TIME UP");
    else if (b.state == boss_fighting)
      set_text(s, "0%");
  } else if (m.area == t && m.state != midboss_none) {
    s.status_kind = status_midboss;
    s.status_percent = 0;
    if (m.state == midboss_fighting && m.max_health > 0)
      set_percent(s, percent_rounded_up(m.health, m.max_health));
    else if (m.state == midboss_fighting)
      set_text(s, "0%");
    else if (m.state == midboss_defeated)
      set_text(s, "DEFEATED");
    else if (m.state == midboss_escaped)
      set_text(s, "ESCAPED");
  } else {
    s.status_kind = status_progress;
    const StageFacts& f = tracker_stage_facts(st);
    // Progress is read as signed 16 bits, so 0xFFF0 counts as -16 and gives 0%.
    const i32 d = static_cast<i16>(rd(stage_progress)) - f.start_progress;
    const i32 span = f.boss_progress - f.start_progress;
    // With a start of 100 and the boss at 900, progress 500 gives 400 * 100 / 800 = 50. The
    // division is reached only when d is above 0 and below span, so span cannot be zero there.
    const i32 percent = d <= 0 ? 0 : d < span ? d * 100 / span : 100;
    if (percent < 100)
      set_percent(s, percent);
    else {
      s.status_percent = 100;
      set_text(s, "BOSS");
    }
  }
}

void tracker_fill_snapshot(PanelSnapshot& s) {
  // Must come first: the fills below leave out fields that do not apply and rely on their being
  // zero or empty.
  std::memset(&s, 0, sizeof s);
  const ScoreHistory& h = tracker_state.history;
  const TrackedGame& g = tracker_state.game;
  s.tracked = tracker_state.tracked;
  for (i32 i = 0; i < 2; i++) {
    // Filled before the input bits, which depend on who is playing. The chain of an absent player
    // stays zero, while the score is copied either way.
    s.player_in[i] = tracker_player_in_game(i);
    if (s.player_in[i]) {
      const u32 c = chain_records[i];
      s.chain[i] = {rd(chain_count, c), rd(chain_timer, c), rd(best_chain, c),
                    tracker_read_bcd(chain_points.of(c).address)};
    }
    s.score[i] = h.score_now[i];
  }
  const i32 area = tracker_area_index();
  s.area_valid = s.tracked && area >= 0;
  s.rank = std::min<u32>(rd(rank), 63);
  tracker_fill_area_rows(s);

  s.bees_area = s.tracked ? g.last_area : -1;
  const bool bees_valid = s.bees_area >= 0 && s.bees_area < tracker_area_count;
  s.bees = bees_valid ? g.area_bees[s.bees_area] : 0;
  // True once the player has moved on from the area whose bees are shown.
  s.bees_area_left = bees_valid && s.bees_area != area;
  if (s.tracked) {
    const bool p2_alone = s.player_in[1] && !s.player_in[0];
    // Inverted, so a 0 bit in the port becomes 1 here. The second port is read only when player 2
    // plays alone.
    s.input_bits = static_cast<u16>(~board_memory.ports[p2_alone ? 1 : 0]);
  }

  s.ranking_noted = h.ranking_noted;
  if (h.ranking_noted) {
    s.top_score = h.top_score;
    s.next_rank = -1;
    // Searches from the last place upwards for the first score not yet passed. With places 4 and 3
    // passed the next is 2; with all five passed it stays -1.
    for (i32 k = 4; k >= 0; k--)
      if (h.passed_at[k] == -1) {
        s.next_rank = k;
        break;
      }
    std::memcpy(s.ranking_scores, h.ranking_scores, sizeof s.ranking_scores);
    std::memcpy(s.passed_at, h.passed_at, sizeof s.passed_at);
  } else {
    // Until the history has noted a ranking, the table is read straight from game memory, 4 bytes
    // an entry, and each place is marked as not passed.
    s.top_score = tracker_read_bcd(ranking_table.address);
    s.next_rank = 0;
    for (u32 k = 0; k < 5; k++) {
      s.ranking_scores[k] = tracker_read_bcd(ranking_table.at(4 * k));
      s.passed_at[k] = -1;
    }
  }
  s.point_count = h.point_count;
  std::memcpy(s.history, h.history, sizeof s.history);
  std::memcpy(s.in_game, h.in_game, sizeof s.in_game);
  std::memcpy(s.stage_marks, h.stage_marks, sizeof s.stage_marks);
  s.stage_mark_count = h.stage_mark_count;

  tracker_fill_status_bar(s);

  s.last_gain_shown = s.tracked && g.last_gain_seen;
  s.last_gain = g.last_gain;
  s.last_gain_chain = g.last_gain_chain;

  s.game_fps = tracker_game_fps();
  s.board_rate = board_frame_rate;
  s.lagging = tracker_lag_window.sum > 0;
  s.enemy_bullets = tracker_enemy_bullet_count;

  s.status = panel_status;
  // The title is copied only while the toast has frames left; otherwise it stays empty from the
  // clearing above.
  if (achievement_toast.frames_left > 0)
    std::snprintf(s.toast_title, sizeof s.toast_title, "%s", achievement_toast.title);
  s.toast_frames = achievement_toast.frames_left;
  s.toast_more = achievement_toast.more;
  s.fps = panel_fps_figures;
  s.run_play_frames = area_scores.run_play_frames;
  s.run_games = area_scores.run_games;
  s.run_credits = area_scores.run_credits;
  s.run_best = area_scores.run_best;
}
