// Game program (US): laser and bomb.
#pragma once
#include "board/m68k_prelude.h"
#include "game/startup/startup.h"

// ---- Laser records --------------------------------------------------------------

// LaserRecord: 64 bytes a player, right after the ship records. Two 32-byte
// laser units, unit 1 at +0 and unit 2 at +32, each with a sprite entry's
// words +2 to +14 (attribute, code, x, y, size, offsets) and its own distance,
// direction and angle bytes; the rest of the record holds the laser's state.
// Other names: the first half, the second half and the head.
inline constexpr u32 p1_laser = 0x1021D8;
inline constexpr u32 p2_laser = 0x102218;
inline constexpr u32 laser_unit2 = 32;  // unit 2's offset in the record
// The record's word +0 as one word: 0x8000 after a ship's set-up (in use, not
// set up); bit 13 the beam is on, bit 2 the beam fires.
inline constexpr Field<u16> laser_word{0};
// Bit 7 in use; 6 charged; 5 the beam is on; 4 the units have joined; 3 the
// kind-0 alignment runs; 2 the kind-0 units are aligned (their orbit stopped);
// 1 suspended (the record is left alone).
inline constexpr Field<u8> laser_flags{0};
inline constexpr u8 laser_in_use = 0x80;
inline constexpr u8 laser_charged = 0x40;
inline constexpr u8 laser_beam_on = 0x20;
inline constexpr u8 laser_joined = 0x10;
inline constexpr u8 laser_aligning = 0x08;
inline constexpr u8 laser_aligned = 0x04;
inline constexpr u8 laser_suspended = 0x02;
// Bit 0 set up; 1 deployed; 2 the beam fires; 3 deploying; 4-6 cleared at the
// charge; 7 the beam's head part is out.
inline constexpr Field<u8> laser_state{1};
inline constexpr u8 laser_set_up = 0x01;
inline constexpr u8 laser_deployed = 0x02;
inline constexpr u8 laser_fires = 0x04;
inline constexpr u8 laser_deploying = 0x08;
inline constexpr u8 laser_head_out = 0x80;
// laser_word's bits of the beam: on (laser_flags bit 5) and firing (laser_state bit 2).
inline constexpr u16 laser_word_beam_bits = 0x2004;
inline constexpr Field<u16> laser_kind{16};  // the ship type 0-2 at set-up
inline constexpr Field<u16> join_step{18};   // word 0 of the join step taken last
// Byte +20 and slow_timer as one word; slow_timer counts the frames to the
// ship's next speed step down.
inline constexpr Field<u16> laser_slow_word{20};
inline constexpr Field<u8> laser_slow_byte{20};
inline constexpr Field<u8> slow_timer{21};
inline constexpr Field<u32> join_list{22};  // the next step of the kind's join list, 6 bytes a step
inline constexpr Field<u8> laser_charge_byte{28};  // cleared at the charge
inline constexpr Field<u8> laser_released{52};     // 1 after a release
inline constexpr Field<u8> charge_timer{53};       // frames of held shot left before the charge
inline constexpr Field<u16> rest_directions{54};   // unit 1's in the high byte, unit 2's in the low
inline constexpr Field<u8> unit1_rest_direction{54};
inline constexpr Field<u8> unit2_rest_direction{55};
inline constexpr Field<u16> laser_charge_word{56};  // 0x302 once charged
inline constexpr Field<u8> second_sprite_timer{60};  // kind 2: frames to the next code step
// Fields of a laser unit, from the unit's own address (unit 2's word +0 is its
// flags, 0x8000 at set-up).
inline constexpr Field<u16> unit_flags{0};
inline constexpr Field<u8> unit_distance{26};   // the speed byte that move_by_heading takes
inline constexpr Field<u8> unit_direction{27};  // 0-63 from the ship; both 0: the units have joined
inline constexpr Field<u8> unit_angle{29};      // kind 0: orbit angle; kind 1: steering angle

// Each player's laser work area in task 56's slot: player 1's at the slot,
// player 2's 12 bytes on (the laser block).
inline constexpr u32 laser_and_bomb_slot = task_slots.at(56);
inline constexpr u32 p1_laser_work = laser_and_bomb_slot;
inline constexpr u32 p2_laser_work = laser_and_bomb_slot + 12;
inline constexpr Field<u16> kind0_rotation_on{4};  // non-zero: the kind-0 orbit turns
// The kind-1 steering repeat timers, right (+6) and left (+7), reloaded with 25.
inline constexpr Field<u16> steer_timers{6};
inline constexpr Field<u8> steer_timer_right{6};
inline constexpr Field<u8> steer_timer_left{7};
inline constexpr Field<u16> cycle_counter{8};  // laser_cycle_sprite's frame counter
inline constexpr Field<u16> cycle_code{10};    // the code it cycles, 0x2C5C-0x2C68
inline constexpr Field<u16> join_offset_x{12};  // signed x offset of the joined unit
inline constexpr Field<u16> flash_step{14};     // the unit shots' flash animation step
// 12 x shot power + 4 x kind, rewritten every deployed frame.
inline constexpr Field<u16> laser_rom_index{28};
inline constexpr Field<u16> beam_part_step{30};  // steps the new beam parts' code
// Words of the task's slot: the after-bomb countdown and the two waiting-screen
// animations (step index and frames left of each; word forms for their set-up).
inline constexpr Field<u16> bomb_countdown{44};
// The laser bomb's piece step, 8, 4, 0 and round again: the byte offset of
// the piece's move in its ROM table (bomb_piece_steps).
inline constexpr Field<u16> bomb_piece_step{52};
inline constexpr Field<u16> waiting_anim_a{46};
inline constexpr Field<u8> waiting_step_a{46};
inline constexpr Field<u8> waiting_timer_a{47};
inline constexpr Field<u16> waiting_anim_b{48};
inline constexpr Field<u8> waiting_step_b{48};
inline constexpr Field<u8> waiting_timer_b{49};

// The laser impact record's animation offset, 48 down to 0 in steps of 8.
inline constexpr Field<u16> impact_animation{30};

// Each player's words of task 57's slot that the head parts are handed
// (2 bytes a part; player 2's start 4 bytes after player 1's): from the
// part-step words on.
inline constexpr u32 p1_head_part_words = p1_part_step.of(task_slots.at(57)).address;
inline constexpr u32 p2_head_part_words = p2_part_step.of(task_slots.at(57)).address;

// The laser's ROM tables.
inline constexpr u32 laser_unit_templates = 0x02FF96;  // 2 x 28 bytes: unit 1's +2..+29, unit 2's +34..+61
inline constexpr u32 laser_unit1_angles = 0x0300DE;    // a byte a kind
inline constexpr u32 laser_unit2_angles = 0x0300E2;
inline constexpr u32 laser_unit_codes = 0x0300E6;      // a word a kind
inline constexpr u32 laser_rest_directions = 0x0300EC;  // a word a kind
inline constexpr u32 laser_join_lists = 0x0310BA;       // a long a kind
inline constexpr u32 laser_down_template = 0x030666;   // a unit's words +0..+4 and +10..+28
inline constexpr u32 laser_released_sizes = 0x030B06;  // a word a kind
inline constexpr u32 laser_released_offsets = 0x030B0C;  // x and y words a kind
inline constexpr u32 laser_head_part_counts = 0x030B1A;  // a word a kind: parts less one
inline constexpr u32 laser_head_part_lists = 0x030E28;   // a long by the laser ROM index
inline constexpr u32 kind1_first_head_part = 0x030F7C;
inline constexpr u32 kind0_unit_codes = 0x0307E2;    // a word an angle 0-32
inline constexpr u32 kind0_unit_wide = 0x030824;     // a byte an angle: the wide sprite
inline constexpr u32 kind0_unit_offsets = 0x030850;  // x and y words an angle
inline constexpr u32 kind0_shot_templates = 0x03149E;  // a long by power
inline constexpr u32 kind0_flash_records = 0x02FD52;   // a long by power
// The beam's tables, a long a kind, each pointing to five entries by power:
// the head part template (24 bytes), the beam part template (26 bytes), and
// the step limit and increment of beam_part_step.
inline constexpr u32 beam_head_templates = 0x030D50;
inline constexpr u32 beam_part_templates = 0x030D98;
inline constexpr u32 beam_part_steps = 0x030DE0;

// ---- Bomb ---------------------------------------------------------------------

// The bomb and its pieces (bomb_block, bomb_entries): record 0 is the bomb
// itself, every record holds a draw request in words +2 to +14.
inline constexpr RamRecords bomb_pool{0x106E14, 40, 32};
// Record 0's word +0. Bit 15: a bomb goes off. Bit 8: a plain bomb's set-up is
// done; in a laser bomb it marks player 2. Bit 7: a plain bomb is player 2's.
// Bit 0: the laser bomb. The low byte is non-zero in the bomb's later states.
// The bomb flash reads bit 8 as player 2 only while a blocker is recorded,
// which only a laser bomb does, so there it is player 2.
inline constexpr RamWord bomb_flags{bomb_pool.address};
inline constexpr RamWord bomb_y{bomb_pool.address + 8};            // record 0's y
inline constexpr RamWord bomb_ship_type{bomb_pool.address + 16};  // the bomber's ship type x 4
// Record 0's word +30: non-zero once a plain bomb does its full damage. Its
// high byte is also the colour that ship type 0's particles take.
inline constexpr RamWord bomb_damage_switch{bomb_pool.address + 30};
// Bits of bomb_flags: a bomb going off, the laser bomb, and the bomber
// player 2 of a plain and of a laser bomb.
inline constexpr u16 bomb_flag_going_off = 0x8000;
inline constexpr u16 bomb_flag_laser = 0x0001;
inline constexpr u16 bomb_flag_plain_p2 = 0x0080;
inline constexpr u16 bomb_flag_laser_p2 = 0x0100;
// The countdown that follows every bomb, in task 56's slot word +44.
inline constexpr u16 after_bomb_frames = 40;
// The sound of a bomb's end by its ship type, player 2's a word on; requested
// only while the bomber's laser is on.
inline constexpr u32 bomb_end_laser_sounds = 0x02F346;
// The laser bomb piece's three moves: a signed speed word and a signed
// direction word each, by the piece step.
inline constexpr u32 bomb_piece_steps = 0x009B82;

// Sprite codes the laser and bomb task keeps for the waiting sides: the
// no-credit sign (no_credit_sprite_code, waiting_sprite_code_a), stepped by 4
// from 0x31F4, and the hold mark (hold_sprite_code, wait_icon_code,
// waiting_sprite_code_b), stepped from 0x38A5 by 5 up to 0x38DC and back.
inline constexpr RamWord waiting_sprite_a{0x1018AA};
inline constexpr RamWord waiting_sprite_b{0x101272};
// Each player's LaserState, the beam's record (the beam state entry): word +0
// its flags (bit 15 the beam is on).
inline constexpr u32 p1_laser_state = 0x10371A;
inline constexpr u32 p2_laser_state = 0x10373A;
// Bit 12: the beam hits a target (the hit test clears it and sets it again
// with beam_hit_x); bit 13: the beam destroyed its target.
inline constexpr Field<u16> beam_flags{0};
// Bit 0: a beam part has ended or the beam has hit a target.
inline constexpr Field<u8> beam_flags_low{1};
inline constexpr Field<u16> beam_origin_x{2};  // the ship's x + 0x800
inline constexpr Field<u16> beam_origin_y{4};  // the ship's y
// Grows 0x400 a frame while the beam runs free, else end less origin, at least 1.
inline constexpr Field<u16> beam_length{6};
// Non-zero once a part has ended at the beam's end: the beam stops growing.
inline constexpr Field<u16> beam_ended{12};
// Where the beam ends: 0x5400 (the far edge) or the near edge of its target.
inline constexpr Field<u16> beam_hit_x{16};
inline constexpr Field<u16> beam_end_x{18};  // beam_hit_x as taken while the beam stands
// The beam's end x while it does not grow, for the beam parts (p1_laser_reach,
// p2_laser_reach).
inline constexpr RamWord p1_beam_end_x{0x1088A0};
inline constexpr RamWord p2_beam_end_x{0x1088A2};

// ---- Laser and bomb task --------------------------------------------------------

template <int V>
void laser_and_bomb_task(u32 slot);
// Both players' lasers, player 1 first (the laser routine).
template <int V>
void run_player_lasers(u32 slot);
// The charge, join, beam and release step of a deployed frame, with the
// player value (1 player 1, 0 player 2) and the controls word's address.
template <int V>
void laser_charge_step(u16 player, u32 controls, u32 ship, u32 work, u32 laser);
// Keeps the joined units' beam and feeds it its parts.
template <int V>
void update_laser_beam(u16 player, u32 ship, u32 work, u32 laser);
// Runs the bomb going off, by its stage and the bomber's ship type (given
// task 56's slot); on the frame after its end it clears bomb_flags instead.
template <int V>
void bomb_dispatch(u32 slot);
// The end of a plain bomb (end_stage1_bomb), given task 56's slot and the bomb
// pool: a last sound while the bomber's laser is on, then fill_bomb_block.
template <int V>
void end_bomb(u32 slot, u32 pool);
// The laser bomb's piece, the bomber's first laser unit (given its x word's
// address and the task's slot): moved one step and drawn. Gives the piece's
// own address, as the pointer register holds it afterwards.
template <int V>
u32 bomb_piece_update(u32 piece_x, u32 slot);
// The laser bomb's end (given the slot and the bomb record): the bomber's
// laser stopped with the player's sound, the push back and the stopping body
// cleared, then fill_bomb_block.
template <int V>
void stop_bomber_laser(u32 slot, u32 block);
// Every bomb's ending, given the slot and the bomb pool: record 0's word +4
// and word +0 of the pieces (records 1-39) cleared, and the after-bomb
// countdown at 40.
void fill_bomb_block(u32 slot, u32 pool);

// ---- Laser helpers --------------------------------------------------------------

// A laser unit moved from where it stands by its distance and direction.
void move_laser_unit(u32 unit);

// One step of slowing the ship while the joined laser runs, and one of
// restoring its speed, bounded by its slow and normal speeds.
void laser_level_down(u32 ship, u32 laser);
void laser_level_up(u32 ship);
void laser_cycle_sprite(u32 work);
// A 32 x 32 sprite of the work area's cycled code on the unit's whole pixel.
void draw_laser_point_sprite(u16 player, u32 work, u32 unit);
// Kind 2: both units' code, two frames a step.
void laser_cycle_second_sprite(u32 laser);
// Takes the next step of the join list; the carry reports its last step, on
// which the list stays.
Flags laser_animation_step(u32 work, u32 laser);
template <int V>
void restore_laser_unit_sprites(u32 laser);
template <int V>
void spawn_laser_head_parts(u16 player, u32 ship, u32 work, u32 laser);
template <int V>
void kind0_units_step(u32 ship, u32 work, u32 laser);
template <int V>
void kind2_units_step(u16 player, u32 controls, u32 ship, u32 work, u32 laser);
template <int V>
void place_second_kind0_unit(u32 ship, u32 unit2);

// ---- Laser units by kind ----------------------------------------------------------

// Kind 0 (rotate_kind0_units): turns unit 1's orbit angle, unit 2's kept
// opposite, and places unit 1 (given the ship, the work area and the record).
template <int V>
void laser_type0_sweep(u32 ship, u32 work, u32 laser);
// Kinds 1 and 2 (kind1_unit_shots, kind2_unit_shots): the units' shots and
// unit 2's move by its distance and direction.
template <int V>
void laser_type1_side_shots(u16 player, u32 controls, u32 ship, u32 work, u32 laser);
template <int V>
void laser_type2_side_shots(u16 player, u32 controls, u32 ship, u32 work, u32 laser);
// Puts a kind-0 unit on its orbit around the ship by its angle (place_laser_head).
template <int V>
void place_kind0_unit(u32 ship, u32 unit);

// A free entry (word +0 bit 15 clear) among count + 1 entries of a player's
// 33-entry shot block, from entry `first` on, `step` entries apart; entry 0
// for none, with `left` the count register as the search leaves it (0xFFFF
// for none). The search ends at the block's first or last entry, so that an
// oversized count from the ROM never reaches past the player's block.
struct FreeShot {
  u32 entry;
  u16 left;
};
FreeShot find_free_block_shot(u32 block, u32 first, i32 step, u16 count);

// One free entry in each of the two groups of a player's shot block (from
// entry 0 and from entry 22), each search over the count word's value + 1
// entries (at most 6 while both players are in the game). The carry reports
// failure (then the count is 0xFFFF).
struct ShotPair {
  u32 first;   // the first group's entry
  u32 second;  // the second group's entry
  u16 count;
  Flags flags;
};
ShotPair find_free_shot_entries(u16 player, u32 count_word, u32 pool);
// A press starts a volley of shot pairs from the two kind-0 units (given the
// player value, the controls word's address, the ship, the work area and unit 2).
template <int V>
void kind0_unit_shots(u16 player, u32 controls, u32 ship, u32 work, u32 unit2);
// The muzzle flashes at both units into the claimed entries; gives the
// entries as unit 1's and unit 2's.
struct UnitEntries {
  u32 unit1;
  u32 unit2;
};
template <int V>
UnitEntries kind0_unit_flashes(u32 ship, u32 work, u32 second, u32 first, u32 laser);

// ---- Bombs --------------------------------------------------------------------

// The plain bombs of the three ship types, given task 56's slot; each keeps its
// state in record 0's words +16 to +31 and its pieces.
template <int V>
void bomb_type0_update(u32 slot);
template <int V>
void bomb_type1_update(u32 slot);
template <int V>
void bomb_type2_update(u32 slot);
// The laser bombs, given task 56's slot, the address of the bomber's laser
// position (its laser record's word +6), of the bomber's ship step word and of
// bomb_flags.
template <int V>
void laser_bomb_type0_update(u32 slot, u32 laser_position, u32 ship_step, u32 flags);
template <int V>
void laser_bomb_type1_update(u32 slot, u32 laser_position, u32 ship_step, u32 flags);
template <int V>
void laser_bomb_type2_update(u32 slot, u32 laser_position, u32 ship_step, u32 flags);

// Steps the plain bombs share. The set-up mark: true on the bomb's first frame.
bool plain_bomb_first_frame();
// Types 0 and 2: a damage delay that runs out turns the full damage on.
void run_bomb_damage_delay();
// Types 0 and 2: the frames left counted down; true when the frame's own work
// runs (on the last two frames the end sound comes, then end_bomb).
template <int V>
bool run_bomb_frame_countdown(u32 slot);
// The plain bomb's end sound of its player.
template <int V>
void request_bomb_end_sound();
// The parameter block of types 1 and 2 (its fields' tables), copied into
// record 0 on the first frame: attribute and code, x and y, size, offsets,
// the longs at +18, +22 and +26, and the damage switch.
inline constexpr Field<u32> bomb_block_long_18{18};  // each type names the three its own way
inline constexpr Field<u32> bomb_block_long_22{22};
inline constexpr Field<u32> bomb_block_long_26{26};
struct BombBlockTables {
  RomTable ProgramTables::*picture;
  RomTable ProgramTables::*position;
  RomTable ProgramTables::*size;
  RomTable ProgramTables::*offsets;
  RomTable ProgramTables::*words18;
  RomTable ProgramTables::*words22;
  RomTable ProgramTables::*words26;
  RomTable ProgramTables::*switch30;
};
template <int V>
void copy_bomb_block(const BombBlockTables& b);

// ---- Kind-1 and kind-2 unit flashes and shots -------------------------------------

// The flash records of kinds 1 and 2 (a long by power: three records of 12
// bytes, one a flash step) and kind 2's shot templates (a long by power).
inline constexpr u32 kind1_flash_records = 0x02FE34;
inline constexpr u32 kind2_flash_records = 0x02FECC;
inline constexpr u32 kind2_shot_templates = 0x0314C6;

// What kind1_unit_flash leaves in two registers: the angle's byte offset in
// the flash table (the folded angle made even) and the y offset it used.
struct Kind1Flash {
  u16 angle_offset;
  u16 dy;
};
// A kind-1 unit's muzzle flash from the free shot entry (laser_muzzle_flash);
// `first` is non-zero for the first of a volley step's two calls, which steps
// the flash and takes the y offset negated.
template <int V>
Kind1Flash kind1_unit_flash(u16 first, u32 entry, u32 ship, u32 work, u32 unit);
// Kind 2's unit-1 shot of a volley step (fire_laser_side_shot_a): searched
// from entry 31 down, 3 entries apart; no room ends unit 1's volley.
// flash_flag, the unit-1 flash flag's register, becomes 1 once the flash is drawn.
template <int V>
void kind2_unit1_shot(u16 player, u32 ship, u32 work, u32 laser, u16& flash_flag);
// One kind-2 shot from the start entry down, 3 entries apart, over count + 1
// entries, with its unit's flash first; the carry reports no room.
template <int V>
Flags spawn_kind2_unit1_shot(u32 start, u32 ship, u32 work, u32 laser, u16 count, u32 shot_template,
                             u16& flash_flag);
template <int V>
void kind2_unit1_flash(u32 entry, u32 ship, u32 work, u32 laser, u16& flash_flag);
// Unit 2's (fire_laser_side_shot_b), handed the unit-1 flash flag: when unit
// 1 flashed in the same frame the flash step is not stepped again.
template <int V>
Flags spawn_kind2_unit2_shot(u16 flash_flag, u32 start, u32 ship, u32 work, u32 laser, u16 count,
                             u32 shot_template);
// Moves unit 2 (its move of a frame it fires) and draws its flash.
template <int V>
void kind2_unit2_flash(u16 flash_flag, u32 entry, u32 ship, u32 work, u32 laser);


// ---- Laser side shots and laser bombs ---------------------------------------------

// Kind 1's side shot descriptions, a long by power: the address of a table of
// 12-byte pictures by folded angle (code, offset long, size, sprite offsets),
// then 12 bytes of shot motion.
inline constexpr u32 kind1_shot_descriptions = 0x0314B2;
// Kind 2's two bursts in the ship record: unit 1's timer (its count is
// ship_unit1_volley), unit 2's timer and count.
inline constexpr Field<u8> ship_unit1_timer{0x34};
inline constexpr Field<u8> ship_unit2_timer{0x35};
inline constexpr Field<u8> ship_unit2_volley{0x37};
// The laser bombs' ROM data. Type 0: the opening pictures, the growing
// column's picture and piece list, the stream's flare looks and piece look
// rows, the full column's flare looks and column rows.
inline constexpr u32 laser_bomb0_pictures = 0x009BDE;
inline constexpr u32 laser_bomb0_column_picture = 0x009C6C;
inline constexpr u32 laser_bomb0_piece_list = 0x009C80;
inline constexpr u32 laser_bomb0_stream_flares = 0x009CAC;
inline constexpr u32 laser_bomb0_stream_rows = 0x009CC4;
inline constexpr u32 laser_bomb0_column_flares = 0x009CF4;
inline constexpr u32 laser_bomb0_column_rows = 0x009D64;
// Type 1: the opening pictures, the column stage's pictures A and B, the
// muzzle's look, the column piece's look, the head, the stream's code rows,
// the full column's looks of record 0 and the muzzle, and its column rows.
inline constexpr u32 laser_bomb1_pictures = 0x00A2DC;
inline constexpr u32 laser_bomb1_picture_a = 0x00A32E;
inline constexpr u32 laser_bomb1_picture_b = 0x00A342;
inline constexpr u32 laser_bomb1_muzzle = 0x00A354;
inline constexpr u32 laser_bomb1_piece = 0x00A368;
inline constexpr u32 laser_bomb1_head = 0x00A378;
inline constexpr u32 laser_bomb1_stream_codes = 0x00A392;
inline constexpr u32 laser_bomb1_column_flares = 0x00A39E;
inline constexpr u32 laser_bomb1_column_rows = 0x00A59E;
// Type 2: the opening pictures, the column stage's descriptions, the
// stream's flare looks and spawn looks, the full column's flare looks (the
// last group of two from 0xB0BA) and rows, and where the row pairs slow down.
inline constexpr u32 laser_bomb2_pictures = 0x00AD16;
inline constexpr u32 laser_bomb2_descriptions = 0x00AD60;
inline constexpr u32 laser_bomb2_stream_flares = 0x00AEBE;
inline constexpr u32 laser_bomb2_spawn_looks = 0x00AF20;
inline constexpr u32 laser_bomb2_column_flares = 0x00AF9A;
inline constexpr u32 laser_bomb2_last_flares = 0x00B0BA;
inline constexpr u32 laser_bomb2_column_rows = 0x00B0FC;
inline constexpr u32 laser_bomb2_late_rows = 0x00B57C;

// ---- Beam state: what the collision pass and the laser parts use -----------------

// Bits of beam_flags: the beam is on, armed (tested from the player's next
// test on), blocked by a body at beam_hit_x, and a body destroyed by it.
inline constexpr u16 beam_on_flag = 0x8000;
inline constexpr u16 beam_armed_flag = 0x0200;
inline constexpr u16 beam_blocked_flag = 0x1000;
inline constexpr u16 beam_destroyed_flag = 0x2000;
inline constexpr u16 beam_no_stop_x = 0x5400;  // beam_hit_x when nothing blocks it
inline constexpr Field<u16> beam_extent_py{8};   // toward larger y from beam_origin_y
inline constexpr Field<u16> beam_extent_ny{10};  // toward smaller y
inline constexpr Field<u16> beam_damage{14};      // a test's damage to each body it hurts
inline constexpr Field<u16> beam_blocker_extent{22};  // the blocking body's extent toward -x
// The ship type: 0 passes through the bodies it may pierce (body flags bit 9),
// hurting them; any other value stops at every body it touches.
inline constexpr Field<u16> beam_pierce_mode{24};
