// The menu's state, pages and items, and its inner operations (the host
// shell's entry points are in frontend.h).
#pragma once
#include <SDL.h>

#include "board/types.h"
#include "records/records.h"
#include "shell/host_actions.h"

enum MenuPage : i32 {
  page_pause = 0,
  page_controls = 1,
  page_graphics = 2,
  page_game_options = 3,  // game_options_page
  page_cheats = 4,
  page_debug_tools = 5,
  page_main = 6,
  page_training = 7,
  page_achievements = 8,
  page_statistics = 9,
  page_replays = 10,
  page_save_replay = 11,
  page_replay = 12,
  page_rename_replay = 13,
  page_delete_replay = 14,
  page_update = 15,
  page_sound = 16,
  page_arcade_settings = 17,
};

// Item ids: the fixed items, then the ranges of rows built from lists.
enum MenuItem : i32 {
  item_resume = 0, item_reset = 1, item_service_menu = 2, item_free_play = 3,
  item_input_timing = 4, item_fast_forward_speed = 5, item_hitbox = 6, item_volume = 7,
  item_window_size = 8, item_full_screen = 9, item_controls = 10, item_quit = 11,
  item_reset_to_defaults = 12, item_back = 13, item_graphics = 14, item_scaling = 15,
  item_smoothing = 16, item_scanlines = 17, item_vsync = 18, item_rotate = 19,
  item_stick_deadzone = 20, item_side_panels = 21, item_save_high_scores = 22,
  item_save_state = 23, item_load_state = 24, item_game_options = 25, item_cheats = 26,
  item_start_game = 27, item_training = 28, item_settings = 29, item_main_menu = 30,
  item_area = 31, item_start_at = 32, item_ship = 33, item_power = 34,
  item_retry_on_miss = 35, item_start_training = 36, item_bombs = 37,
  item_training_menu = 38, item_training_hitbox = 39, item_difficulty = 40,
  item_training_difficulty = 41, item_big_hit_display = 42, item_version = 43,
  item_achievements = 44, item_retry_training = 45, item_statistics = 46,
  item_replays = 47, item_stop_replay = 48, item_yes = 49, item_no = 50,
  item_save_replay = 51, item_watch = 52, item_rename = 53, item_delete = 54,
  item_yes_delete = 55, item_no_delete = 56, item_slowdown = 57, item_crt = 58,
  item_state_slot = 59, item_debug_tools = 60, item_filter = 61, item_autobomb = 62,
  item_renderer = 63, item_update = 64, item_yes_update = 65, item_not_now = 66,
  item_check_updates = 67, item_sound = 68, item_music = 69, item_effects = 70,
  item_voices = 71, item_bullets_hitbox = 72, item_by_layer = 73, item_fps_meter = 74,
  item_c_auto_fire = 75, item_arcade_settings = 76, item_continue = 77,
  item_continue_cost = 78, item_lives = 79, item_extend = 80, item_coin_a = 81,
  item_coin_b = 82, item_demo_sound = 83, item_monitor = 84,
  item_hotkey_first = 90,   // 90..94: fast_forward .. state_slot_next
  item_action_first = 100,  // 100..109: the InputWord bits
  item_cheat_first = 200,
  item_achievement_first = 400,
  item_statistic_first = 500,
  item_replay_first = 600,
};

inline constexpr i32 menu_max_items = 128;
inline constexpr i32 menu_max_replays = 100;
inline constexpr i32 menu_max_cheat_rows = 40;
inline constexpr i32 menu_max_statistic_rows = 120;
inline constexpr i32 menu_capture_frames = 345;

// A one-line message over the game picture, counted only on the frames it is drawn.
struct Toast {
  char text[31];
  i32 frames_left;
};
inline constexpr i32 menu_toast_frames = 100;

struct MenuState {
  bool open;
  bool closed_once;
  bool main_menu_mode;
  i32 page;
  i32 cursor;
  i32 items[menu_max_items];
  i32 item_count;
  i32 controls_player;
  i32 capture_row;
  i32 capture_frames_left;
  i32 pad_nav_last;
  i32 pad_nav_held;
  i32 frame_counter;
  i32 list_built_with;
  bool update_offered;
  i32 achievements_return_page;
  i32 statistics_return_page;
  i32 sound_preview_row;
  i32 save_question_then;
  i32 training_start_countdown;
  i32 training_failed_frames;
  ReplayListEntry replay_entries[menu_max_replays];
  i32 replay_count;
  i32 replay_left_out;  // replay files the reading left out (the log says why)
  bool replay_folder_unreadable;  // the replays folder could not be read (the log says why)
  i32 selected_replay;
  char rename_text[17];
  i32 rename_cursor;
  // The player's last menu input came from a pad (else the keyboard): the hints
  // name that one's buttons or keys.
  bool pad_in_use;
  Toast toast;
  HostActions host;
};

extern MenuState menu_state;

// An arcade setting's bit field of the EEPROM's settings word (rows 77..83).
struct ArcadeField {
  u32 shift, count;
  const char* names[4];
};
extern const ArcadeField menu_arcade_fields[7];

// Puts the menu back to its state at start-up (host record cleared).
void menu_reset_state();

void menu_build_items();
const char* menu_item_label(i32 id);
void menu_item_value(i32 id, char* out, u32 size);
const char* menu_item_help(i32 id);
// The cursor on the first row holding the item, else on the last row.
void menu_cursor_on(i32 item);

void menu_navigate(i32 code);
void menu_choose(i32 item);
void menu_change_value(i32 item, i32 dir, bool wrap);
bool menu_capture_binding(const SDL_Event& event);
void menu_store_binding(const PadBinding& binding);
void menu_rename_input(i32 code);
void menu_rename_backspace();
void menu_finish_rename(bool confirm);
void menu_open_replays_at(i32 row);
void menu_save_settings();
// Closes the menu: the preview track stopped, main-menu mode and any capture ended.
void menu_close();

// Where the menu reads the updater's state and a gamepad slot's held direction;
// the updater's and the input's own by default, tests put theirs in (null
// restores the default).
using MenuUpdaterStateSource = i32 (*)();
using MenuPadDirectionSource = i32 (*)(const PadSlot* slot, i32 threshold);
using MenuDisplayCountSource = i32 (*)();
void menu_set_updater_state_source(MenuUpdaterStateSource source);
void menu_set_pad_direction_source(MenuPadDirectionSource source);
void menu_set_display_count_source(MenuDisplayCountSource source);
i32 menu_updater_state();

// Drawing into the 240 x 320 upright frame, in the game's 8x8 font (30 columns of 8 pixels).
inline constexpr i32 menu_frame_width = 240;
inline constexpr i32 menu_frame_height = 320;
inline constexpr i32 menu_frame_pixels = menu_frame_width * menu_frame_height;
inline constexpr i32 menu_columns = 30;

inline constexpr u32 menu_yellow = 0xFFC83C;      // titles, the selected row, borders, the toast
inline constexpr u32 menu_white = 0xF0F0F0;       // labels
inline constexpr u32 menu_grey = 0x8C8C9C;        // values, hints
inline constexpr u32 menu_light_blue = 0x6CD8FF;  // the selected value, notices
inline constexpr u32 menu_red = 0xFF4848;         // warnings
inline constexpr u32 menu_panel = 0x0C0C1C;
inline constexpr u32 menu_dark = 0x2A2A44;        // boxes and bars
inline constexpr u32 menu_green = 0x5CE05C;
inline constexpr u32 menu_version_grey = 0x64647E;
inline constexpr u32 menu_title_shadow = 0x301000;
inline constexpr u32 menu_star = 0x9090A8;
inline constexpr u32 menu_pen_15 = 0x101018;      // the font's dark edge, whatever the colour

// A pen's shade of the colour (pens 1..14, each channel rounded down): pens
// 1..6 from 100 % down to 60 %, 7..14 at 60 %; pen 15 the near-black edge.
u32 menu_pen_shade(u32 colour, u32 pen);
// One glyph, each font pixel a scale x scale square; nothing unless it fits the frame.
void menu_draw_char(u32* frame, i32 x, i32 y, char c, u32 colour, i32 scale);
// From a column, while the column is 29 or less; negative columns are skipped.
void menu_draw_text(u32* frame, i32 column, i32 y, const char* text, u32 colour);
// Centred by pixels: from x = 4 (30 - length).
void menu_draw_centred_text(u32* frame, i32 y, const char* text, u32 colour);
// Centred by columns: from column (30 - length) / 2, rounded down.
void menu_draw_column_centred_text(u32* frame, i32 y, const char* text, u32 colour);
// Ending at a column (starting at column last + 1 - length).
void menu_draw_text_ending(u32* frame, i32 last_column, i32 y, const char* text, u32 colour);
// Fills x0..x1, y0..y1 (inclusive, clipped to the frame).
void menu_fill(u32* frame, i32 x0, i32 y0, i32 x1, i32 y1, u32 colour);
// A hint in the words of what the player last used: a pad's buttons or the keys.
const char* menu_hint(const char* pad, const char* keys);
// The current page's rows from y, 12 pixels apart.
void menu_draw_item_list(u32* frame, i32 y);
// Each channel to 30 %, rounded down.
void menu_dim_picture(const u32* picture, u32* out);
void menu_draw_main_page(u32* out);

// The first shown row of the scrolled pages, from the cursor and the row count.
i32 menu_cheats_first_row(i32 cursor, i32 item_count);
i32 menu_achievements_first_row(i32 cursor, i32 item_count);
i32 menu_statistics_first_row(i32 cursor, i32 item_count);
i32 menu_replays_first_row(i32 cursor, i32 item_count);

// The information pages, drawn over the dimmed picture and the panel.
void menu_draw_achievements_page(u32* frame);
void menu_draw_statistics_page(u32* frame);
void menu_draw_replays_page(u32* frame);
void menu_draw_replay_page(u32* frame);
void menu_draw_update_page(u32* frame);
// A replay's list row, and its two detail lines (64 bytes each).
void menu_replay_row_text(const ReplayListEntry& entry, char* out, u32 size);
void menu_replay_details_text(const ReplayListEntry& entry, char* line1, char* line2, u32 size);
void menu_draw_replay_details(u32* frame, const ReplayListEntry* entry, i32 y);
// A failure message in lines of at most 26 characters, in capitals; gives the line count (6 at most).
i32 menu_message_lines(const char* message, char lines[6][27]);
// The download's bar (x 32..207, rows 92..99) at a percentage.
void menu_draw_progress_bar(u32* frame, i32 progress);
