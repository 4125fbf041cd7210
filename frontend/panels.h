// The side panels' view of the game: the status record and FPS figures the
// frame loop hands over, and the snapshot the card panels draw from, rebuilt
// from the trackers, game memory and those two records.
#pragma once
#include "board/types.h"
#include "frontend/trackers.h"
#include "shell/fps_meter.h"

// Handed over once per host frame, before the board frames run.
struct PanelStatus {
  bool arcade_timing;
  bool free_play;
  bool cheat_on;
  i32 fast_forward_speed;  // 0 when not held
  bool slowdown;
  bool autobomb;
};

// One area of the loop shown.
struct AreaRow {
  u32 state;    // 0 not played in this game, 1 being played, 2 finished
  u32 gain;
  u32 best;
  u8 counts;    // it counts for the area scores
  u8 new_best;  // state 2: it set a new best
};

enum AreaRowState : u32 { area_row_unplayed = 0, area_row_playing = 1, area_row_finished = 2 };

// What the text and bar over the area's progress show.
enum StatusKind : u32 {
  status_nothing = 0,
  status_progress = 1,
  status_midboss = 2,
  status_boss = 3,
  status_true_boss = 4,
};

struct ChainFigures {
  u32 count;
  u32 timer;
  u32 best;
  u32 bonus;
};

// Everything the card panels may show, as integers, flags and short texts.
struct PanelSnapshot {
  u8 tracked;
  u8 player_in[2];
  ChainFigures chain[2];  // 0 for a player not in the game
  u8 area_valid;
  u32 rank;               // at most 63
  u32 rows_loop;
  AreaRow rows[5];
  i32 bees_area;          // -1 when no game is tracked
  u32 bees;
  u8 bees_area_left;
  u16 input_bits;         // active high, of the player the input widget shows
  u32 score[2];
  u8 ranking_noted;
  u32 top_score;
  i32 next_rank;          // the next ranking entry to beat, -1 all passed
  u32 ranking_scores[5];
  i32 passed_at[5];
  i32 point_count;
  float history[2][tracker_history_points];
  u8 in_game[2][tracker_history_points];
  u32 stage_marks[tracker_stage_mark_max];
  i32 stage_mark_count;
  u8 status_shown;
  i32 status_area;
  u32 status_loop;
  u32 status_kind;        // StatusKind
  i32 status_percent;
  char status_text[16];
  u8 last_gain_shown;
  u32 last_gain;
  u32 last_gain_chain;
  double game_fps;        // over the lag window
  double board_rate;
  u8 lagging;
  u32 enemy_bullets;
  PanelStatus status;
  char toast_title[32];
  i32 toast_frames;
  i32 toast_more;
  FpsFigures fps;
  u32 run_play_frames, run_games, run_credits, run_best;
};

// The records last handed over (both cleared at the start).
extern PanelStatus panel_status;
extern FpsFigures panel_fps_figures;

void panel_set_status(const PanelStatus& status);
// The figures with `shown` = show: the side panels show the FPS meter.
void panel_set_fps_figures(const FpsFigures& figures, bool show);

void tracker_fill_snapshot(PanelSnapshot& snapshot);
// rows_loop and rows only.
void tracker_fill_area_rows(PanelSnapshot& snapshot);
// status_shown to status_text only.
void tracker_fill_status_bar(PanelSnapshot& snapshot);
// The game's frame rate over the lag window (an empty window counts one frame).
double tracker_game_fps();
