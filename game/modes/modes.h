// Game program (US): game modes, screens and the test mode.
#pragma once
#include "board/m68k_prelude.h"

inline constexpr RamWord game_mode{0x1018EC};
inline constexpr RamWord memory_viewer_state{0x1018D0};   // bit 15: set up
inline constexpr RamLong memory_viewer_address{0x1018D2};
inline constexpr RamArray<u16, 6> memory_viewer_words{0x1018D6};  // the viewer's own state
inline constexpr RamByte title_wave_flags{0x1083DA};      // bit 7: the title's wave runs
// Bit 0 toggled by the debug tools; the word over it and the next byte non-zero
// runs the memory viewer.
inline constexpr RamByte ram_editor_on{0x1018E8};
inline constexpr RamWord debug_tools_off{0x1018E6};       // non-zero: only the memory viewer runs
// Non-zero when the game was begun in the second loop (second_loop_command_flag,
// loop2_start_flag).
inline constexpr RamWord started_in_loop_2{0x10190C};
// The animation indexes of the players' join prompts.
inline constexpr RamWord p1_prompt_frame{0x101274};
inline constexpr RamWord p2_prompt_frame{0x101276};

// ---- Player controls and demo input ---------------------------------------------

// Button bytes: bit 0 up, 1 down, 2 left, 3 right, 4 shot, 5 bomb, 6 button C,
// 7 start; 1 = pressed. A controls word: high byte the buttons of the last
// read, low byte those newly pressed at it.
inline constexpr RamWord p1_controls{0x10380A};
inline constexpr RamWord p2_controls{0x10380C};
// Copies of the players' button edges, taken at each read.
inline constexpr RamWord p1_button_edges_copy{0x103806};
inline constexpr RamWord p2_button_edges_copy{0x103808};
// The demo recording's entry being played ({hold, buttons} byte pairs in ROM;
// a hold of 0 plays 256 reads, buttons 0xFF ends the recording) and the reads
// left of it (0: step to the next entry at the next read).
inline constexpr RamLong p1_demo_input{0x101250};
inline constexpr RamLong p2_demo_input{0x101254};
inline constexpr RamByte p1_demo_hold{0x101258};
inline constexpr RamByte p2_demo_hold{0x10125A};

// One read of a player: the live buttons, or in attract play the recording's.
// d0's low byte becomes the read's buttons; at the recording's end mark both
// ship-lost marks are set and d0 and the controls stay as they were. Gives
// the demo pointer in attract play, else `demo_pointer` as passed.
u32 read_player_controls(u32& d0, u32 new_press, u32 demo_pointer, u32 hold, u32 live);
void read_p1_controls(u32& d0);
void read_p2_controls(u32& d0);

// ---- Ship select screen -----------------------------------------------------------

// Non-zero once the player has chosen a ship (in ship_select_state).
inline constexpr RamByte p1_ship_chosen{0x1062AA};
inline constexpr RamByte p2_ship_chosen{0x1062AB};
// The players' cursor words: 3 while the choice cannot move.
inline constexpr RamWord p1_select_cursor{0x1062C4};
inline constexpr RamWord p2_select_cursor{0x1062C8};
// The up (bit 0) and down (bit 1) presses of the frame handed to the screen.
inline constexpr RamByte p1_select_moves{0x106304};
inline constexpr RamByte p2_select_moves{0x106305};

// ---- Game modes ------------------------------------------------------------------

// The values of game_mode: the routine that task 60 runs for each.
enum GameMode : u16 {
  mode_begin_attract = 0,
  mode_title = 1,
  mode_ranking = 2,
  mode_demo_setup = 3,
  mode_press_start = 4,
  mode_demo_play = 5,
  mode_p1_waiting = 6,
  mode_p2_waiting = 7,
  mode_both_waiting = 8,
  mode_notice = 9,
  mode_continue_countdown = 10,
  mode_ship_select = 11,
  mode_attract_animation = 12,
  mode_attract_caption = 13,
  mode_intro = 14,
  mode_ending = 15,
  mode_ending_roll = 16,
};
inline constexpr u32 game_mode_count = 17;

// Task 60's slot words that the modes count in.
inline constexpr Field<u16> screen_frames{2};  // 0: the screen's set-up is due (it is frame 1)
inline constexpr Field<u16> demo_frames{4};    // 0: the demonstration is not set up

// One frame of a mode, given task 60's slot.
using ModeRoutine = void (*)(u32 slot);
// The routine of each game_mode value 0-16.
template <int V>
const ModeRoutine* game_mode_routines();
// Runs the routine of game_mode from the table; values 17-16383 run nothing and
// 16384 + k runs mode k (the word is scaled by 4 in 16 bits).
void run_game_mode(u32 slot, const ModeRoutine* routines);
template <int V>
void game_mode_task(u32 slot);

template <int V>
void begin_attract(u32 slot);
template <int V>
void title_screen(u32 slot);
template <int V>
void ranking_screen(u32 slot);
template <int V>
void press_start_screen(u32 slot);
template <int V>
void demo_play(u32 slot);
template <int V>
void run_p1_side(u32 slot);
template <int V>
void run_p2_side(u32 slot);
template <int V>
void run_both_sides(u32 slot);
template <int V>
void notice_screen(u32 slot);
template <int V>
void run_continue_countdown(u32 slot);
template <int V>
void ship_select_mode(u32 slot);
template <int V>
void attract_animation_screen(u32 slot);
template <int V>
void attract_caption_screen(u32 slot);
template <int V>
void intro_screen(u32 slot);
template <int V>
void ending_sequence(u32 slot);
template <int V>
void ending_roll(u32 slot);

template <int V>
void run_debug_features();
// Two digits of the byte's nibbles, one row apart from a1; gives a1 + 0x100.
u32 print_hex_byte(u8 value, u32 a1);
template <int V>
void debug_memory_viewer();

// ---- Ranking screen ----------------------------------------------------------------

// The five best games, entry 1 first, as six columns of five values: scores
// (BCD longs, descending), names (three large-font top codes each; a first
// letter of 0 is an entry without a name), loop marks (loop + 1; 3 begun in
// the second loop; 0xFE completed, 0xFF completed after beginning in the
// second loop), stages (stage + 1), ship types and best chains.
inline constexpr RamArea ranking_table{0x101846, 90};
inline constexpr RamArray<u32, 5> ranking_scores{ranking_table.address};
inline constexpr RamArray<u16, 15> ranking_names{ranking_table.address + 20};
inline constexpr RamArray<u16, 5> ranking_loop_marks{ranking_table.address + 50};
inline constexpr RamArray<u16, 5> ranking_stages{ranking_table.address + 60};
inline constexpr RamArray<u16, 5> ranking_ship_types{ranking_table.address + 70};
inline constexpr RamArray<u16, 5> ranking_best_chains{ranking_table.address + 80};
inline constexpr u32 ranking_name_bytes = 6;

// A large-font character c: top tile 0x312 + 2c, bottom tile 0x313 + 2c in
// the cell below.
inline constexpr u16 large_font = 0x312;

// Draws the whole ranking screen from ranking_table within the call.
template <int V>
void draw_ranking_screen();
// count + 1 entries' names from the first place on, each entry 0x18 lower;
// gives the address after the last name word read.
u32 print_ranking_names(u16 count, u32 place, u32 names);
// count + 1 entries of the loop-and-stage column; both pointers end after the
// last values read, so that a second call goes on down the column.
template <int V>
void print_ranking_stages(u16 count, u32 right, u32 left, u32& loop_marks, u32& stages);
// Gives the address after the last score.
template <int V>
u32 print_ranking_scores(u16 count, u32 place, u32 scores);
template <int V>
void print_ranking_chains(u16 count, u32 place, u32& chains);
// The BCD number in large digits ending at the place, leading zeros left out;
// the attribute in the high word.
template <int V>
void print_bcd_large(u32 attribute, u32 value, u32 place);
void print_message_large(u8 id);
// One frame of the background's sideways jitter on layer 0.
void add_noise_to_layer0();
// Ends a game at once and starts the attract cycle (game mode 0).
template <int V>
void end_game_to_attract();
