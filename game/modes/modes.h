// Game program (US): game modes, screens and the test mode.
#pragma once
#include "board/m68k_prelude.h"
#include "game/startup/random.h"

inline constexpr RamWord game_mode{0x1018EC};
// MemoryViewerState, 0x1018D0-0x1018E1. The set-up writes the word 0 and then
// sets bit 7 of its high byte (0x1018D0), so the low byte 0x1018D1 is cleared.
inline constexpr RamWord memory_viewer_state{0x1018D0};   // bit 15: set up
inline constexpr RamLong memory_viewer_address{0x1018D2};  // the first byte shown
inline constexpr RamWord memory_viewer_column{0x1018D6};   // 0-7 address digits, 8-23 data digits
inline constexpr RamWord memory_viewer_line{0x1018D8};     // 0-3; 0 over the address
inline constexpr RamWord memory_viewer_buttons{0x1018DA};  // NOT in1 at this call
inline constexpr RamWord memory_viewer_last_buttons{0x1018DC};  // at the call before; 0 to repeat
inline constexpr RamWord memory_viewer_hold{0x1018DE};     // calls the buttons stayed the same
inline constexpr RamWord memory_viewer_region{0x1018E0};   // the region record shown
// 0: the title glow's set-up is due; bit 15 set once it is done, which lets the
// vblank run the title's line-scroll wave in modes 1 and 4 (title_wave_flags,
// title_ripple_on).
inline constexpr RamWord title_glow_pending{0x1083DA};
// Bit 0 toggled by the debug tools; the word over it and the next byte non-zero
// runs the memory viewer.
inline constexpr RamByte ram_editor_on{0x1018E8};
inline constexpr RamWord debug_tools_off{0x1018E6};       // non-zero: only the memory viewer runs
// Non-zero when the game was begun in the second loop (second_loop_command_flag,
// loop2_start_flag).
inline constexpr RamWord started_in_loop_2{0x10190C};

// ---- Player controls and demo input ---------------------------------------------

// Button bytes: bit 0 up, 1 down, 2 left, 3 right, 4 shot, 5 bomb, 6 button C,
// 7 start; 1 = pressed. A controls word: high byte the buttons of the last
// read, low byte those newly pressed at it.
inline constexpr RamWord p1_controls{0x10380A};
inline constexpr RamWord p2_controls{0x10380C};
inline constexpr u8 controls_shot = 0x10;
inline constexpr u8 controls_bomb = 0x20;
inline constexpr u8 controls_c = 0x40;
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
// The offset of the next demonstration record: 0, 20 or 40.
inline constexpr Field<u16> demo_record_offset{14};
// Cleared at the demonstration's set-up.
inline constexpr RamWord demo_cleared_word{0x1018F0};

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
// The ranking's fade-out table, also the Japanese notice's fades.
inline constexpr u32 ranking_fade_table = 0x028BF4;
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
// The Japanese notice is a routine of its own: it draws no notice, fades
// through the ranking's fade-out table and waits its busy loops.
template <>
void notice_screen<version_jp>(u32 slot);  // mode_notice_jp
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
// Two digits one row apart from a1: value >> 4 (the whole word shifted, so a
// value of 0x100 or more gives a tile past F), then value & 15; gives a1 + 0x100.
u32 print_hex_byte(u16 value, u32 a1);
// One digit cell: tile 0x10 + n, or 0x17 + n from 10 on (attribute 0xC300).
void print_hex_digit(u16 digit, u32 a1);
// The memory viewer, once a call: set up on its first call after the state
// word was cleared (at frame_count when the address's high word is 0), player
// 2's buttons read with a repeat every second call after 30 unchanged calls,
// the cursor moved or, with button C held, the byte or address digit under it
// stepped up or down, then 32 bytes, the address, the line labels and the
// blinking cursor shown.
template <int V>
void debug_memory_viewer();
// The new presses of up, down, left and right move the line and column by one.
void memory_viewer_move_cursor(u8 buttons, u8 before);
// The name of the region record whose end is the first above the address; the
// walk stops at the last record that lies wholly in the program ROM.
template <int V>
void memory_viewer_show_region();

// ---- Attract animation ----------------------------------------------------------

// AttractFigure: task 60's slot words while mode 12 runs. Positions in 1/64
// pixel; sprites A and B move together by the same velocity.
inline constexpr Field<u16> figure_cleared{4};
inline constexpr Field<u16> figure_frame{6};           // byte offset into the frame tables, 0-62
inline constexpr Field<u32> figure_script_pointer{8};  // a frame offset a byte; bit 7 ends the script
inline constexpr Field<u16> figure_a_attribute{16};
inline constexpr Field<u16> figure_a_code{18};
inline constexpr Field<u16> figure_x{20};
inline constexpr Field<u16> figure_y{22};
inline constexpr Field<u16> figure_a_x_offset{24};
inline constexpr Field<u16> figure_a_y_offset{26};
inline constexpr Field<u16> figure_a_size{28};
inline constexpr Field<u16> figure_b_x_offset{30};
inline constexpr Field<u16> figure_b_attribute{32};  // also the fixed sprite's
inline constexpr Field<u16> figure_b_code{34};
inline constexpr Field<u16> figure_b_x{36};
inline constexpr Field<u16> figure_b_y{38};
inline constexpr Field<u16> figure_b_x_offset2{40};
inline constexpr Field<u16> figure_b_y_offset2{42};
inline constexpr Field<u16> figure_b_size{44};
inline constexpr Field<u16> figure_b_y_offset{46};
inline constexpr Field<u16> figure_phase{48};
inline constexpr Field<u16> figure_phase_timer{50};  // frames left in the phase
inline constexpr Field<u8> figure_direction{52};     // its low six bits
inline constexpr Field<u8> figure_speed{53};         // signed
inline constexpr Field<u16> figure_vx{54};
inline constexpr Field<u16> figure_vy{56};
inline constexpr Field<u16> figure_start_x{58};
inline constexpr Field<u16> figure_start_y{60};
// 0 in the US program, which tests it nowhere. The Japanese program's mode
// flag: 0 the scripted animation with its motion phases (the screen's only
// use); else the frame offset cycles by itself and the figure keeps its velocity.
inline constexpr Field<u16> figure_mode_flag{62};

// The figure set up at its start place. The US set-up takes the start y alone
// and always starts the motion's first phase from the scripted x, with the
// flag word 0; the Japanese one takes the start place and the mode flag, and
// with the flag 0 does the same.
template <int V>
void attract_animation_setup(u32 slot, u16 start_x, u16 start_y, u16 mode_flag);
template <int V>
void attract_animation_step(u32 slot);

// ---- Intro ------------------------------------------------------------------------

// 0: the intro's set-up is due; bit 15 once it is done.
inline constexpr RamWord intro_setup_done{0x101394};
// intro_state (0, 4 ... 28; 32 once ended) is declared with the title glow,
// which reuses it; so is intro_step_counter's word, title_glow_toggle.
inline constexpr RamWord intro_flash_phase{0x1083E0};  // 0 or 0xFFFF: the next flash's set
inline constexpr RamWord intro_flash_timer{0x1083E2};
inline constexpr RamWord intro_flash_count{0x1083E4};
inline constexpr RamWord intro_done{0x1083E6};           // high byte 0xFF once the intro has ended
inline constexpr RamWord intro_voice_counter{0x1083E8};  // high byte state-8 signals; low byte bits 0-1 the voice
inline constexpr RamWord intro_backdrop_timer{0x1083EC};
inline constexpr RamLong intro_backdrop_script{0x1083EE};
inline constexpr RamWord intro_strip_frame{0x1083F2};   // 0-9
inline constexpr RamWord intro_strip_column{0x1083F4};  // byte offset 0-0x7C

// IntroParticle: 200 records of 32 bytes, laid out as a body entry for
// emit_sprite with the particle's own fields after it.
inline constexpr RamRecords intro_particles{0x103C34, 200, 32};
inline constexpr Field<u16> particle_flags{0};
inline constexpr Field<u8> particle_state{0};        // bit 0: the code has run down and flickers
inline constexpr Field<u16> particle_attribute{2};
inline constexpr Field<u8> particle_colour_byte{2};  // the attribute's colour
inline constexpr Field<u16> particle_code{4};
inline constexpr Field<u16> particle_x{6};
inline constexpr Field<u16> particle_y{8};
inline constexpr Field<u16> particle_size{10};
inline constexpr Field<u16> particle_x_offset{12};
inline constexpr Field<u16> particle_y_offset{14};
inline constexpr Field<u16> particle_timers{16};       // the colour timer and the code step count
inline constexpr Field<u8> particle_code_count{17};
inline constexpr Field<u16> particle_respawns{18};     // the respawn counter and level
inline constexpr Field<u8> particle_respawn_count{18};
inline constexpr Field<u8> particle_level{19};         // 0-5
inline constexpr Field<u16> particle_spare{20};
inline constexpr Field<u16> particle_vx{22};
inline constexpr Field<u16> particle_vy{24};
inline constexpr Field<u8> particle_speed{26};
inline constexpr Field<u8> particle_direction{27};
inline constexpr Field<u16> particle_base_code{28};
inline constexpr Field<u16> particle_colours{30};  // its two colours, one a byte

// IntroFlickerSprite: 20 records of 32 bytes after the particles; the first
// 16 bytes as a particle's.
inline constexpr RamRecords intro_flicker_sprites{0x105534, 20, 32};
inline constexpr Field<u32> flicker_frame_pointer{16};  // IntroFrameEntry: hold, code, size, offsets
inline constexpr Field<u16> flicker_hold{20};
inline constexpr Field<u16> flicker_delay{22};

// IntroObject: a task slot used as a plain record (slots 7-36) and a body
// entry (the first 30 of body_pool_a). The record's fields:
inline constexpr Field<u8> intro_hold_flags{2};      // bit 6: the step stands still
inline constexpr Field<u16> intro_body_count{4};     // body count less one (high byte), 0
inline constexpr Field<u16> intro_row_offset{10};    // (& 0x7F) << 9, less 0xA00, added to y
inline constexpr Field<u8> intro_scroll_flags{13};   // bit 0: the body follows the second scroll
inline constexpr Field<u16> intro_index{14};         // the placement index
inline constexpr Field<u16> intro_step_word{16};
inline constexpr Field<u8> intro_step_count{16};     // frames of the current timed step
inline constexpr Field<u32> intro_script{18};        // the next motion-script entry
inline constexpr Field<u16> intro_anim_step{22};     // added to the sprite code
inline constexpr Field<u16> intro_last_code{24};     // reaching it sends the code back to the first
inline constexpr Field<u16> intro_first_code{26};
inline constexpr Field<u16> intro_anim_interval{28}; // the code steps every interval + 1 frames
inline constexpr Field<u16> intro_anim_count{30};
inline constexpr Field<u16> intro_stop_at_first{32};
inline constexpr Field<u16> intro_stopped{34};
inline constexpr Field<u8> intro_stopped_byte{34};
inline constexpr Field<u16> intro_signal{36};
inline constexpr Field<u8> intro_signal_byte{36};    // written by the script's signal command
inline constexpr Field<u16> intro_object_state{38};  // 0, 4, 8, 12, 16 (20 as 16)
inline constexpr Field<u16> intro_word_40{40};
inline constexpr Field<u16> intro_final_x{42};
inline constexpr Field<u16> intro_final_y{44};
inline constexpr Field<u16> intro_final_code{46};    // 0: the first code, else the last
inline constexpr Field<u16> intro_vx{58};
inline constexpr Field<u16> intro_vy{60};
inline constexpr Field<u8> intro_new_step{63};       // 1: the velocity is computed afresh

// Draws the body with raw coordinates halved; from raw x 0xEA00 and y 0xC000
// up as negative positions.
void draw_intro_sprite(u32 body);
// One step of the sprite code's animation, then the drawing.
void intro_slide_sprite(u32 record, u32 body);
template <int V>
Velocity intro_velocity_from_direction(u16 speed, u16 direction);
template <int V>
Velocity intro_move_by_heading(u32 body);
template <int V>
void run_intro_motion_script(u32 record, u32 body);
template <int V>
void intro_object_step(u32 record, u32 body);
template <int V>
void intro_object_wait_signal(u32 record, u32 body);
template <int V>
void intro_object_speed_up(u32 record, u32 body);
template <int V>
void intro_object_final_pose(u32 record, u32 body);
template <int V>
void intro_object_hold(u32 record, u32 body);

template <int V>
void run_intro();
// Places an intro object from the stage's placement tables (or the override's).
template <int V>
void place_intro_object(u32 record, u32 body);
void draw_intro_logo();
void draw_intro_picture();

// One command of the backdrop script a call at most.
void intro_backdrop_step();
template <int V>
void setup_intro_particles();
template <int V>
void run_intro_particles();
template <int V>
void intro_particle_step(u32 particle);
template <int V>
void setup_intro_flicker_sprites();
void intro_animate_sprites();
void intro_flicker_sprite_step(u32 sprite);

// ---- Title and press-start screens -------------------------------------------

// The glow's words (the intro's intro_state and intro_step_counter, reused;
// intro_step and intro_step_timer):
// the state word is written 80 at the glow's set-up; the toggle (0 or 4) picks
// the ROM range of the next glow fade.
inline constexpr RamWord intro_state{0x1083DC};
inline constexpr RamWord title_glow_toggle{0x1083DE};
// The intro's name of the same word: the frames of its current step.
inline constexpr RamWord intro_step_counter = title_glow_toggle;
// A brightened copy of the title's 16 ROM colours.
inline constexpr RamArray<u16, 16> title_colours{0x1083F8};
inline constexpr RamWord press_start_line_phase{0x1018BA};  // 0-31 (bobbing_column_counter)

template <int V>
void draw_title_backdrop();
template <int V>
void run_title_glow();
template <int V>
void title_glow_step();
template <int V>
void brighten_title_colours();
template <int V>
void draw_press_start_line();

// ---- Player flags and the sides' slot words -------------------------------------

// player_flags bits (the word itself is declared with the scheduler's words).
inline constexpr u16 p1_result_due = 0x0002;  // for the score task's ranking entry
inline constexpr u16 p2_result_due = 0x0004;
inline constexpr u16 return_to_attract = 0x0008;
inline constexpr u16 p1_out = 0x0010;  // has no ship in play
inline constexpr u16 p2_out = 0x0020;
inline constexpr u16 one_player_only = 0x0040;  // since the game's start
inline constexpr u16 game_played = 0x0080;  // the score task's demo_play_flag
inline constexpr u16 p1_offered = 0x0100;  // a continue is offered
inline constexpr u16 p2_offered = 0x0200;
inline constexpr u16 p1_choosing = 0x0400;  // accepted, choosing a ship
inline constexpr u16 p2_choosing = 0x0800;

// Task 60's slot words of the sides, the acceptance and the countdown.
inline constexpr Field<u16> p1_offer_count{2};     // player 1's own countdown, 0-1200
inline constexpr Field<u16> shared_count{4};       // the shared countdown, 0-1200
inline constexpr Field<u16> progress_at_countdown{6};
inline constexpr Field<u16> select_setup{8};       // high byte bit 0: the ship select is set up
inline constexpr Field<u8> select_setup_flags{8};  // select_setup's high byte
inline constexpr Field<u16> p2_offer_count{10};
inline constexpr Field<u8> p1_choosing_ship{12};   // 1 while player 1 chooses a ship
inline constexpr Field<u8> p2_choosing_ship{13};
inline constexpr Field<u16> either_choosing{12};   // the two bytes together
inline constexpr Field<u16> banner_index{14};      // draw_banner_letters' record words
inline constexpr Field<u16> banner_frames{16};
inline constexpr Field<u16> next_tick{18};

// 1 once the player has lost the last ship in this game (p1_new_credit,
// p2_new_credit; p1_start_flag, p2_start_flag).
inline constexpr RamWord p1_was_out{0x101A12};
inline constexpr RamWord p2_was_out{0x101A14};
// The press-start prompt's frame of each side: 6, 4, 2, 0 (byte offsets).
inline constexpr RamWord p1_prompt_frame{0x101274};
inline constexpr RamWord p2_prompt_frame{0x101276};

// ---- Join and continue acceptance ------------------------------------------------

// The prompt at x, y (1/64 pixel) or the no-credit sign, and a held start
// taken at its cost. The start mask (0x0100 player 1, 0x0800 player 2) also
// tells the player; the flags mask clears the player's out and offer bits.
void accept_continue_or_join(u16 sprite, u16 x, u16 y, u16 start_mask, u16 flags_mask, u32 slot);
// A coin since credits_seen restarts both sides' countdowns.
void restart_prompt_on_coin(u32 slot);
// With the score at or above the best score the ship record's result words
// are written and the ship record's address given; otherwise the argument.
u32 note_p1_best_result(u32 value);
u32 note_p2_best_result(u32 value);

// ---- Continue countdown and game over -------------------------------------------

// The game-over sequence's banner record words (the record's base lies 14
// bytes before the index), the done bytes of the banner and the digit, and
// the two paths' step timers (game_over_timers).
inline constexpr RamWord game_over_banner_index{0x1088A8};
inline constexpr RamWord game_over_banner_frames{0x1088AA};
inline constexpr RamByte game_over_banner_done{0x1088AC};
inline constexpr RamByte game_over_digit_done{0x1088AD};
inline constexpr RamWord game_over_timer_a{0x1088AE};
inline constexpr RamWord game_over_timer_b{0x1088B0};

// Plays the sequence in its own frame loop; nothing else runs meanwhile.
template <int V>
void run_game_over_sequence();
// The sequence, then the attract cycle from game mode 0.
template <int V>
void end_game_to_attract();
void delay_400();

// ---- Players' sides -----------------------------------------------------------

// The lives a player starts with, by the lives setting.
template <int V>
u16 starting_lives();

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

// ---- Services of the players' sides -------------------------------------------------

// Clears the suspend bit of the slots of the task group that begins at index
// (resume_tasks); the loop is mark_task_group's.
template <int V>
void resume_task_range(u16 index);
// The cycle count of a DIVU of the dividend by the divisor's low word.
u32 divu_cycles(u32 dividend, u32 divisor);

// ---- Join and continue helpers ------------------------------------------------------

// Play goes on: objects unfrozen and the play tasks resumed (resume_play_tasks).
template <int V>
void resume_play();
// The same in a game mode; the flags value shifted left by 4 is ORed into
// player_flags, the slot's word +4 cleared and the top score shown
// (resume_play_with_offer).
template <int V>
void resume_play_in_mode(u32 slot, u16 mode, u16 flags);
// True while a waiting side must hold: the ships' entry pending, the last
// stage's boss beaten, or a stage clear requested or running.
bool player_entry_on_hold();
void clear_credits_right();        // clear_text_block_400910
void clear_text_block_400868();    // clear_text_row_400868
template <int V>
void init_p1_extend();             // set_p1_extend_score
template <int V>
void init_p2_extend();             // set_p2_extend_score
// The cell value is only stepped twice by walk_tile_block (7 empty passes each).
void print_title_messages(u32 address);
// A busy loop of runs + 1 passes, each of cells + 1 empty passes, that steps a
// cell value once a pass: one 4-byte cell back within the first 64 bytes of
// its 128-byte row (the first cell wraps to the sixteenth), the row base added
// again. Touches no memory; gives the stepped value.
u32 walk_tile_block(u16 cells, u16 runs, u32 start);
// Zero from player_flags up to the first palette buffer.
void clear_game_variables();
// Both 16x16 maps, the text layer's play area and the scroll values.
void clear_picture_layers();

// ---- Ship select ------------------------------------------------------------------

// SelectEntry: 32 bytes, a body entry's draw words (+2..+14) and words of the
// screen's own; 32 of them. Player 2's entry of a role is player 1's + 14.
inline constexpr RamRecords select_entries{0x106294, 32, 32};
// High byte of entries 0 and 4: the side's flags (p1_select_flags,
// p2_select_flags): bit 0 set up, bit 1 set-up begun, bit 2 not-in-game
// prompt begun. Word +0 of the first entry of a re-select: bit 15 set up.
inline constexpr Field<u8> select_side_flags{0};
inline constexpr Field<u16> select_mark{0};
inline constexpr Field<u16> select_countdown{16};  // the after-choice animation's
inline constexpr Field<u16> select_saved_code{30};  // the code loaded at set-up
// The screen's state in the tails of entries 0-3 (ship_select_state, cleared
// as 28 longs when the screen ends).
inline constexpr RamArea ship_select_state{select_entries.address, 0x70};
inline constexpr RamByte p1_ship_chosen{0x1062AA};
inline constexpr RamByte p2_ship_chosen{0x1062AB};
// After the choice: 0 while the closing animation runs, then 30 counted down,
// then -1.
inline constexpr RamWord p1_launch_delay{0x1062AC};
inline constexpr RamWord p2_launch_delay{0x1062AE};
inline constexpr RamWord select_leave_count{0x1062B0};  // select_leave_countdown
inline constexpr RamWord p1_select_cursor{0x1062C4};    // 0-2; 3 until the side is set up
inline constexpr RamWord p1_select_timer{0x1062C6};     // frames left, 1320 at the start
inline constexpr RamWord p2_select_cursor{0x1062C8};
inline constexpr RamWord p2_select_timer{0x1062CA};
inline constexpr RamLong select_long_1062cc{0x1062CC};  // cleared by the Japanese set-up
inline constexpr RamLong select_long_1062e4{0x1062E4};  // cleared by the Japanese set-up
inline constexpr RamWord select_word_1062e8{0x1062E8};  // cleared with players_choosing
inline constexpr RamWord players_choosing{0x1062EA};    // sides set up and not yet done (select_open_panels)
inline constexpr RamWord p2_join_prompt{0x1062EC};      // sprite codes; 0 none
inline constexpr RamWord p2_credit_digit{0x1062EE};
inline constexpr RamWord p1_join_prompt{0x1062F0};
inline constexpr RamWord p1_credit_digit{0x1062F2};
// The ship routine's new presses for the cursor: bit 0 up, bit 1 down
// (p1_cursor_request, p2_cursor_request).
inline constexpr RamByte p1_select_moves{0x106304};
inline constexpr RamByte p2_select_moves{0x106305};
inline constexpr RamWord games_started{0x10125C};  // +1 as play begins
// Calls in a row that saw the second-loop command.
inline constexpr RamWord second_loop_command_count{0x10190A};

// One frame of the screen, given the game-mode task's slot; true on the call
// at which its leave ends.
template <int V>
bool ship_select_screen(u32 slot);
// The open panel's preview sprites of a side (entries +6 to +11), by the
// ship's laser and frame_count.
template <int V>
void update_p1_select_panel();
template <int V>
void update_p2_select_panel();
template <int V>
void check_second_loop_command();
// The second-loop command: the inputs each player holds (active high, bits
// 0-7 of the port word), and no other of their eight.
inline constexpr u16 second_loop_p1_inputs = 0x0024;  // left and bomb
inline constexpr u16 second_loop_p2_inputs = 0x0028;  // right and bomb
inline constexpr u16 second_loop_calls = 840;

// ---- Ship re-select of a continue ---------------------------------------------------

// Player 2's cursor and time on the re-select (player 1 uses p1_select_cursor
// and p1_select_timer).
inline constexpr RamWord p2_reselect_cursor{0x106348};
inline constexpr RamWord p2_reselect_timer{0x10634A};

// One frame of the player's choice; false on the call that ends it (the
// player's ship type then holds the choice).
template <int V>
bool reselect_p1_ship(u32 slot);
template <int V>
bool reselect_p2_ship(u32 slot);
// Four entries from the first: word +0 the flags long's high word, the
// attribute and position from the tables, codes first + 0x14 i, size 0x0202,
// offsets -16 pixels; written through the bus.
void set_ship_choice_entry(u32 flags, u32 positions, u32 attributes, u32 first, u16 first_code);

// ---- Service menu helpers and the test mode screens -----------------------------------

// Picks the setting texts' set of the coin settings: the word of the ROM table
// at 0xCD24 it indexes (0x0010: the second set). Nothing writes it.
inline constexpr RamWord option_set_index{0x101224};
// The sound test's record: +0 the command (0 none, bit 15 stop every sound,
// else the number to play in the low byte), +2 the number chosen 0-0x70,
// +4 the last button word, +6 the hold-off, +8 bit 7 the buttons changed,
// +10 bit 15 the automatic run is on (+11 its number), +12 its timer.
inline constexpr RamArea sound_test_record{0x1013D2, 14};  // sound_test_state
inline constexpr RamWord sound_test_command{sound_test_record.address};
inline constexpr RamWord sound_test_number{sound_test_record.address + 2};
inline constexpr RamWord sound_test_auto_word{sound_test_record.address + 10};
// SoundTestRecord's fields, from the record's address that the status display
// hands over.
inline constexpr Field<u16> sound_command{0};
inline constexpr Field<u8> sound_command_low{1};
inline constexpr Field<u16> sound_number{2};       // 0-112
inline constexpr Field<u8> sound_number_low{3};
inline constexpr Field<u16> sound_buttons{4};      // player 1's button word at the last manual step
inline constexpr Field<u16> sound_hold_off{6};     // frames before a held direction repeats
inline constexpr Field<u8> sound_changed{8};       // bit 7: the button word changed (set and taken in one step)
inline constexpr Field<u16> sound_run{10};         // negative while the automatic run is on
inline constexpr Field<u8> sound_run_flags{10};    // bit 7: the run is on
inline constexpr Field<u8> sound_run_index{11};    // the number the run played last
inline constexpr Field<u16> sound_run_timer{12};   // frames left of that number

// True while service_latch is 0 (the routine's Z flag); the first call that
// sees the service input released (in0 bits 9 and 11 both 1) sets the latch.
// A screen entered with the input held thus cannot end until it is let go once.
bool service_switch_held();
// The menu's items: each starts its screen and never returns.
template <int V>
[[noreturn]] void select_input_test();
template <int V>
[[noreturn]] void select_settings_screen();
template <int V>
[[noreturn]] void select_sound_test();
// Prints message id + (value & 1) (+ (value & 3)); gives the next setting's id.
u32 print_setting_choice2(u32 id, u32 value);
u32 print_setting_choice4(u32 id, u32 value);
// The coin settings' texts: id + (value & 3) or, with the table word 0x0010,
// id + 4 + (value & 3); gives id + 8.
u32 test_menu_print_option(u32 id, u32 value);
// count + 1 marks for the bits of the value from the table's {offset, bit}
// entries; gives the address after the last entry used.
u32 draw_input_test_marks(u16 count, u32 value, u32 table);
// The test screens' digits (attribute 0x4000), each 256 bytes on from the last:
// four of the word from the top nibble, or the low byte's two.
void test_menu_print_hex_word(u16 value, u32 a1);
void test_menu_print_hex_byte(u16 value, u32 a1);
// A zero-terminated caption, one cell a character (tile = character - 0x20)
// with the attribute long's high word; a space leaves its cell as it was.
void print_ascii_text(u32 attribute, u32 a1, u32 text);
// The sound test's steps. The status display prints both chips' playing
// voices (a digit a voice, voice 4 first) and frame_count, and gives the
// record's address. The automatic run starts when player 2 holds right and
// both players press bomb, plays numbers 15 to 112 each for its table time + 1
// frames, and ends after 112 or at player 2's shot. The manual step (only
// while the run is off): shot plays the number, bomb stops every sound, left
// and right presses move it by 8, up and down held by 1 with a 30-frame
// hold-off.
template <int V>
u32 sound_test_show_status();
template <int V>
void sound_test_auto_play(u32 record);
void sound_test_step(u32 record);
template <int V>
void sound_test_show_labels(u32 record);

// The screens: each runs its own frame loop and ends in a reset.
template <int V>
[[noreturn]] void input_test_screen();
template <int V>
[[noreturn]] void settings_screen();
template <int V>
[[noreturn]] void sound_test_screen();

// ---- Developers' debug features and the colour editor ----------------------------------

// Player 2's stick directions collected between two checks of the viewer switch.
inline constexpr RamWord viewer_toggle_dirs{0x1018E4};
// ColourEditorState, 0x1018BC-0x1018CF.
inline constexpr RamByte editor_ready{0x1018BD};           // bit 7: set up and drawn
inline constexpr RamWord editor_palette{0x1018BE};         // colour_editor_palette, 0-255
inline constexpr RamWord editor_buttons{0x1018C0};         // player 2's, as last seen
inline constexpr RamWord editor_prev_buttons{0x1018C2};    // before their last change
inline constexpr RamWord editor_colour_index{0x1018C4};    // colour_editor_index, 1-15
inline constexpr RamWord editor_colour_value{0x1018C6};    // colour_editor_value
inline constexpr RamWord editor_component{0x1018C8};       // colour_editor_component, 0-2
inline constexpr RamWord editor_hold_count{0x1018CA};      // 0-40
inline constexpr RamWord editor_spare{0x1018CC};           // always 0
inline constexpr RamWord debug_object_type{0x1018CE};      // the spawner's type; 1-5 the skip's area

// The colour editor: the colour under the cursor from palette RAM (load) or
// from the ROM's default image (pick), written with the swatch palette 127 and
// printed (draw_row), every colour of the palette printed (draw_values, which
// leaves the index at 1), the blinking cursor.
// The colour's offset (palette x 32 + index x 2, 16 bits) and its palette RAM address.
struct ColourPlace {
  u16 offset;
  u32 address;
};
ColourPlace colour_editor_load();
void colour_editor_pick();
void colour_editor_store(u16 palette);
void colour_editor_draw_row();
void colour_editor_draw_values();
void colour_editor_print_colour(u16 colour, u32 a1);
void colour_editor_draw_cursor();
