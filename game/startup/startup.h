// Game program: reset and hardware set-up, the task slots and their scheduler,
// the vblank interrupt, the EEPROM driver, the exception handlers, coins and
// credits, the palette image and fades, and the sound driver.
#pragma once
#include "board/m68k_prelude.h"
#include "game/players/players.h"
#include "game/startup/shared_routines.h"

// ---- Task slots and the scheduler ----------------------------------------

// 61 task slots of 64 bytes from 0x100002: +0 status (bit 15 in use, bit 14
// suspended, bits 0-13 the index), +2 run flags, +3 the task's own flags,
// +4/+8/+12 the three parameters, +16..+63 the task's working area.
inline constexpr RamRecords task_slots{0x100002, 61, 64};
inline constexpr Field<u16> task_status{0};
inline constexpr Field<u8> task_run_flags{2};
inline constexpr Field<u8> task_flags{3};  // stage task: bit 2, its start-up is over
inline constexpr Field<u32> task_param1{4};
inline constexpr Field<u32> task_param2{8};
inline constexpr Field<u32> task_param3{12};
inline constexpr u32 task_work_area = 16;  // offset of the working area
inline constexpr u16 task_in_use = 0x8000;
inline constexpr u16 task_suspended = 0x4000;
// The slot of an index: 0x100002 plus the 16-bit product 64 x index.
constexpr u32 task_slot_address(u32 index) {
  return task_slots.address + static_cast<u16>(index * task_slots.size);
}

inline constexpr RamWord running_task{0x100000};       // slot being run; 61 after a pass
inline constexpr RamWord vblank_flag{0x100F44};        // high byte set by the vblank interrupt
// Set by the debug jump, cleared each frame (debug_stage_moved).
inline constexpr RamWord restart_jump_flag{0x100F46};
inline constexpr RamWord frame_ready{0x1011FC};        // bit 0: the frame's work is done
inline constexpr RamWord wait_sr{0x1011FE};            // status register put back after the wait
inline constexpr RamLong sprite_write_pointer{0x101206};
// The last word written to 0xD00000 (control_word_shadow); bits 14-15 set by a
// start or a join pulse the coin counters until the coin routine clears them.
inline constexpr RamWord control_port_copy{0x10124C};
inline constexpr RamWord frame_count{0x10125E};        // +1 every main-loop frame
// +1 at the end of every vblank interrupt; 0 until the first one after a reset.
inline constexpr RamWord vblank_count{0x101260};
// The game's only source of chance: its low byte steps at every vblank, every
// idle pass of the vblank wait and every random call.
inline constexpr RamWord random_state{0x101262};
inline constexpr RamWord service_hold_count{0x10128C};  // frames the service input is held
// The system inputs' levels (bit 1 player 1's coin, bit 4 player 2's coin, bit 5
// player 2's service bit); bit 2 the debug mode. The next byte holds their edges
// at the same bits.
// The word over both is system_buttons.
inline constexpr RamByte debug_flags{0x101398};
inline constexpr u8 p1_coin_input = 0x02;
inline constexpr u8 debug_mode_on = 0x04;
inline constexpr u8 p2_coin_input = 0x10;
inline constexpr u8 p2_service_input = 0x20;
inline constexpr RamByte switch_edges{0x101399};  // start_buttons: bit 0 player 1, bit 3 player 2
inline constexpr RamWord players_out{0x1018B4};  // player_flags & 0x30 (absent_players, player_out_mask)
// Bit 0: stage cleared; bit 1: the stage clear sequence runs (play objects up
// to slot 60); bit 2: a stage change runs; bits 3-4: coin 1 / coin 2 jammed;
// bit 5: no coin handling, no frame-end requests; bit 6: reset request; bit 7:
// a fade in states 0x18 and 0x20 takes the fixed palettes (as in the stage clear)
// rather than the stage's.
inline constexpr RamByte game_mode_flags{0x1018EA};
inline constexpr u8 stage_clear_request = 0x01;
inline constexpr u8 stage_clear_active = 0x02;
inline constexpr u8 stage_change_running = 0x04;
inline constexpr u8 coin_a_jammed = 0x08;
inline constexpr u8 coin_b_jammed = 0x10;
inline constexpr u8 frame_end_requests_off = 0x20;
inline constexpr u8 reset_requested = 0x40;
inline constexpr u8 fixed_fade_palettes = 0x80;
// Bit 7: the attract cycle (attract_flags); bits 5 and 6: player 1's / player 2's
// ship lost (in the attract cycle: the demo is over); bit 3: no restart-point
// jump; bit 1: no continue after this game over.
inline constexpr RamByte game_mode_flags_2{0x1018EB};
inline constexpr u8 attract_play = 0x80;
inline constexpr u8 no_continue_this_time = 0x02;
inline constexpr u8 no_restart_jump = 0x08;
inline constexpr u8 p1_ship_lost_mark = 0x20;
inline constexpr u8 p2_ship_lost_mark = 0x40;
inline constexpr RamWord player_flags{0x1018EE};       // bits 4, 5: player 1 / 2 not in the game
// 0x1000 player 1, 0x0800 player 2 (hit_test_player_bit).
inline constexpr RamWord hit_test_ship_bits{0x108830};
inline constexpr RamWord debug_invulnerable{0x108836};  // debug_mode_word

// The number of further slots in the group that begins at a slot index: byte 1
// of an 8-byte entry a slot index.
inline constexpr u32 task_group_table = 0x000440;

// The result of starting a task: the status word written, the address of the
// slot's working area (+16), and the carry set when no slot of the group was free.
struct StartedTask {
  u16 status;
  u32 work_area;
  Flags flags;
};

// A task routine: called with its slot's address.
using TaskRoutine = void (*)(u32 slot);
// The routine of each slot index (61 entries), fixed by the program.
template <int V>
const TaskRoutine* task_table();

// Runs the slots from running_task on until the index reaches `end`, each by its
// entry of the table. The index is read back from RAM after every slot, so a
// pass that a task's own frame waits interrupted goes on from the stored index.
void task_pass(u16 end, const TaskRoutine* table);

template <int V>
[[noreturn]] void program_entry();
template <int V>
[[noreturn]] void main_loop();
template <int V>
void run_tasks_once();
StartedTask start_task(u16 index, u32 param1, u32 param2, u32 param3);
StartedTask start_task_without_params(u16 index);
void end_task(u16 index);
// Gives the sprite list's next-entry address from close_sprite_list, which the
// Japanese program's callers hold on to.
template <int V>
u32 wait_for_vblank();
template <int V>
void wait_frames(u16 count);
// Gives the address after the last entry it hid, which the wait for the
// vblank hands back (the one more register of close_sprite_list_jp). It
// serves both programs.
u32 close_sprite_list();
void no_action();

// ---- Reset and hardware set-up ---------------------------------------------

inline constexpr RamWord rom_check_failed{0x100F6C};   // inside saved_registers
inline constexpr RamLong ram_check_address{0x100F70};  // inside saved_registers
inline constexpr RamLong draw_list_a_pointer{0x101212};
inline constexpr RamLong draw_list_b_pointer{0x101216};
inline constexpr RamWord coin_a_count{0x101226};
inline constexpr RamWord coin_a_coins{0x101228};
inline constexpr RamWord coin_a_credits{0x10122A};
inline constexpr RamWord coin_b_count{0x10122C};
inline constexpr RamWord coin_b_coins{0x10122E};
inline constexpr RamWord coin_b_credits{0x101230};
inline constexpr RamByte screen_not_flipped{0x10124E};  // 0xFF unless flip_screen is set
inline constexpr RamWord p1_inputs{0x10127E};            // NOT of in0
inline constexpr RamWord p2_inputs{0x101280};            // NOT of in1
inline constexpr RamWord game_options_copy{0x101282};    // copy of game_options
inline constexpr RamWord difficulty{0x101284};           // low byte bit 7: no continue
// Low byte: settings_word's low byte (bit 0 continue_cost, bit 1 flip_screen,
// bit 3 demo sounds off, bits 4-7 the coin settings).
inline constexpr RamWord game_options{0x101286};
inline constexpr RamByte options_low = low_byte(game_options);  // game_options_low
inline constexpr RamWord difficulty_setting{0x101288};   // low byte: settings_word's high byte
inline constexpr RamByte difficulty_setting_low = low_byte(difficulty_setting);
inline constexpr RamWord coin_handling_off{0x10128A};
// The settings block read from the EEPROM: settings_word and the next five words.
inline constexpr RamArray<u16, 6> settings_block{0x10128E};
inline constexpr RamWord settings_word = settings_block[0];
inline constexpr RamWord credits{0x10139A};
inline constexpr RamWord credits_seen{0x10139C};
inline constexpr RamArray<u16, 3> layer_control_copy{0x1013A0};  // layers 0, 1, 2
// The latched scroll words the vblank writes to the layer registers (x and y of
// layers 0, 1, 2); bit 14 of word 3 turns on layer 1's per-line scroll.
inline constexpr RamArray<u16, 6> next_scroll{0x1013A8};
// Six layer scroll positions, then their six step accumulators (1/64 pixel).
inline constexpr RamArray<u16, 12> scroll_steps{0x1013B4};
inline constexpr u32 scroll_accumulators = 6;  // index of the first accumulator
// This frame's scroll steps of the ground layer and of the second layer, the
// x accumulators of layers 0 and 1.
inline constexpr RamWord ground_scroll_step = scroll_steps[scroll_accumulators];
inline constexpr RamWord second_scroll_step = scroll_steps[scroll_accumulators + 2];
inline constexpr RamLong scroll_offset_table_ptr{0x1013CC};
inline constexpr RamWord objects_frozen{0x1018AC};
inline constexpr u32 settings_block_bytes = 12;

// Settings word bits, also the bits of game_options' low byte.
inline constexpr u16 continue_cost = 0x0001;  // a start takes two credits, a coin gives one
inline constexpr u16 flip_screen = 0x0002;
inline constexpr u16 c_auto_fire = 0x0004;    // held button C fires
inline constexpr u16 demo_sound = 0x0008;     // set: no sounds or voices in attract play

template <int V>
[[noreturn]] void reset_handler();
void init_video_registers();
template <int V>
void init_layer_control();  // init_layer_controls, init_layer_controls_jp
void clear_sprite_bank(u32 a0);
void clear_layer_maps();
template <int V>
void load_settings();  // load_eeprom_settings, load_eeprom_settings_jp
template <int V>
void init_coin_slots();  // init_coin_settings, init_coin_settings_jp
void start_game_tasks();
void reset_draw_lists();
void clear_screen();
// Leaves a0 = 0x1013CC and 0 in its data register.
struct ClearedScroll {
  u32 a0;
  u32 d0;
};
ClearedScroll clear_scroll_values();
template <int V>
void print_hex_long(u32 address, u32 value);
void print_message_tall_boot(u32 id);
// The notice's message ids (title_message_ids): three bytes, a third of 0 for none.
inline constexpr u32 boot_notice_ids = 0x0033DA;
void print_boot_notice();

// ---- Vblank interrupt --------------------------------------------------------

inline constexpr RamWord vblank_spare{0x100F42};  // cleared at the end of every interrupt
inline constexpr RamWord mode5_colour_step{0x101908};
inline constexpr RamWord title_wave_phase{0x10841A};
inline constexpr RamWord title_wave_second{0x10841C};  // cleared with the glow's set-up
inline constexpr RamArray<u32, 4> palette_dirty_mask{0x101724};  // one bit a palette row
inline constexpr RamArea palette_image{0x1088F0, 4096};

template <int V>
void vblank_interrupt();
[[noreturn]] void unused_interrupt_loop();  // idle_loop; serves both programs
void cycle_mode5_colours();
template <int V>
void title_wave_effect();  // title_wave_tick, title_wave_tick_jp
template <int V>
void fill_title_wave_line_scroll(u16 d0);  // title_wave_lines, title_wave_lines_jp

// ---- EEPROM driver -------------------------------------------------------------

inline constexpr RamWord control_port_bits{0x101234};  // ORed into every control write
inline constexpr RamByte eeprom_status{0x10138E};      // 0xFF, then 0 on success
inline constexpr RamWord eeprom_lines{0x101390};
inline constexpr RamWord eeprom_counter{0x101392};

// Operations: 0 write a block from a0, 1 read a block into a0, 2 count EEPROM
// word 2 up, 3 read the word at address d1. Gives d1: for operation 3 its low
// word is the word read, otherwise it is d1 as given.
template <int V>
u32 eeprom_driver(u32 d0, u32 d1, u32 a0);
void eeprom_driver_send_command(u16 d0);
void eeprom_driver_send_word(u16 d0);
u16 eeprom_driver_receive_word();
void eeprom_driver_clock();
u16 eeprom_driver_read_bit();
void eeprom_driver_set_lines(u16 d0);
void eeprom_driver_delay();

// ---- Exception handlers and the error screen ------------------------------------

inline constexpr RamArray<u32, 16> saved_registers{0x100F4C};  // d0-d7, a0-a7

// exception_handler_163 to _167 (and their _jp), in vector order.
template <int V>
[[noreturn]] void exception_handler_364ae();
template <int V>
[[noreturn]] void exception_handler_364c8();
template <int V>
[[noreturn]] void exception_handler_364e2();
template <int V>
[[noreturn]] void exception_handler_364fc();
template <int V>
[[noreturn]] void exception_handler_36516();
template <int V>
[[noreturn]] void error_screen();
void print_hex_word(u16 word, u32 address);

// ---- Debug pause, restart-point jump and the test menu ----------------------------

inline constexpr RamWord p1_saved_flags{0x100F48};  // ship flag words kept across a jump
inline constexpr RamWord p2_saved_flags{0x100F4A};
inline constexpr RamWord service_latch{0x101396};  // service_release_latch: 0 until the service input is seen released
inline constexpr RamWord p1_ship_type{0x1018A0};
inline constexpr RamWord p2_ship_type{0x1018A2};
inline constexpr RamWord large_enemy_count{0x102154};
inline constexpr RamWord late_boss_phase{0x1088B8};
inline constexpr RamWord boss_turret_count{0x1088BA};
inline constexpr RamWord escort_blowup_signal{0x1088BC};
// Set to 1 when a sliding escort of variant 6 / 4 is destroyed; read by the
// escort pods. Also escort_release_group6 / escort_release_group4,
// escort_mode6_down / escort_mode4_down, late_large_enemy_down_6 /
// late_large_enemy_down_4.
inline constexpr RamWord escort_down_b{0x1088BE};
inline constexpr RamWord escort_down_a{0x1088C0};
// Set and cleared by the area-5 boss's gun step: while it is not 0 the
// turrets and escorts hold their fire and their moving parts. Also
// late_boss_fire_hold, late_boss_hold_fire, late_boss_part_flag,
// late_boss_hatch_open.
inline constexpr RamWord boss_gun_open{0x1088C4};
// Not 0 in the late boss's last phase: its escorts and turrets blow up.
inline constexpr RamWord late_boss_last_phase{0x1088C6};
// The play words from the ship records to the end of the object pools, cleared
// by a restart-point jump.
inline constexpr RamArea jump_cleared_ram{p1_ship, 0x108868 - p1_ship};
inline constexpr u32 restart_point_lists = 0x02CDCA;  // five longs, one a stage

// The test menu of the main loop; it ends in a reset.
template <int V>
[[noreturn]] void test_menu();
// The debug pause of the main loop; returns when play goes on.
template <int V>
void debug_pause();
// Bit 0 of the keys: forward, else backward. Returns once the stage task is ready.
template <int V>
void jump_to_restart_point(u8 keys);  // debug_move_through_stage, debug_move_through_stage_jp

// ---- Coins, credits and game start -----------------------------------------------

inline constexpr RamWord coins_inserted{0x100F74};
inline constexpr RamWord coin_a_held{0x10123C};
inline constexpr RamWord coin_b_held{0x10123E};
inline constexpr RamWord coin_a_pulses{0x101240};
inline constexpr RamWord coin_b_pulses{0x101242};
inline constexpr RamWord coin_a_pulse_timer{0x101244};
inline constexpr RamWord coin_b_pulse_timer{0x101246};
inline constexpr RamWord credits_shown{0x10139E};
inline constexpr RamWord game_over_sound{0x1018AE};
inline constexpr RamWord game_over_word_1018a4{0x1018A4};  // cleared with credits_shown at a game's end
inline constexpr RamWord p1_lives_word{0x101A2E};
inline constexpr RamWord p2_lives_word{0x101A30};
inline constexpr RamLong p1_score{0x10177A};
inline constexpr RamLong p2_score{0x10177E};
inline constexpr RamLong p1_best_score{0x10190E};
inline constexpr RamLong p2_best_score{0x101912};
// HitChainRecord, 30 bytes a player: written by award_kill, counted down and
// shown by the chain display. Longs are BCD. A chain is open while chain_timer
// runs; its first kill leaves chain_count 0, its second 2, then one more a kill.
inline constexpr u32 p1_chain = 0x10173A;
inline constexpr u32 p2_chain = 0x101758;
inline constexpr Field<u32> last_kill_points{0};   // last_points; the next kill's bonus grows by it
inline constexpr Field<u32> shown_kill_points{4};  // shown_points
inline constexpr Field<u16> chain_timer{8};        // p1_hit_chain_timer, p2_hit_chain_timer
inline constexpr Field<u16> display_timer{10};     // points_timer; frames left of the points display
inline constexpr Field<u32> chain_bonus{12};       // chain_value; the sum of the chain's earlier kills
inline constexpr Field<u32> chain_points{16};      // the chain display's chain_bonus; all the chain paid
inline constexpr Field<u16> chain_count{20};       // p1_hit_chain, p2_hit_chain
inline constexpr Field<u16> shown_count{22};      // the count shown, a plain number
inline constexpr Field<u16> count_display_timer{24};  // count_timer; frames left of the count display
inline constexpr Field<u16> best_chain{26};           // p1_best_chain, p2_best_chain; a plain number
inline constexpr Field<u16> count_animation{28};      // count_highlight
inline constexpr u16 chain_timer_start = 30;
inline constexpr u16 chain_display_threshold = 9;  // a count above it is shown
// Clears a chain record's timer and counts: words +8, +10, +24, +28, long +16.
void clear_chain_words(u32 chain);
inline constexpr RamWord score_display_enabled{0x101A84};
inline constexpr RamWord p1_button_edges{0x10380E};  // high byte this frame, low byte new presses
inline constexpr RamWord p2_button_edges{0x103810};
inline constexpr u32 demo_end_colour_run = 0x028C04;
inline constexpr u16 coin_sound = 0xB310;

template <int V>
void count_coins();  // coin_handler, coin_handler_jp
// The carry set when a coin input has been held for more than 31 frames.
template <int V>
Flags check_coin_jam();
template <int V>
void run_credits_and_start();  // handle_credits_and_starts, handle_credits_and_starts_jp, credit_and_start_check_jp
// The skip bit (bit 14) of the status words of the slot group that begins at
// the index, set or cleared: the loop that suspend_task_group and
// resume_task_range share.
template <int V>
void mark_task_group(u16 index, bool skip);
template <int V>
void suspend_task_group(u16 index);  // skip_task_group, skip_task_group_jp
// Leaves player 2's button byte in d0 and 0x10127F in a0.
struct ButtonRegisters {
  u32 d0;
  u32 a0;
};
ButtonRegisters track_button_presses();

// ---- Palette image, dirty marks and palette loads ----------------------------------

inline constexpr u32 base_palette = 0x070000;

// Mark word: rows << 16 | byte offset. A row count of 0 clears the quarter's marks.
void mark_palette_blocks_dirty(u32 mark);
// Colour-run word: colours << 16 | byte offset; marks every row the run touches.
void mark_colour_range_dirty(u32 run);
void copy_palette_rows(u32 record);  // PaletteRowsRecord: rows, offset, source
void fill_palette_rows(u32 record);  // PaletteFillRecord: rows, offset, colour
void load_colour_run(u32 record);    // ColourRunRecord: colours, offset, source
void load_base_palettes();
void copy_palette_rows_now(u32 mark, u16 rows_minus_one, u32 source, u32 destination);
void clear_palette_rows(u32 mark, u16 rows_minus_one, u32 destination);
template <int V>
void clear_all_palettes();

// ---- Palette fade machine --------------------------------------------------------

inline constexpr RamWord fade_state{0x101698};
inline constexpr RamArray<u16, 32> fade_ramp{0x10169A};  // word c's high byte its level
inline constexpr RamByte fade_step = low_byte(fade_ramp[0]);
inline constexpr RamLong fade_source{0x1016DA};     // FadeRecord or FadeRangeTable
inline constexpr RamWord fade_delay_count{0x1016DE};
inline constexpr RamArray<u16, 32> approach_ramp{0x1016E0};
inline constexpr RamLong colour_cycle{0x101720};    // length << 16 | offset, both signed
inline constexpr RamWord demo_palette_index{0x1013D0};
inline constexpr RamByte stage_palette_choice{0x101265};
inline constexpr RamWord bullets_off{0x108868};
inline constexpr u32 stage_range_table = 0x028AA4;  // the whole-screen fades' FadeRangeTable

template <int V>
void run_palette_fade();
void start_palette_fade(u32 record);
void palette_fade_step_04(u32 ramp);
void palette_fade_step_08(u32 ramp);
void palette_fade_step_0c(u32 ramp);
void palette_fade_step_10(u32 ramp);
void palette_fade_step_14(u32 ramp);
template <int V>
void palette_fade_step_18(u32 ramp);
void palette_fade_step_1c(u32 ramp);
template <int V>
void palette_fade_step_20(u32 ramp);
void palette_fade_step_24(u32 ramp);
// The gate of states 4 to 0x14: whether this frame draws, and the address of
// the record's row count.
struct FadeGate {
  bool draw;
  u32 rows_address;
};
FadeGate step_fade_level(u32 ramp);
void build_approach_ramp(u32 ramp);
u16 approach_colour(u32 target_and_current, u32 ramp);
void fade_colours_by_ramp(u16 count_minus_one, u32 ramp, u32 source, u32 destination);
void add_to_fade_ramp(u16 amount, u32 ramp);
void lower_fade_ramp(u32 ramp);
void lower_fade_ramp_bottom(u32 ramp);
u32 mark_fade_range_dirty();

// ---- Sound requests and the sound driver -------------------------------------------

// 8 channel records of 32 bytes: 0-3 on chip 1, the music record 4 and 5-7 on chip 0.
inline constexpr RamRecords sound_channel_table{0x101412, 8, 32};
inline constexpr u32 music_record = sound_channel_table.at(4);
inline constexpr u32 adpcm0 = 0xB00000;  // ADPCM chip 0's command port
inline constexpr u32 adpcm1 = 0xB00010;  // ADPCM chip 1's
inline constexpr u32 chip1_banks = 0xB00028;  // ADPCM chip 1's four bank registers
inline constexpr u32 sound_script_table = 0x001304;
inline constexpr u32 voice_word_table = 0x003946;

template <int V>
void sound_request(u16 code);
template <int V>
void queue_sound_code(u16 code);
template <int V>
void sound_driver_tick();
template <int V>
void run_sound_channel(u32 counter, u32 port, u32 banks, u32 record);
template <int V>
void start_channel_phrase(u32 counter, u32 port, u32 banks, u32 record);
u32 set_sound_banks(u32 banks, u32 script);
u32 jump_sound_script(u32 script, u32 record);
template <int V>
void stop_sound_channel(u32 port, u32 record);
void init_sound_hardware();
void reset_sound_requests();
void clear_sound_channels();

// ---- Voice phrases on the second ADPCM chip ------------------------------------------

void prepare_voice_chip();
template <int V>
u32 play_voice(u16 voice, u16 attenuation, u16 phrase);
template <int V>
void play_voice_now(u32 argument);
