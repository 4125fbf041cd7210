// Game program (US): drawing and the score display.
#pragma once
#include "board/m68k_prelude.h"

// Bit 0 player 1, bit 1 player 2: the player's large chain display is on.
// Switched by hidden button combinations; the host may set them too.
inline constexpr RamByte big_hit_flags{0x101738};

// ---- Sprite output and draw lists ---------------------------------------------

// Bit 0 set while the bank at 0x500000 is being built, clear while 0x504000 is.
inline constexpr RamByte sprite_bank_toggle{0x101200};
// Start of the bank being built, 0x500000 or 0x504000 (sprite_bank_start).
inline constexpr RamLong sprite_bank_start{0x101202};

// The video register whose bits 0-1 select the sprite bank shown.
inline constexpr u32 sprite_bank_select = 0x900008;
inline constexpr u32 sprite_entry_size = 16;
// The two draw lists in bank 3: 511 requests of 16 bytes and a closing word each.
inline constexpr u32 draw_list_a_base = 0x50C000;
inline constexpr u32 draw_list_b_base = 0x50E000;
// A word of a request (the record's own word +0) with this bit set continues the list.
inline constexpr u16 draw_request_mark = 0x8000;

// Whether the bank being built has room for an entry at this write pointer: a
// frame keeps to 1023 entries, so that the entry the frame end parks at the
// pointer still lies in the bank. Whatever is emitted beyond is dropped.
bool sprite_entry_free(u32 entry);
// The record's words +2 to +14 (attribute, code, x, y, size, x and y offsets)
// as the next entry of the bank being built, words 5-7 left as they are.
void emit_sprite(u32 record);
// A whole entry from the words (x and y in 1/64 pixel, no offsets), words 5-7 zero.
void emit_sprite_words(u16 attribute, u16 code, u16 x, u16 y, u16 size);
// The record's words +2 to +14 as a request on draw list A. Gives the list's
// new end (the pointer as it was when the list was full).
u32 queue_draw_entry_a(u32 record);
u32 queue_draw_words_a(u16 attribute, u16 code, u16 x, u16 y, u16 size);
u32 queue_draw_entry_b(u32 record);
u32 queue_draw_words_b(u16 attribute, u16 code, u16 x, u16 y, u16 size);
// The list's requests as sprites, in the order they were queued.
void emit_draw_list_a();
void emit_draw_list_b();
// Shows the bank just built and starts the other one (vblank only).
void flip_sprite_bank();

// ---- Tile printing ---------------------------------------------------------------

// The ROM message table: 8 bytes an entry (attribute word, signed offset word
// from the text layer's start, text address long); texts end at a backslash.
inline constexpr u32 message_table = 0x0028BC;
inline constexpr u32 text_layer = 0x404000;

// Cells are attribute << 16 | tile code; counts are less one (0 is one, 0xFFFF 65536).
void put_tile(u32 cell, u32 address);
// runs + 1 runs of cells + 1 consecutive tile codes, a run along a row of the
// text layer (256 bytes a cell, within the start's 16 KB window), each run
// one column back (4 bytes lower, column 63 after column 0).
void put_tile_block(u32 cell, u16 runs, u16 cells, u32 start);
// The same in a 16x16-tile map: 128 bytes a cell.
void put_tile_block_16x16(u32 cell, u16 runs, u16 cells, u32 start);
// The one cell into runs + 1 runs of cells + 1 cells 256 bytes apart, each
// run 4 bytes lower; plain address arithmetic, nothing wraps.
void fill_tile_block(u32 cell, u16 runs, u16 cells, u32 start);
void clear_tile_block(u16 runs, u16 cells, u32 start);
void clear_layer0_map16();
void clear_layer1_map16();
void clear_text_layer();
void print_message(u32 id);
// A message in the tall font: each character two cells, one line apart.
void print_message_tall(u32 id);
// A message in a font of two cells a character: code font + 2c over font + 2c + 1.
void print_message_two_cells(u32 id, u16 font);
// A character of two cells: the cell's code at the place, code + 1 one line down.
inline void put_large_character(u32 cell, u32 place) {
  charge(cost::moveq * 2 + cost::bsr);
  put_tile_block(cell, 1, 0, place);
}

// ---- Drawable records ----------------------------------------------------------

// Every drawable record (body entry, effect, pickup, player shot, bomb entry)
// holds a draw request in its words +2 to +14.
inline constexpr Field<u16> draw_attribute{2};  // SpriteEntry word 0
inline constexpr Field<u8> draw_colour{2};      // the attribute's high byte, the colour group
inline constexpr Field<u8> draw_attribute_low{3};
inline constexpr Field<u16> draw_code{4};
inline constexpr Field<u16> draw_x{6};           // 1/64 pixel
inline constexpr Field<u16> draw_y{8};
inline constexpr Field<u32> draw_position{6};    // x in the high word, y in the low word
inline constexpr Field<u16> draw_size{10};       // byte +10 width, +11 height, in 16-pixel cells
inline constexpr Field<u8> draw_width{10};
inline constexpr Field<u8> draw_height{11};
inline constexpr Field<u16> draw_offset_x{12};
inline constexpr Field<u16> draw_offset_y{14};
inline constexpr Field<u32> draw_offsets{12};    // x offset in the high word

// A picture from five consecutive words (ROM or RAM: attribute, code, size, x
// and y offsets) into the record's words +2, +4, +10, +12 and +14.
void copy_picture_words(u32 record, u32 words);

// ---- Player shots --------------------------------------------------------------

// Player 1's 33 shots, then player 2's 33. Word +0: 0 free; bit 15 in use,
// bit 13 passed over by the hit test, bit 12 hit, bits 0-2 the kind.
inline constexpr RamRecords player_shot_pool{0x10225A, 66, 32};
inline constexpr u32 shots_per_player = 33;
inline constexpr Field<u16> shot_status{0};
inline constexpr u16 shot_passed_over = 0x2000;
inline constexpr u16 shot_hit = 0x1000;
inline constexpr Field<u8> shot_hit_byte{0};  // bit 4: hit (bit 12 of the word)
// Bit 4 in flight (the launch is over), bit 5 burst started, bit 6 shown once,
// bit 7 alternate colours.
inline constexpr Field<u8> shot_state{1};
inline constexpr u8 state_flying = 0x10;
inline constexpr u8 state_burst = 0x20;
inline constexpr u8 state_shown = 0x40;
inline constexpr u8 state_alternate = 0x80;
// +16: kinds 2 and 5 after a hit; the first of the laser shots' motion words
// (+16 to +27, their heading byte +27).
inline constexpr Field<u16> shot_burst_index{16};
inline constexpr Field<u16> shot_power{24};        // the damage left; negative once spent
inline constexpr Field<u16> shot_speed_x{26};      // kinds 0-3
inline constexpr Field<u8> shot_direction{27};
inline constexpr Field<u8> shot_level{28};         // 2 x the ship's shot power
inline constexpr Field<u16> shot_level_word{28};   // kind 3 tests the whole word; kinds 3-5 the ship's power
inline constexpr Field<u8> shot_variant{29};       // 0 or 2
inline constexpr Field<u8> shot_colour{30};        // the ship's colour byte

// Each kind's frame of a used shot, given the shot and the walk counter of the
// draw task (the entries it visits after this one: 33 and above are player 1's).
template <int V>
void player_shot_kind0_update(u32 shot, u16 walk);
template <int V>
void player_shot_kind1_update(u32 shot, u16 walk);
template <int V>
void player_shot_kind2_update(u32 shot, u16 walk);
template <int V>
void player_shot_kind3_update(u32 shot, u16 walk);
template <int V>
void player_shot_kind4_update(u32 shot, u16 walk);
template <int V>
void player_shot_kind5_update(u32 shot, u16 walk);
// The carry set when x is 0x5800 or above or y lies in 0x4400-0xF7FF.
Flags is_shot_off_screen(u32 shot);

// ---- Particles -------------------------------------------------------------------

// 80 entries in the BodyEntry layout: entries 0-39 for player 1's particles and
// every spawn_particles, 40-79 for player 2's.
inline constexpr RamRecords particle_pool{0x1076B8, 80, 32};
inline constexpr u32 particles_per_half = 40;
// Bit 0 flipped by every hit shot's particle call: every second one spawns.
inline constexpr RamByte hit_particle_toggle{0x1018B6};

template <int V>
u32 random_byte_3727e();
// One particle of the kind at the source's place (+6, +8), direction (+27)
// and colour (+30), into the free entry.
template <int V>
void fill_particle(u32 entry, u32 source, u16 kind);
// count_less_one + 1 particles into the free entries of the pool's first half,
// lowest first, as many as it has.
template <int V>
void spawn_particles(u16 kind, u16 count_less_one, u32 source);
// The same on every second call, into the firing player's half by the walk counter.
template <int V>
void spawn_shot_particles(u16 kind, u16 count_less_one, u32 source, u16 walk);

// ---- Background-priority sprites ---------------------------------------------------

// A layer's 16x16-tile map cell under a point (bits 0-1 of its tile code
// cleared) and its byte offset in the map.
struct BackgroundCell {
  u32 cell;
  u32 offset;
};
template <int V>
BackgroundCell read_background_cell(u16 layer, u16 x, u16 y);
// A sprite projected onto the ground and queued, drawn or hidden by the
// stage's rule and the layer-1 cell under it.
// The test at rule_list_a queues on draw list A (for the stage-map probe it
// draws over any colour: rule_always).
inline constexpr u32 rule_list_a = 0x007836;
template <int V>
void draw_sprite_ground_priority(u16 attribute, u16 code, u16 x, u16 y, u16 size);
// The record's shadow on odd frames, in colour group 0x3F.
template <int V>
void draw_flicker_sprite(u32 record);

// ---- Ship shadows and trails --------------------------------------------------------

// A word a stage: non-zero hides the shadows over tile 0, and has ground overlays
// drawn only where the stage map passes the stage's rule (stage_map_tested).
inline constexpr u32 stage_hides_shadows = 0x007846;
// Each ship's last 19 places and pictures, entry 0 the newest.
inline constexpr RamArray<u32, 19> p1_trail_positions{0x101916};  // x high word, y low word
inline constexpr RamArray<u32, 19> p2_trail_positions{0x101962};
inline constexpr RamArray<u16, 19> p1_trail_codes{0x1019AE};
inline constexpr RamArray<u16, 19> p2_trail_codes{0x1019D4};

template <int V>
void draw_player_shadows();
template <int V>
void draw_ship_shadow(u32 ship);
template <int V>
void draw_laser_shadows(u32 laser);
// Bit 2 (vertical flip) set when the byte is 32 or less, cleared otherwise.
u16 flip_bit_from_byte(u8 byte, u16 attribute);
// Moves and draws the trail of the ship of the task slot (byte +7: 0 player 1).
void draw_ship_trail(u32 slot, u32 ship);

// ---- Pickup pool ---------------------------------------------------------------------

// Word +0: bit 15 in use; bit 12 / bit 11 taken by player 1 / player 2; bits
// 0-2 the kind; bit 3 / bit 4 the first run of a point pickup / a bee is done;
// bit 5 handed to draw_item.
inline constexpr RamRecords pickup_pool{0x107378, 26, 32};
inline constexpr Field<u16> pickup_status{0};
inline constexpr u16 pickup_handed_on = 0x0020;
inline constexpr Field<u16> pickup_worth{16};  // a bee's worth factor once taken
inline constexpr RamWord p1_bees{0x10379A};
inline constexpr RamWord p1_bee_value{0x10379C};  // the worth factor of the next bee
inline constexpr RamWord p2_bees{0x10379E};
inline constexpr RamWord p2_bee_value{0x1037A0};
inline constexpr RamWord p1_pickup_count{0x1037A2};
inline constexpr RamWord p2_pickup_count{0x1037A4};

template <int V>
void run_pickup_pool();
template <int V>
void run_bee_pickup(u32 pickup);
template <int V>
void run_point_pickup(u32 pickup);

// ---- Effect pool ------------------------------------------------------------------------

// 40 entries: word +0 0 free, else 0x8000 | kind (0-10); long +16 the source,
// long +20 the offset from it (x in the high word).
inline constexpr RamRecords effect_pool{0x106914, 40, 32};
inline constexpr RamWord effect_stagger{0x10127C};  // entries filled, modulo 4

template <int V>
void fill_effect_entry(u32 source, u32 offset, u32 entry, u16 kind);
template <int V>
void run_effect_pool();
template <int V>
void effect_kind0(u32 entry);
template <int V>
void effect_kind1(u32 entry);
template <int V>
void effect_kind2(u32 entry);
template <int V>
void effect_kind3(u32 entry);
template <int V>
void effect_kind4(u32 entry);
template <int V>
void effect_kind5(u32 entry);  // kinds 5 and 10
template <int V>
void effect_kind6(u32 entry);
template <int V>
void effect_kind7(u32 entry);
template <int V>
void effect_kind8(u32 entry);
template <int V>
void effect_kind9(u32 entry);

// ---- Target markers ---------------------------------------------------------------------

// Three groups of three parts (entries 0-2, 3-5, 6-8) and a tenth entry of no group.
inline constexpr RamRecords target_marker_pool{0x1083D8, 10, 32};

template <int V>
void run_target_markers();  // run_pair_queue_pieces
template <int V>
void target_marker_step(u32 part);  // update_pair_piece

// ---- Bomb sprites -------------------------------------------------------------------------

// Byte offset of the flash's frame in its ship type's frame table
// (laser_bomb_draw_step); with the growth of the reach (laser_bomb_draw_offset)
// 0 at a laser bomb's start.
inline constexpr RamWord bomb_flash_step{0x1018B2};
inline constexpr RamWord laser_bomb_draw_offset{0x101902};

template <int V>
void draw_bomb_sprites();
void write_word_full(u32 address, u16 word);

// ---- Play-object clearing ----------------------------------------------------------

// The play RAM that clear_play_objects clears: the object pools and play words.
inline constexpr RamArea play_object_ram{player_shot_pool.address, 0x1088F0 - player_shot_pool.address};
// Ends the play tasks (1 and 2-59, or 1 and 4-60 while the stage clear runs),
// clears play_object_ram and then stage_clear_active.
void clear_play_objects();

// ---- Palette fade starts ---------------------------------------------------------

// A fade to black over a range table (four {groups, offset} longs); replaces a
// running fade.
void start_palette_fade_out(u32 range_table);
// The same over the whole-screen range table.
template <int V>
void start_palette_fade_1c_fixed();
// A fade to white over a range table; replaces a running fade.
void start_palette_fade_1c(u32 range_table);
// A fade in from black of a colour table, only when no fade runs.
void start_palette_fade_in(u32 colour_table);

// ---- Drawing tasks ----------------------------------------------------------------

// 0 as the draw task starts, 1 once the items task is about to run its items:
// list B's walk is over then, so ground sprites and items are emitted at once
// (draw_direct_flag, draw_lists_closed).
inline constexpr RamWord draw_lists_done{0x1018B0};

template <int V>
void draw_task(u32 slot);

// ---- Stage clear ---------------------------------------------------------------

// Task 59: the clear caption, the result screen with the stage bonus, the
// cash-in and the bombs given back, then the next stage or the loop's end.
template <int V>
void stage_clear_task(u32 slot);
// A BCD long of up to 8 digits in the tall font: the units at the place, each
// higher digit one row lower; leading zeros blank.
template <int V>
void print_bcd_tall(u32 place, u32 bcd);
// The 68000's shifts and rotates by kind: 0 ASL, 1 ASR, 2 LSL, 3 LSR, 4 ROL,
// 5 ROR, 6 ROXL, 7 ROXR (any other kind LSR), on an operand of 8, 16 or 32
// bits already cut to its width. The carry is the last bit out (for ROXL and
// ROXR also the new X); the overflow is set only by ASL when the top bit changed.
struct ShiftResult {
  u32 value;
  Flags flags;
};
ShiftResult shift_rotate_with_flags(u16 kind, u32 operand, u16 count, bool x, u16 width);
u32 shift_rotate(u16 kind, u32 operand, u16 count, bool x, u16 width);

// ---- Credit display ----------------------------------------------------------------

// The caption and the count at the lower place (the attract screens) or at the
// raised place (the demonstration and the waiting sides); the count is then
// redrawn every frame while credits_shown is set.
void show_credits_left();
void show_credits_right();
// The count, and the price while a start costs two credits.
void draw_credits_p1();
void draw_credits_p2();

// ---- Score task, scores and extends -------------------------------------------------

inline constexpr RamLong top_score{0x101782};  // BCD, never below a score added since the reset
// The score at which the player's next extra ship comes (p1_extend_score);
// 0x0000FFFF: no further one.
inline constexpr RamLong p1_next_extend{0x101A1A};
inline constexpr RamLong p2_next_extend{0x101A1E};
// Byte offset (0, 4, 8, 12) of the player's entry in the extend increment table.
inline constexpr RamWord p1_extend_index{0x101A22};
inline constexpr RamWord p2_extend_index{0x101A24};
// 1 while the best score of the players in the game has reached top_score.
inline constexpr RamWord top_score_held{0x1088A4};
inline constexpr u32 no_further_extend = 0x0000FFFF;

// ScoreDigit: 8 bytes a displayed digit, 8 a score, entry 0 the most
// significant. The three lists lie back to back: player 1, top score, player 2.
inline constexpr RamRecords score_digit_lists{0x101786, 24, 8};
inline constexpr u32 p1_score_digits = score_digit_lists.at(0);
inline constexpr u32 top_score_digits = score_digit_lists.at(8);
inline constexpr u32 p2_score_digits = score_digit_lists.at(16);
inline constexpr Field<u16> digit_attribute{0};  // 0x1330 shown, 0 blank
inline constexpr Field<u16> digit_code{2};       // 0x31C0 + digit, 0 blank
inline constexpr Field<u32> digit_picture{0};    // attribute and code: 0 for a blank digit
inline constexpr Field<u16> digit_x{4};          // whole pixels
inline constexpr Field<u16> digit_y{6};

// The BCD amounts an extend index adds to the threshold (bit 31: the entry
// repeats; 0x0000FFFF: no further extend), and the ranking's default names.
inline constexpr u32 extend_increment_table = 0x006CA2;
inline constexpr u32 ranking_default_names = 0x006CE6;

template <int V>
void score_task(u32 slot);
// Moves the point counter into the score that ends at score_end, with the
// extend of the player's ship-lost bit (5 player 1, 6 player 2); gives the
// counter's address + 4.
template <int V>
u32 add_score_with_extend(u32 score_end, u32 counter, u32 threshold, u32 lives, u32 index, u16 bit);
void advance_extend_threshold(u32 threshold, u32 index);
// The attribute and code words of the list's 8 entries from a BCD score.
void build_score_digits(u32 list, u32 score);
u32 build_p1_score_digits();  // gives p1_score
u32 build_p2_score_digits();  // gives p2_score
u32 show_top_score();         // gives top_score
void update_top_score(u32 score);

// ---- Lives and bomb stock display ------------------------------------------------------

// Both players' life icons from the lives words, player 1 first.
void draw_lives();
// The seven bomb slots and the label of the player of the ship task slot.
void draw_bomb_stock(u32 slot, u32 ship);

// ---- Fixed-place sprites --------------------------------------------------------------

// The score row's animation: the pattern codes of the player places and of the
// middle place, the byte index into the animation tables and the frames left
// of its entry.
inline constexpr RamWord p1_hud_code{0x101266};
inline constexpr RamWord p2_hud_code{0x101268};
inline constexpr RamWord hud_anim_index{0x10126A};
inline constexpr RamWord hud_anim_countdown{0x10126C};
inline constexpr RamWord hud_word_10126e{0x10126E};  // 0x0D02 from the score task's first run
inline constexpr RamWord top_hud_code{0x101270};
// A banner record: its word +14 is the offset of the letter group, +16 the
// frames left of it.
inline constexpr Field<u16> banner_offset{14};
inline constexpr Field<u16> banner_countdown{16};

// Steps the score row's animation and draws its three sprites, unless held.
void animate_hud_sprites();
// The score row's middle sprite.
void draw_hud_sprite(u16 code);
void draw_banner_letters(u32 record);
// Pattern 0x33A1 - n of the large count font: n = 6 x (9 - d) shows digit d.
void draw_countdown_digit(u16 n);
void draw_title_logo();

// ---- Chain display -------------------------------------------------------------------

// The frame end's last sprites: both chain displays, then the 24 score digits.
void draw_chain_and_scores();
void draw_chain_display();
// Bit 31 of the position picks the chain-bonus form; its low word is the first digit's y.
void draw_chain_points(u32 value, u32 position);
void draw_chain_count_small(u16 y, u16 count, u16 highlight);
void draw_chain_count_large(u16 y, u16 count, u16 highlight);
void draw_chain_label(u16 x, u16 y, u16 count, u16 highlight);
void draw_p1_chain_label_small(u16 count);
void draw_p2_chain_label_small(u16 count);
void draw_p1_chain_label_large(u16 count);
void draw_p2_chain_label_large(u16 count);
void draw_best_chain(u16 y, u16 best);

// ---- Ranking name entry -------------------------------------------------------------

// 1 once the name entry screen has been drawn (name_entry_flag).
inline constexpr RamWord name_entry_screen_drawn{0x1088C2};

// NameEntryRecord: a player's ShipRecord, reused once the player's play has
// ended. Its ranking columns (+0x34 to +0x3A) are filled before the entry.
inline constexpr Field<u16> entry_frames{0x02};  // 0: not begun
inline constexpr Field<u16> cursor_x{0x06};      // 0x1200-0x2A00, 1/64 pixel
inline constexpr Field<u16> cursor_y{0x08};      // 0x0600-0x3600
inline constexpr Field<u16> entry_player_bit{0x10};  // the number of the player's bit in player_flags
inline constexpr Field<u16> letters_entered{0x14};
inline constexpr Field<u16> grid_index{0x16};        // 0-27; 27 the end mark
inline constexpr Field<u16> ranking_place_x4{0x18};
inline constexpr Field<u16> end_countdown{0x1C};     // 0xC0 down once the last player is done
inline constexpr Field<u16> entry_word_1e{0x1E};
inline constexpr Field<u32> name_address{0x20};      // the name's three words in ranking_table
inline constexpr Field<u16> cursor_attribute{0x24};
inline constexpr Field<u16> entry_side{0x26};        // 0 player 1, 1 player 2
inline constexpr Field<u16> result_loop_mark{0x34};  // loop + 1; 0xFE completed
inline constexpr Field<u16> result_stage{0x36};      // stage + 1
inline constexpr Field<u16> result_ship_type{0x38};
inline constexpr Field<u16> result_best_chain{0x3A};

struct RankingPlace {
  u16 place;      // 0-4, 5: not placed
  u32 place_x8;
  u16 moves;      // entries to move down, 4 - place
  bool not_placed;
};
// Where the score would enter the ranking; stores place x 4 in the record's +0x18.
RankingPlace find_ranking_place(u32 score, u32 record);
struct RankingInsert {
  bool not_placed;
  u32 place_x8;
};
// Enters the score with the record's ranking columns, the lower entries moved
// down; the name is left to the caller through the record's +0x20.
RankingInsert insert_ranking_entry(u32 score, u32 record);
// One frame of the player's name entry (the score task's).
template <int V>
void p1_name_entry();
template <int V>
void p2_name_entry();
template <int V>
void begin_name_entry_screen(u32 record, RamWord controls);
template <int V>
void run_name_entry(u32 record, RamWord controls);
template <int V>
void end_name_entry(u32 record);
// The record's cursor to the nearest grid point (half way: the larger value).
void snap_to_grid_32(u32 record);
