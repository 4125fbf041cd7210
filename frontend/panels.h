// The side panels' view of the game: the status record and FPS figures the
// frame loop hands over, and the snapshot the card panels draw from, rebuilt
// from the trackers, game memory and those two records.
#pragma once
#include <cstddef>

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

// ---- The classic panels ----------------------------------------------------------------
//
// Both panels are redrawn from nothing, whenever they are drawn, into W x 320 pixel
// buffers (0xRRGGBB, W a row), in the game's 8x8 font from ROM region 4. Every
// write is clipped to the buffer.

inline constexpr i32 panel_rows = 320;
inline constexpr i32 panel_min_width = 120;
inline constexpr i32 panel_max_width = 256;

inline constexpr u32 panel_background = 0x0A0A14;
inline constexpr u32 panel_frame_colour = 0x2A2A44;  // outlines, separator lines
inline constexpr u32 panel_strip = 0x14142A;         // title strip, the FPS meter's and toast's boxes
inline constexpr u32 panel_gold = 0xFFC83C;
inline constexpr u32 panel_label = 0x8C8C9C;
inline constexpr u32 panel_dim = 0x40404C;           // without a game
inline constexpr u32 panel_value = 0xF0F0F0;
inline constexpr u32 panel_yellow = 0xFFE040;
inline constexpr u32 panel_red = 0xFF4040;
inline constexpr u32 panel_green = 0x5CE05C;
inline constexpr u32 panel_orange = 0xFF7A1E;        // player 1
inline constexpr u32 panel_sky = 0x6CD8FF;           // player 2
inline constexpr u32 panel_ink = 0x10101C;           // text over a bar
inline constexpr u32 panel_outline = 0x101018;       // the font's outline pen
inline constexpr u32 panel_shine = 0xFFF0A0;
// Ranking entries #1 to #5.
inline constexpr u32 panel_ranking_colours[5] = {0xFFC83C, 0xFF5CC8, 0xB07CFF, 0x5CE05C, 0x8C9CFF};

struct ClassicCanvas {
  u32* pixels;  // width x 320
  i32 width;
};

// Columns x0..x1-1 of rows y0..y1-1.
void panel_fill_box(const ClassicCanvas& c, i32 x0, i32 y0, i32 x1, i32 y1, u32 colour);
// The border of that rectangle.
void panel_draw_box_outline(const ClassicCanvas& c, i32 x0, i32 y0, i32 x1, i32 y1, u32 colour);
// A glyph in s x s blocks: left of the split column in colour a, from it on in
// b shaded by the pen (a split of -1: all in b).
void panel_draw_char(const ClassicCanvas& c, i32 x, i32 y, char ch, u32 a, u32 b, i32 split, i32 scale);
void panel_draw_text(const ClassicCanvas& c, i32 x, i32 y, const char* text, u32 colour, i32 scale);
// Lines from x = 6, broken at blanks, 11 rows apart while above row 308; gives the row after the last.
i32 panel_draw_wrapped_text(const ClassicCanvas& c, i32 first_row, const char* text, u32 colour);
// The 13 x 13 bee, from the sprite data in the game's palette; grey when not collected.
void panel_draw_bee_icon(const ClassicCanvas& c, i32 x, i32 y, bool collected);

void panel_draw_chain_widget(const ClassicCanvas& c, i32 player, i32 y);
void panel_draw_rank_widget(const ClassicCanvas& c, i32 y);
void panel_draw_areas_widget(const ClassicCanvas& c, i32 y, bool compact);
void panel_draw_bees_row(const ClassicCanvas& c);
void panel_draw_input_widget(const ClassicCanvas& c, i32 y, bool player_2);
void panel_draw_score_graph(const ClassicCanvas& c);
void panel_draw_area_widget(const ClassicCanvas& c, i32 y);
void panel_draw_status_widget(const ClassicCanvas& c, i32 y);
void panel_draw_fps_widget(const ClassicCanvas& c);
void panel_draw_achievement_toast(const ClassicCanvas& c);

// Both panels; W is held within 120..256.
void panel_draw_classic(u32* left, u32* right, int panel_width);
// Everything the classic panels read, with the panel width and the HELP
// panel's texts (null: no HELP panel), written into out as a record: two
// equal records draw equal panels, so that panels whose record has not
// changed need not be drawn again. Gives its size; 0 when it does not fit.
std::size_t panel_classic_inputs(u8* out, std::size_t capacity, int panel_width, const char* help_title,
                                 const char* help_text);
inline constexpr std::size_t panel_classic_inputs_max = 4096;
// The HELP panel over the right one; gives the row after the help text.
i32 panel_draw_classic_help(u32* right, int panel_width, const char* title, const char* help);
