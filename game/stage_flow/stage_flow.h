// Game program (US): stage flow and stage display objects.
#pragma once
#include "board/m68k_prelude.h"
#include "game/objects/objects.h"

// ---- The stage task's block ---------------------------------------------------

// The stage task runs in task slot 1; byte +3 holds its phase bits.
inline constexpr u32 stage_task_slot = 0x100042;
// Bit 0 set-up done, bit 1 second frame passed, bit 2 fill scroll finished,
// bit 3 running.
inline constexpr RamByte stage_task_flags{0x100045};
inline constexpr u8 stage_setup_done = 0x01;
inline constexpr u8 stage_second_frame = 0x02;
inline constexpr u8 stage_filled = 0x04;
inline constexpr u8 stage_running = 0x08;

// The stage task's slot fields, by layer L (0 or 1) where they come in pairs.
inline constexpr Field<u16> switch_on_frames{4};
constexpr Field<u32> layer_loop_stream(u32 layer) { return Field<u32>{10 + 6 * layer}; }
constexpr Field<u16> layer_loop_step(u32 layer) { return Field<u16>{14 + 6 * layer}; }
constexpr Field<u16> layer_speed(u32 layer) { return Field<u16>{28 + 4 * layer}; }
constexpr Field<u16> layer_step_sum(u32 layer) { return Field<u16>{30 + 4 * layer}; }
inline constexpr Field<u16> side_scroll_pixels{40};   // side_scroll_position & 0xFFC0
inline constexpr Field<u16> side_scroll_position{42};  // -0xA00..0xA00
inline constexpr Field<u16> side_scroll_clamped{62};   // 1 in a frame the position was held

// Line scroll effect: 0 none; its progress.
inline constexpr RamWord line_effect_state{0x100F7A};  // inside saved_registers
inline constexpr RamWord line_effect_step{0x100F7C};   // inside saved_registers
// The stage task's layer speeds (words +28 and +32 of task slot 1), added every
// frame to its layer positions and scroll steps; 0x20 from a stage's start, 0
// stops the scrolling and the stage's progress. Also read as pickup_drop_block
// and stage_scroll_speed.
inline constexpr RamWord ground_scroll_speed{0x10005E};
inline constexpr RamWord second_scroll_speed{0x100062};
inline constexpr RamWord stage_music_code{0x101612};
// Screens of 512 pixels that layer 0 has passed in the stage; the restart point
// of the next set-up (restart_point, and restart_point_copy beside it).
inline constexpr RamWord stage_screen_count_copy{0x101A3C};
inline constexpr RamWord stage_screen_count{0x101A3E};
inline constexpr RamWord stage{0x101A40};  // 0-4 in the loop
inline constexpr RamWord loop{0x101A42};   // 0 first loop, 1 second
// StripRecords of the two layers (strip step word, map stream long).
inline constexpr u32 layer0_strip_record = 0x101A44;
inline constexpr u32 layer1_strip_record = 0x101A4A;
// The third stream's StripRecord (layer2_strip): set up with the others, drawn by none.
inline constexpr u32 layer2_strip_record = 0x101A50;
inline constexpr RamWord stage_progress{0x101A56};  // +1 each 8 pixels of layer 0
inline constexpr RamWord stage_progress_start{0x101A58};  // stage_progress at the set-up
// DisplayScriptRecords of the two layers (the second also
// display_script_record_2), and a third that the set-up fills from the
// stage's third script and nothing runs.
inline constexpr u32 display_script_record = 0x101A5E;
inline constexpr u32 display_script_record_layer1 = 0x101A68;
inline constexpr u32 display_script_record_3 = 0x101A72;
inline constexpr RamArray<u16, 2> display_layer_words{0x101A7A};
// Bit 0 run layer 0's pending display command now, bit 1 layer 1's; bit 2
// layer 1 loop armed; bit 5 layer 1 does not follow the side scroll; bit 6
// layer 0 loop armed; bit 7 the frame's work stops after the scroll.
inline constexpr RamByte stage_flow_flags{0x103813};
// Bit 7 a ship's y at or below 0x380, bit 6 at or above 0x3880; set afresh
// each frame (ship_edge_flags).
inline constexpr RamByte side_edge_flags{0x103812};
// The ground scroll, written by the stage task: its position and this frame's
// change, both in 1/64 pixel.
inline constexpr RamWord scroll_base{0x10884A};
inline constexpr RamWord scroll_base_step{0x10884C};
inline constexpr RamWord scroll_pixel{0x108850};  // the side scroll in whole pixels, 0-0x3FF
inline constexpr RamWord side_scroll_request{0x10885A};
inline constexpr RamLong display_jump_address{0x10885C};
inline constexpr RamLong display_jump_arg{0x108860};
// Added to positions on the stage map, 1/64 pixel.
inline constexpr RamWord stage_map_offset{0x108864};
inline constexpr RamByte stage_palette_phase{0x108867};  // bit 0: stage 4's colour set
// Non-zero from a game or stage start until the ships' entry ends; its low
// byte's bit 1 is set at a mark of the entry's moves.
inline constexpr RamWord ships_entry_pending{0x108846};
// 1 from a game start or a stage change until the ships' entry ends; the
// score row's sprites are not drawn meanwhile (hud_sprites_off).
inline constexpr RamWord stage_start_hold{0x1018F8};

// ---- Rank ---------------------------------------------------------------------

inline constexpr RamLong rank_base_table{0x10121E};  // a byte a stage
inline constexpr RamByte rank{0x101A33};             // 0-63
inline constexpr RamByte rank_effective{0x101A35};
inline constexpr RamWord bullet_rank{0x101A36};       // its low byte is written here
inline constexpr RamLong rank_time_counter{0x101A38};  // running frames of the stage task

// Works the rank out again from the stage's base, the play time, the loop and
// what the players hold.
template <int V>
void update_rank();

// ---- Background strips and line scroll -------------------------------------------

inline constexpr u32 vram_layer0 = 0x300000;
inline constexpr u32 vram_layer1 = 0x200000;
inline constexpr u32 layer0_line_scroll = 0x301000;
inline constexpr u32 layer1_line_scroll = 0x201000;
inline constexpr Field<u16> strip_step{0};     // 0-63; a strip at each multiple of 4
inline constexpr Field<u32> strip_stream{2};   // the next strip of the map stream

// Draws the next strip when the step says so and advances the step; z set when
// the step has just wrapped to 0.
Flags draw_background_strip(u32 layer_base, u32 strip_record);
// A 2 x 2 group of the tile long's code and the three after it; gives the cell
// two rows further.
u32 put_tile_group_16x16(u32 tile, u32 cell);
void init_line_scroll();
// The word 390 into 32 words from centre + offset upwards and 32 from centre -
// offset downwards; gives the offset back.
u16 set_line_scroll_band(u16 offset, u32 centre);
void fill_tile_block_16x16(u32 tile, u16 rows_minus_one, u16 columns_minus_one, u32 first);
void draw_bomb_slot_frames(u32 first);

// ---- Palette fade starters -------------------------------------------------------

// States 0x04, 0x0C and 0x14 start only while no fade runs; 0x18 always.
void start_palette_fade_04(u32 table);
void start_palette_fade_0c(u32 table);
void write_fade_step_ramp(u32 table, u32 block);
void start_palette_fade_14(u32 table);
template <int V>
void start_palette_fade_18();
// The Japanese program's fade 0x18 over the palette source its caller passes.
void start_palette_fade_18_jp(u32 source);

// ---- Stage curtain ------------------------------------------------------------------

// 108 records of 16 bytes; record 0's flags word is the control word and its
// word +14 the count of sprites still moving.
inline constexpr RamRecords curtain_records{0x101A94, 108, 16};
inline constexpr Field<u16> curtain_flags{0};  // bit 15 used, 8 laid out, 10 closed, 11 gone, 0 even row
inline constexpr Field<u16> curtain_code{2};   // the code while moving off
inline constexpr Field<u16> curtain_x{4};
inline constexpr Field<u16> curtain_y{6};
inline constexpr Field<u8> curtain_close_delay{8};
inline constexpr Field<u8> curtain_leave_delay{9};
inline constexpr Field<u32> curtain_path{10};
inline constexpr Field<u16> curtain_word14{14};
inline constexpr RamWord curtain_control = curtain_flags.of(curtain_records.address);
inline constexpr RamWord curtain_count = curtain_word14.of(curtain_records.address);
inline constexpr u16 curtain_start = 0x8000;
inline constexpr u16 curtain_send_off = 0x0200;  // with the count 107

// One step of the curtain a call: lay out, close, hold, move off, clear.
template <int V>
void run_stage_curtain();

// ---- Stage display script --------------------------------------------------------

inline constexpr Field<u16> script_position{0};  // of the pending entry
inline constexpr Field<u32> script_command{2};   // the pending entry's command word
inline constexpr Field<u32> script_next{6};      // the next entry's command word

template <int V>
void run_display_command(u32 record, u32 slot, u16 layer);
void next_display_command(u32 record);
// A layer's script for the frame: the pending command at once when the run-now
// bit is set, then every entry that the progress has met, run when equal and
// passed over when below.
template <int V>
void run_layer_display_script(u32 record, u32 slot, u16 layer, u16 progress);

// ---- Tasks ----------------------------------------------------------------------------

template <int V>
void stage_task(u32 slot);
template <int V>
void stage_event_task(u32 slot);
template <int V>
void stage_change_task(u32 slot);

// ---- Stage events and event objects ------------------------------------------------

inline constexpr RamWord event_variant_count_a{0x101A8E};  // kinds 0, 3 and 7
inline constexpr RamWord event_variant_count_b{0x101A90};  // kinds 1, 5 and 6
inline constexpr RamWord stage_events_off{0x1018B8};
inline constexpr Field<u32> next_stage_event{4};  // task 4's slot

void run_event_objects();
void event_object_kind0_update(u32 entry);
void event_object_kind1_update(u32 entry);
void event_object_kind2_update(u32 entry);
void event_object_kind3_update(u32 entry);
void event_object_kind4_update(u32 entry);
void event_object_kind5_update(u32 entry);
// Carry set when the entry's x lies in 0xD800..0xF7FF.
Flags event_object_off_screen(u32 entry);

// ---- Stage change screen, loop-end and final sequences -------------------------------

// The text layer's map of 64 x 64 cells: 256 bytes a row, 4 a column.
inline constexpr u32 vram_layer2 = 0x400000;
// The screen's fade-in, also the ending modes' (ending_colours).
inline constexpr u32 stage_change_fade_in = 0x03E17A;
// The sequence's slot fields (task 58 or task 60).
inline constexpr Field<u16> sequence_counter{2};
inline constexpr Field<u16> sequence_step{16};
inline constexpr Field<u16> sequence_line{18};
inline constexpr Field<u16> sequence_page_lines{20};
inline constexpr Field<u16> sequence_line_length{22};
inline constexpr Field<u16> sequence_wait{24};  // signed
inline constexpr Field<u16> sequence_pages_on{26};  // 2 once the text pages run
inline constexpr Field<u8> sequence_page_turn{26};  // bit 7
inline constexpr Field<u16> sequence_code{28};
inline constexpr Field<u16> sequence_chars{30};
inline constexpr Field<u16> sequence_lines_done{32};
inline constexpr Field<u16> sequence_line_pause{34};
inline constexpr Field<u16> sequence_phase_frames{36};  // signed
inline constexpr Field<u16> sequence_page{38};
inline constexpr Field<u8> sequence_page_low{39};
inline constexpr Field<u16> sequence_phase{40};
inline constexpr Field<u16> sequence_column{42};
inline constexpr Field<u32> sequence_text{44};

// The frame, the text band and the picture window; slot word +24 = 80.
template <int V>
void draw_stage_change_frame(u32 slot);
void draw_stripe_band();
void draw_stage_change_border();
// Zero to the slot's bytes +16 to +63.
void reset_sequence_state(u32 slot);
// Zero to the 16 longs of a 64-byte record.
void clear_ship_record(u32 record);
template <int V>
void run_loop_end_sequence(u32 slot);
// Carry: the closing scene has run out (on that one frame).
template <int V>
Flags run_stage_change_sequence(u32 slot);
// The Japanese sequences are routines of their own: they type each character
// as a 2 x 2 block with a sound, more slowly and with pauses.
template <>
void run_loop_end_sequence<version_jp>(u32 slot);
template <>
Flags run_stage_change_sequence<version_jp>(u32 slot);
template <int V>
void draw_sequence_picture(u16 first_code);
void print_stage_change_text(u8 row, u16 column, u32 text);
void print_stage_change_text_alt(u8 row, u16 column, u32 text);

// ---- Ending scene ---------------------------------------------------------------------

// The scene owns entries 0-10 of body_pool_a; its state bytes lie in them.
constexpr u32 ending_entry(u32 k) { return body_pool_a + 32 * k; }
inline constexpr RamByte ending_scene_state = body_flags_high.of(ending_entry(0));  // bit 7 set up, bit 0 phase 2
inline constexpr RamByte ending_caption_flag = body_flags_low.of(ending_entry(8));  // bit 0 phase 3

struct EndingScene {
  u32 entry;  // the entry the scene addressed last
  Flags flags;
};
template <int V>
EndingScene run_ending_scene();

// ---- Debug display ---------------------------------------------------------------------

// The sprite code the debug display shows, 0-0x8FFF.
inline constexpr RamWord debug_sprite_code{0x1088B4};
// A number in double-height hexadecimal digits (tile 0x1DA + 2c over 0x1DB +
// 2c, c from the ROM's digit table), right-aligned on the cell, without leading
// zeros; up to 8 digits, each 256 bytes before the last within the map.
template <int V>
void print_hex_number_tall(u32 attribute, u32 a1, u32 value);

// ---- Object routines ---------------------------------------------------------------

// Object routines, reached only through the object runner by the 68000 address
// that the object type table names: an init routine once, at the object's first
// run, an update handler at every later run. Each takes the task slot's address
// and the address of the object's first body entry.
// The debug display: a free sprite that player 2 steers (shot with a
// direction sizes it, bomb refills its health, C drops an item) and whose code
// (player 1's up and down) and colour (left and right) change; it flashes when
// hit, shows stage_progress and five bytes of the closing scene's entry, and
// runs the closing scene every frame.
template <int V>
void debug_display_init(u32 slot, u32 body);  // init 0x372C0
template <int V>
void debug_display_update(u32 slot, u32 body);  // update 0x37318
template <int V>
void stage_caption_init(u32 slot, u32 body);  // init 0x384DC
template <int V>
void stage_caption_update(u32 slot, u32 body);  // update 0x385B2
template <int V>
void ships_sequence_init(u32 slot, u32 body);  // init 0x38B3C
template <int V>
void ships_sequence_update(u32 slot, u32 body);  // update 0x38D36
void tile_text_init(u32 slot, u32 body);  // init 0x3DEE2
template <int V>
void tile_text_update(u32 slot, u32 body);  // update 0x3DEE8
// The Japanese text is a routine of its own: eight blocks of 2 x 2-tile rows
// with a sound a row and two pauses.
template <>
void tile_text_update<version_jp>(u32 slot, u32 body);  // update 0x3DF2C

// True when a caption piece lies wholly off the screen.
bool caption_piece_off_screen(u32 entry);
// Stops every voice of ADPCM chip 0 and clears the sound driver's music record.
void silence_adpcm0();
