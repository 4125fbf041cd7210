// The card-style side panels: columns of framed cards drawn with the canvas and
// the outline fonts from the panel snapshot. Backgrounds and frames are drawn
// once per size; each frame every card is first run in hash mode and redrawn
// only when its hash changed, and the changed rectangles go back to the shell.
#pragma once
#include <cstddef>

#include "board/types.h"
#include "frontend/canvas.h"
#include "frontend/outline_fonts.h"
#include "frontend/panels.h"

struct PanelDirtyRect {
  i32 x, y, w, h;
};

// Changed pixel rectangles of the left (0) and right (1) panel.
struct PanelDirtyRects {
  i32 count[2];
  PanelDirtyRect rects[2][8];
};

struct CardRect {
  float x, y, w, h;
};

using CardFunction = void (*)(const Canvas& c, const PanelSnapshot& snap, float x, float y, float w, float h);

inline constexpr i32 cards_slots = 6;

// Where the last layout of each panel put its cards (layout units of its zoom).
struct CardsLayout {
  float zoom;
  float width, height;  // W' and H'
  float gap;
  float area_row;       // left: the AREAS row height
  i32 count;
  CardRect cards[cards_slots];
};

struct CardsState {
  u32* background[2];
  i32 background_width, background_scale;  // 0: none
  bool background_two_player;
  bool valid[2];
  const u32* last_buffer[2];
  u32 card_hash[2][cards_slots];
  bool background_mode;
  bool popup_was_showing;
  bool help_drawn;
  i32 current_panel;
  bool left_narrow;
  bool right_narrow;
  PanelDirtyRects* dirty;
  CardsLayout layout[2];
};

extern CardsState cards_state;

void cards_draw_panels(u32* left, u32* right, int panel_width, int scale, PanelDirtyRects* dirty);
void cards_draw_help(u32* right, int panel_width, int scale, const char* title, const char* help);
void cards_force_redraw();

void cards_place_card(const Canvas& c, i32 slot, CardFunction card, const PanelSnapshot& snap, float x, float y,
                      float w, float h);
// Draws a card's frame (background mode) or title (otherwise); gives the content rectangle.
CardRect cards_draw_frame(const Canvas& c, float x, float y, float w, float h, const char* title, const char* right);
void cards_layout_left(const Canvas& c, const PanelSnapshot& snap, float width);
void cards_layout_right(const Canvas& c, const PanelSnapshot& snap, float width);
// The panel background gradient over (0, 0, w, 320).
void cards_fill_background(const Canvas& c, float width);
// One line of at most 95 bytes from text that fits width: its length; *next the
// start of the following line.
i32 cards_wrap_line(i32 font, float size, const char* text, float width, const char** next);

// Where the panels get their snapshot and their background buffers (tests
// replace them; null restores the trackers' snapshot and malloc).
using CardsSnapshotSource = void (*)(PanelSnapshot& snap);
using CardsAllocator = void* (*)(std::size_t bytes);
void cards_set_sources(CardsSnapshotSource source, CardsAllocator allocate);
// Frees the backgrounds and clears every flag, hash and pick (tests).
void cards_reset();

// ---- Shared by the cards of both panels ----

inline constexpr u32 card_gold = 0xFFC83C;
inline constexpr u32 card_dim = 0x5D7AA8;
inline constexpr u32 card_label = 0x9DB4DA;
inline constexpr u32 card_value = 0xE6EFFF;
inline constexpr u32 card_white = 0xF2F7FF;
inline constexpr u32 card_red = 0xFF4F4F;
inline constexpr u32 card_yellow = 0xFFE040;
inline constexpr u32 card_green = 0x3DDC5C;
inline constexpr u32 card_orange = 0xFF8A2A;
inline constexpr u32 card_blue = 0x3FA9FF;
inline constexpr u32 card_face = 0x0A1A38;
inline constexpr u32 card_rim = 0x2A4A7E;
inline constexpr u32 card_well = 0x0F2648;
inline constexpr u32 card_ranking_colours[5] = {0xFFC83C, 0xFF5CE0, 0xFF8A2A, 0x3DDC5C, 0x6CD8FF};
inline constexpr char card_dot[] = " \x80 ";  // the separator in titles

void cards_format_number(char* buffer, std::size_t size, u32 value, bool plus);
void cards_draw_gauge(const Canvas& c, float x, float y, float w, float h, float fraction, const u32* colours,
                      const float* stops, u32 count);
// A label at cx and a value right-aligned at cx + cw, in the row at y.
void cards_label_row(const Canvas& c, const CardRect& r, float y, const char* label, u32 label_colour,
                     const char* value, u32 value_colour);

// ---- Right panel ----
void cards_score_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h);
void cards_last_scored_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h);
void cards_score_graph_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h);
void cards_area_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h);
void cards_speed_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h);
void cards_goals_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h);
void cards_goals_card_body(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h, bool narrow);
void cards_pick_goals(const PanelSnapshot& s);

struct GoalPicks {
  i32 index[5];
  i32 count;
  i32 area;
  u32 frames;
};
extern GoalPicks cards_goal_picks;

// ---- Left panel ----
void cards_chain_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h, i32 player);
void cards_chain_card_p1(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h);
void cards_chain_card_p2(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h);
void cards_rank_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h);
void cards_areas_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h);
void cards_areas_card_body(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h, bool narrow);
void cards_bees_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h);
void cards_input_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h);
void cards_session_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h);
void cards_draw_bee_icon(const Canvas& c, float x, float y, float size, bool collected);
// n x n icon pixels (red << 24 | green << 16 | blue << 8 | opaque samples), or null.
const u32* cards_build_bee_icon(i32 n, bool collected);

// ---- The records' achievement queries the GOALS card reads ----
struct AchievementProgress {
  const char* goal;
  char detail[24];
  float fraction;
  i32 state;  // 1 met so far, 2 failed, else in progress
};
inline constexpr i32 achv_state_met = 1;
inline constexpr i32 achv_state_failed = 2;
i32 achv_index_of_key(const char* key);
bool achv_progress(i32 index, AchievementProgress* progress);

// The queries the GOALS card and its picker go through (tests replace them; null
// restores the records').
struct CardsAchievementQueries {
  i32 (*count)();
  i32 (*earned_count)();
  const char* (*earned_date)(i32 index);
  i32 (*index_of_key)(const char* key);
  bool (*progress)(i32 index, AchievementProgress* progress);
  const char* (*title)(i32 index);
};
void cards_set_achievement_queries(const CardsAchievementQueries* queries);
