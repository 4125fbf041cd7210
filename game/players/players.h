// Game program (US): the players' ships, shots and stock.
#pragma once
#include "board/m68k_prelude.h"
#include "game/startup/random.h"

inline constexpr RamByte p1_lives{0x101A2F};  // 0: that player is not in the game
inline constexpr RamByte p2_lives{0x101A31};
// 1 once the player's ship has been lost in this game (p1_missed, p2_missed,
// p1_miss_flag, p2_miss_flag).
inline constexpr RamWord p1_ship_lost{0x101A0A};
inline constexpr RamWord p2_ship_lost{0x101A0C};
// Cleared at the player's last ship.
inline constexpr RamWord p1_lost_since_start{0x101A0E};
inline constexpr RamWord p2_lost_since_start{0x101A10};
// 0x101A12/0x101A14: p1_was_out, p2_was_out (game/modes/modes.h).
inline constexpr RamWord p1_loss_drop_count{0x101A16};
inline constexpr RamWord p2_loss_drop_count{0x101A18};
// The bomb stock maxima, 3 to 7, raised at the bomb start (every third bomb)
// and only read by the bomb item; the starts write the word 0x0300 (3 slots,
// the byte after cleared).
inline constexpr RamByte p1_bomb_slots{0x101A8A};
inline constexpr RamByte p2_bomb_slots{0x101A8C};
// Each player's shot and laser level pointers (p1_ship_params, p2_ship_params):
// the ROM word of the current power level that bounds the shot search, and the
// laser's (p1_shot_count_ptr, p2_shot_count_ptr), which bounds the laser
// units' shot searches.
inline constexpr RamLong p1_shot_level_pointer{0x1019FA};
inline constexpr RamLong p1_laser_level_pointer{0x1019FE};
inline constexpr RamLong p2_shot_level_pointer{0x101A02};
inline constexpr RamLong p2_laser_level_pointer{0x101A06};
// Cleared at every ship's set-up.
inline constexpr RamWord ship_setup_word{0x108856};
// The ship's x movement of the frame (1/64 pixel), for the laser parts
// (p1_ship_dx, p2_ship_dx).
inline constexpr RamWord p1_ship_step_x{0x10889C};
inline constexpr RamWord p2_ship_step_x{0x10889E};
inline constexpr u32 p1_ship = 0x102158;      // ShipRecord, 64 bytes
inline constexpr u32 p2_ship = 0x102198;
inline constexpr u32 ship_record_size = 64;
// Bit 15: the ship is in play; bit 13: its stage is cleared; bit 12: hit this
// test; bit 10: full power; bit 9: unhurtable during a bomb; bit 8: dying (out
// of play); bit 7: a laser bomb of this ship pushes it back; bit 6: bombing;
// bit 5: moved sideways this frame; bit 2: the exit flight's first frame is
// done; bit 0: shot pressed this frame.
inline constexpr Field<u16> ship_flags{0};
inline constexpr u16 ship_in_play = 0x8000;
inline constexpr u16 ship_stage_cleared = 0x2000;
inline constexpr u16 ship_hit = 0x1000;
inline constexpr u16 ship_full_power = 0x0400;  // while dying: the final countdown runs
inline constexpr u16 ship_unhurtable = 0x0200;
inline constexpr u16 ship_down = 0x0100;  // out of play: not to be targeted
inline constexpr u16 ship_pushed_back = 0x0080;
inline constexpr u16 ship_bombing = 0x0040;
inline constexpr u16 ship_moved_sideways = 0x0020;
inline constexpr u16 ship_exit_begun = 0x0004;
inline constexpr u16 ship_stops_laser_on_exit = 0x0002;
inline constexpr u16 ship_shot_pressed = 0x0001;
inline constexpr Field<u8> ship_flags_low{1};
inline constexpr Field<u8> ship_colour{2};          // the attribute's high byte, copied into shots
inline constexpr Field<u8> ship_attribute_low{3};   // in the ship select: non-zero lets it fire
inline constexpr Field<u16> ship_code{4};  // sprite code
inline constexpr Field<u16> ship_x{6};     // 1/64 pixel
inline constexpr Field<u16> ship_y{8};     // the side scroll moves it
inline constexpr Field<u16> ship_extent_px{0x10};  // hit box toward larger x
inline constexpr Field<u16> ship_extent_nx{0x12};  // toward smaller x
inline constexpr Field<u16> ship_extent_py{0x14};  // toward larger y, by the bank
inline constexpr Field<u16> ship_extent_ny{0x16};  // toward smaller y, by the bank
inline constexpr Field<u16> ship_bank{0x18};      // -8 full left .. +8 full right
// While dying: the next frame of the dying script, that frame's countdown, the
// blast overlay's picture (code, size, offsets), its countdown and the next
// step of the blast script.
inline constexpr Field<u32> ship_dying_script{0x14};
inline constexpr Field<u16> ship_dying_countdown{0x18};
inline constexpr Field<u16> ship_blast_code{0x26};
// In play the same word is the overlay step (6, 4, 2, 0) of the laser-flash and
// barrier overlays, 6 on every ship in play at a bomb start.
inline constexpr Field<u16> ship_overlay_step{0x26};
inline constexpr Field<u16> ship_blast_size{0x28};
inline constexpr Field<u32> ship_blast_offsets{0x2A};
inline constexpr Field<u16> ship_blast_countdown{0x34};
inline constexpr Field<u32> ship_blast_script{0x36};
inline constexpr Field<u32> ship_offsets{0x0C};   // sprite x offset (high word), y offset
inline constexpr Field<u16> ship_size{0x0A};      // sprite size word
inline constexpr Field<u16> ship_heading{0x1A};   // speed and direction as one word
inline constexpr Field<u8> ship_speed{0x1A};
inline constexpr Field<u8> ship_direction{0x1B};  // 0-63; 0x80 or more: none held
inline constexpr Field<u16> ship_type{0x1C};      // 0, 1 or 2
inline constexpr Field<u16> ship_power{0x20};     // the shot power in its low byte
inline constexpr Field<u16> ship_bombs{0x22};     // bombs in stock (p1_bombs, p2_bombs)
inline constexpr Field<u8> ship_bombs_low{0x23};
inline constexpr Field<u16> ship_bomb_limit{0x24};  // the stock's slots shown, 0-7
inline constexpr Field<u8> ship_bomb_limit_low{0x25};  // a copy of the bomb slots byte
// The shot routines' own fields: ship type 2's failed search, the side byte
// (bit 1 flipped by every shot), the burst timer and count and the picture
// cycle (a byte offset 0, 2, 4 into the shot's code list).
inline constexpr Field<u8> ship_search_failed{0x28};
inline constexpr Field<u8> ship_shot_side{0x29};
inline constexpr Field<u16> ship_burst_timer{0x2A};
inline constexpr Field<u16> ship_burst_count{0x2C};
inline constexpr Field<u16> ship_shot_cycle{0x2E};
inline constexpr Field<u16> ship_step_y{0x30};  // y step of the last frame a direction was held
inline constexpr Field<u16> ship_side_timers{0x34};  // the laser side shots' burst timers
inline constexpr Field<u16> ship_side_counts{0x36};  // and counts
inline constexpr Field<u8> ship_unit1_volley{0x36};  // kind 2: unit 1's volley count (burst A's)
inline constexpr Field<u8> ship_type_mark{0x38};     // 12 - ship type: the slow speed of the laser
inline constexpr Field<u8> ship_own_speed{0x39};     // the normal speed, put back after a stage clear
inline constexpr Field<u16> ship_half_power{0x3C};  // non-zero on an odd power level
inline constexpr Field<u8> ship_shield{0x3E};     // frames left that the ship cannot be destroyed
// 1 from the laser units' join to the laser's release: the ship's own shots
// stop, and a bomb set off meanwhile is the laser bomb.
inline constexpr Field<u8> ship_laser_on{0x3F};
// A ship task's player: byte +7 of its slot, the low byte of its first start
// parameter (0 player 1, else player 2).
inline constexpr Field<u8> ship_task_player{7};
inline constexpr Field<u8> ship_task_first_run_done{3};  // bit 0

// Where the bomb stops: the x up to which its entries are drawn (bomb_reach)
// and the enemy body that stops it, 0 for none (bomb_blocker).
inline constexpr RamWord bomb_stop_x{0x1018FA};
inline constexpr RamLong bomb_stop_body{0x1018FC};
// Frames in which enemies do not fire, counted down by the stage task.
inline constexpr RamWord fire_off_timer{0x101906};

// 1 once the ship has reached full power (power word 4).
inline constexpr RamWord p1_max_power_flag{0x101A86};
inline constexpr RamWord p2_max_power_flag{0x101A88};
// 0 at a player's first half power step, 1 at a power step: a power step ends
// that player's half-power marker still in flight.
inline constexpr RamWord p1_half_marker_cancel{0x101278};
inline constexpr RamWord p2_half_marker_cancel{0x10127A};

// ---- Distance and direction ----------------------------------------------------

// The distance from a point to a record's position (+6, +8): the larger of |dx|
// and |dy| plus half the smaller, 16-bit; and that half on its own.
struct Distance {
  u16 distance;
  u16 half_smaller;
};
Distance approx_distance(u16 x, u16 y, u32 record);
// The direction 0-63 from a record's position to a point, in the low byte of
// the aim's first register.
template <int V>
Aim direction_to_point(u32 record, u16 x, u16 y);

// ---- Ship tasks and the ship record -------------------------------------------

// The ROM data of a ship's set-up: each player's 16-byte start template
// (+0x00..+0x0F), the 48-byte common template (+0x10..+0x3F), and per ship
// type the sprite attribute's high byte of each player, the speed, the sprite
// code, the hit box toward x, and the starts of the shot and laser level
// tables (ship_param_table_a, ship_param_table_b).
inline constexpr u32 p1_ship_start_template = 0x02B87C;
inline constexpr u32 p2_ship_start_template = 0x02B88C;
inline constexpr u32 ship_common_template = 0x02B89C;
inline constexpr u32 p1_ship_colours = 0x02BB86;
inline constexpr u32 p2_ship_colours = 0x02BB8A;
inline constexpr u32 ship_speeds = 0x02BB8E;
inline constexpr u32 ship_codes = 0x02BB92;
inline constexpr u32 ship_x_extents = 0x02BB98;
inline constexpr u32 ship_shot_level_tables = 0x02BBBC;
inline constexpr u32 ship_laser_level_tables = 0x02BBC8;
// Per stick bits (up, down, left, right) the direction, 0x80 or more for none.
inline constexpr u32 ship_direction_table = 0x02BD2C;  // stick_direction_table
// The ship type 0 pictures and the hit box toward y by bank step, read from
// their middle (bank 0).
inline constexpr u32 ship_bank_codes = 0x02C35A;
inline constexpr u32 ship_bank_extents = 0x02C3B0;
// The ship's play bounds (1/64 pixel).
inline constexpr u16 ship_x_min = 0x0880;
inline constexpr u16 ship_x_max = 0x4500;
inline constexpr u16 ship_y_min = 0x0380;
inline constexpr u16 ship_y_max = 0x3880;

template <int V>
void p1_ship_task(u32 slot);
template <int V>
void p2_ship_task(u32 slot);
template <int V>
void init_ship_record(u32 start_template, u32 bomb_slots, u32 slot, u32 ship, u32 laser);
// The ship routine: every frame of the ship task after its first.
template <int V>
void ship_update(u32 slot, u32 ship, u32 laser, u32 bomb_slots);
// Reads the controls and flies, bounds and banks the ship.
template <int V>
void ship_movement_step(u32 slot, u32 ship);
// The stage task's side-scroll request from the ship's y or sideways move.
void request_side_scroll(u32 ship);
// The sprite code and the hit box toward y from the bank.
template <int V>
void update_ship_bank_sprite(u32 ship);
// The end of a frame of play: the ship type's shot routine, with button-C
// auto fire, or the bank picture alone while the laser fires.
template <int V>
void ship_fire_step(u32 slot, u32 ship);

// Steps of ship_update: the shield and hit test, the dying sequence, the exit
// flight and the stage-clear return, the debug controls and the bomb start.
// The two tests give true when the death start ended the frame's play steps.
template <int V>
bool ship_shield_and_hit_test(u32 slot, u32 ship);
// A ship in play becomes a dying one: its laser stopped, the death sounds, the
// items it drops, and the first frame of its dying sequence.
template <int V>
void ship_death_start(u32 slot, u32 ship);
// Every frame while dying: the dying pictures and the blast overlay from their
// ROM scripts, then a 60-frame countdown; at its end a life is taken, the
// record cleared (but for the half-power word and the stage-clear bit) and the
// ship task ended.
template <int V>
void ship_dying_step(u32 slot, u32 ship);
template <int V>
void ship_exit_flight(u32 slot, u32 ship);
template <int V>
void ship_stage_clear_return(u32 slot, u32 ship);
template <int V>
bool ship_debug_controls(u32 slot, u32 ship);
// Given the player's bomb slots byte (its slot progress byte follows it).
template <int V>
void ship_bomb_start(u32 slot, u32 ship, u32 bomb_slots);
// The stock's slot of the bomb just used shown empty, and with grown set the
// slot just added as well; player 2's stock runs toward lower addresses.
void mark_bomb_used_tiles(u16 grown, u32 slot, u32 ship);

// ---- Ship shots ------------------------------------------------------------------

// Each type's five ShotDescriptor pointers, by power: the picture-code list
// (long), the sprite attribute, then the 22-byte ShotTemplate.
inline constexpr u32 type0_shot_descriptors = 0x02C07E;
inline constexpr u32 type1_shot_descriptors = 0x02C092;
inline constexpr u32 type2_shot_descriptors = 0x02C0A6;

// At most one shot of the ship into the player's block, a press firing at once
// and arming a burst of three more, four frames apart.
template <int V>
void ship_type0_shot(u32 controls, u32 slot, u32 ship);
template <int V>
void ship_type1_shot(u32 controls, u32 slot, u32 ship);
template <int V>
void ship_type2_shot(u32 controls, u32 slot, u32 ship);
template <int V>
void fill_player_shot(u32 entry, u32 codes, u32 ship, u32 shot_template, u16 cycle_limit);

// ---- Ship overlays ------------------------------------------------------------------

// The ship's overlay sprite by its type at the ship record's place: on draw
// list A while ships_entry_pending is set, else at once. Bit 1 of the byte at
// the selector picks the down variant; the record's byte +7 the player.
void draw_ship_overlay(u32 selector, u32 record, u32 ship);

// The ship's own sprite and the overlays of its state (push-back, shield,
// blast, its type's), all emitted at once; nothing while the ships' entry is
// pending.
void ship_overlay_update(u32 controls, u32 slot, u32 ship);

// ---- Ship select demonstration ----------------------------------------------------

// Generated controls: right held with a shot press every fourth frame, then
// left and the shot held, 256 frames each; the real up and down pass through.
void auto_pilot_controls(u32 ship);
// The player's up and down presses change the demonstration ship's type.
template <int V>
void ship_select_demo_step(u32 slot, u32 ship);

// ---- Laser stop ------------------------------------------------------------------

// Each player's 25 laser parts in each of the two pools, and the impact
// records (LaserImpact; p1_laser_effect, p2_laser_effect) with their linger
// count at +22 (head_delay).
inline constexpr RamRecords laser_part_pool{0x102A9A, 50, 32};
inline constexpr RamRecords laser_part_pool_b{0x1030DA, 50, 32};
inline constexpr u32 laser_parts_per_player = 25;
inline constexpr u32 p1_laser_impact = 0x10375A;
inline constexpr u32 p2_laser_impact = 0x10377A;
inline constexpr Field<u16> impact_linger{22};

// End the player's laser at once, with the player's stop sound; every register
// of the caller is kept.
template <int V>
void stop_p1_laser();
template <int V>
void stop_p2_laser();

// The dying sequence's ROM scripts: frames of 10 bytes (duration, sprite code,
// size, offsets long) and blast steps of 8 bytes (code, size, offsets long; a
// negative code ends the blast).
inline constexpr u32 ship_dying_script_start = 0x02C5EA;
inline constexpr u32 ship_blast_script_start = 0x02C752;
// The point each player's ship flies to after a beaten boss.
inline constexpr u16 ship_exit_x = 0x1000;
inline constexpr u16 p1_exit_y = 0x1400;
inline constexpr u16 p2_exit_y = 0x2800;

// ---- Items ----------------------------------------------------------------------

// ItemEntry (item_pool): word +0 bit 15 in use, bits 12 / 11 touched by player 1
// / player 2, bit 5 a half-power marker in flight (it keeps its y), bit 6 an
// after-pickup state (not collectable), bits 0-3 the kind (0 power-up, 1 full
// power, 2 bomb, 3 life); words +2 to +14 its picture and place, +16 to +22 its
// hit box.
inline constexpr Field<u16> item_flags{0};
inline constexpr u16 item_keeps_y = 0x0020;
inline constexpr u16 item_taken_states = 0x0060;
inline constexpr u16 item_kind_bits = 0x000F;
inline constexpr u16 item_power_up = 0;
inline constexpr u16 item_full_power = 1;
inline constexpr u16 item_bomb = 2;
inline constexpr u16 item_life = 3;

template <int V>
void items_and_bullets_task(u32 slot);
// The third body pool's 24 entries while its first has bits 15 and 9, and its
// 25th unless its own bit 10 is set, that one's attribute low byte cleared.
void draw_body_pool_c();
// Every item in use moves with the ground (but a marker in flight), then runs
// its kind's routine; kinds 4 to 15 run nothing.
template <int V>
void run_items(u32 slot);
template <int V>
void power_up_item_update(u32 item);
template <int V>
void full_power_item_update(u32 item);
template <int V>
void bomb_item_update(u32 item);
template <int V>
void life_item_update(u32 item);
// Runs and draws an item's or a taken bee's popup.
template <int V>
void draw_item(u32 record);

// ROM: the popups' script pointers (a long by 4 x the popup word's highest
// bit), and the power-up caption's 19 frames of 10 bytes (code, size, x and y
// offsets, frames), read from the last one down.
inline constexpr u32 popup_script_pointers = 0x0084C8;
inline constexpr u32 power_up_caption_frames = 0x02A1B2;

// The kind routines' fields and flag bits of an ItemEntry. Bit 8 a bonus
// popup (only draw_item runs it), bit 4 the first run done (the set-up is made
// on a run that finds it clear; a popup's by draw_item), bit 7 the bomb item's
// spiral or a popup's movement, bit 6 a popup's drift.
inline constexpr Field<u8> item_marks{0};  // the touch bits' byte: the points' hit bits
inline constexpr Field<u8> item_state{1};  // the flags' low byte
inline constexpr u16 item_popup = 0x0100;
inline constexpr u16 item_first_run_done = 0x0010;
inline constexpr u16 item_moving = 0x0080;
inline constexpr u16 item_drifting = 0x0040;
inline constexpr u16 item_touched_p1 = 0x1000;
inline constexpr u16 item_touched_p2 = 0x0800;
// The popup word that picks a popup's script (by its highest bit), then the
// script's pointer in the long +16.
inline constexpr Field<u16> item_popup_word{16};
inline constexpr Field<u32> item_popup_script{16};
inline constexpr Field<u16> item_wander_time{24};  // the bomb item's spiral timer
inline constexpr Field<u16> item_heading{26};      // speed and direction as one word
inline constexpr Field<u8> item_speed{26};
inline constexpr Field<u8> item_direction{27};
inline constexpr Field<u16> item_picture_word{28};  // the countdown and the colour phase as one word
inline constexpr Field<u8> item_picture_countdown{28};
inline constexpr Field<u8> item_colour_phase{29};

// The item's sprite, and on odd frames a shadow of the code under it through
// the ground-priority path.
template <int V>
void draw_item_with_flicker(u32 item, u16 code);
// The full-power item's picture and colour step, then its sprite and shadow.
template <int V>
void animate_full_power_item(u32 item);
// Steps of the kind routines (not routines: each charges in its caller what it
// stands for). The picture every second frame (the code by 4 from first up to
// end, exclusive), with colour 0x38 on one step in three, else 0x3B.
void step_item_colour_picture(u32 item, u16 end, u16 first);
// The picture every second frame without the colour (countdown byte +28).
void step_item_picture(u32 item, u16 end, u16 first);
// Sets the first-run bit; true when it was clear (the set-up is due).
bool mark_item_run(u32 item);
// Out of the scrolling ground's view the item is freed: true then.
bool item_left_view(u32 item);
// The points to every player whose touch bit is set in the item's byte +0.
void award_item_points(u32 item, u32 points);
// The item a bonus popup from the next frame on: only draw_item runs it then,
// and sets it up.
void turn_into_popup(u32 item, u16 popup_word);

// The half-power marker's start and frame, the power-up caption's start and
// frame (the power-up item's after-pickup states).
template <int V>
void start_half_power_marker(u32 item, u8 player, u16 target_y);
template <int V>
void half_power_marker_step(u32 item);
template <int V>
void start_power_up_caption(u32 item);
template <int V>
void power_up_caption_step(u32 item);

// One bomb icon into the stock's slot at base + row x 0x200 (a signed word
// product: player 2's rows are negative).
void print_bomb_stock_tile(u32 base, u16 row);

// ---- Collision pass ---------------------------------------------------------------

// The player whose collisions are tested this frame, written by the main loop
// (hit_test_ship_bits in game/startup/startup.h): 0x1000 player 1, 0x0800 player
// 2, OR-ed into word +0 of whatever that player touches or hits.
inline constexpr u16 player1_mark = 0x1000;

// A collision box: a record's x and y with four unsigned extents toward +x, -x,
// +y and -y (at +16, +18, +20, +22; a bomb record's at +18 to +24), every edge
// biased so that a box reaching a little below 0 still compares in order.
struct HitBox {
  u16 right, left, bottom, top;
};
inline constexpr Field<u16> box_extent_px{16};  // the first of the four
inline constexpr u16 ship_hit_bias = 0x0800;    // the ship's own hits
inline constexpr u16 weapon_hit_bias = 0x1000;  // the player's weapons
HitBox hit_box(u32 record, u16 bias, Field<u16> extents = box_extent_px);
// Boxes that share an edge touch.
bool boxes_touch(const HitBox& fixed, const HitBox& tested);
// A point on an edge is inside.
bool point_in_box(const HitBox& box, u16 x, u16 y, u16 bias);
// One entry passed over in a pool walk: its flags tested, the branch and the
// next address; with the dbra that ends pass `pass` of `passes`.
inline constexpr Cost walk_skip = cost::move_w_ir + cost::btst_mr + cost::bcc_taken + cost::lea_d;
constexpr Cost walk_pass(u32 pass, u32 passes) { return walk_skip + cost::dbra(pass, passes); }

// The player-side collision pass, for the player of hit_test_ship_bits: the
// ship against bullets, items, pickups and bodies while it is in play, then the
// player's shots, laser and bomb against the enemies.
template <int V>
void ship_hit_test(u32 ship);
// The player's 33 shots wear down the hittable bodies, body_pool_a's then
// body_pool_b's; damage is halved while both players are in the game.
void player_shots_hit_test();
// The player's spark head and emitter flash, and the beam, against the bodies;
// and the bomb against the bodies and bullets. Called only while the player's
// ship is in play (the laser steps also only while its bit 7 is clear).
void laser_parts_hit_test(u32 ship);
void laser_beam_hit_test(u32 ship);
template <int V>
void bomb_hit_test(u32 ship);

// ---- Laser parts -------------------------------------------------------------------

// LaserPart (laser_part_pool): the laser's small sprites, a draw request in
// words +2 to +14. Word +0: 0 free; bit 15 in use; bits 0-2 the kind; bit 12
// cleared by the collision pass; byte +1 bit 6 the scripted (kinds 0, 2) or
// timed-frame (kind 1) mode, bit 7 kind 1's frame not yet shown or the spark
// head's no sparks; bit 8 kind 1 attached, the spark head's spark phase over.
inline constexpr Field<u16> laser_part_flags{0};
inline constexpr Field<u8> laser_part_flags_high{0};
inline constexpr Field<u8> laser_part_flags_low{1};
inline constexpr u16 laser_part_kind_bits = 0x0007;
inline constexpr u16 spark_phase_over = 0x0100;  // the spark head's word +0
inline constexpr u8 no_sparks = 0x80;            // the spark head's byte +1
// Entries 20 and 23: the hit box at +16 to +22 (free fliers: the beam's y
// extents at +20 and +22) and the damage at +24.
inline constexpr Field<u16> laser_part_extent_px{16};
inline constexpr Field<u16> laser_part_extent_nx{18};
inline constexpr Field<u16> laser_part_extent_py{20};
inline constexpr Field<u16> laser_part_extent_ny{22};
inline constexpr Field<u16> laser_part_damage{24};
// Which byte names the player (non-zero: player 1) follows the mode: +26 for
// the scripted, attached and flash parts, +28 the glow's, +29 the free fliers'
// and the spark head's.
inline constexpr Field<u8> laser_script_player{26};
inline constexpr Field<u16> laser_script_player_word{26};
inline constexpr Field<u8> laser_script_table{27};   // a byte offset into the kind's pointer tables
inline constexpr Field<u8> laser_script_byte{28};    // the record's first byte; kind 1's frame timer
inline constexpr Field<u8> laser_script_index{29};   // the next record
inline constexpr Field<u16> laser_script_bytes{28};  // +28 and +29 as one word
inline constexpr Field<u8> laser_flier_player{29};
inline constexpr Field<u8> flier_power_offset{28};  // a beam part's: 4 x the ship's power
inline constexpr Field<u16> flier_code_step{30};    // a beam part's: the step its code was put out with
inline constexpr Field<u8> glow_player{28};
inline constexpr Field<u16> glow_player_word{28};
inline constexpr Field<u16> flash_word_28{28};  // the emitter flash: 2 from its start on
// The glow's code cycle (end, restart, step) and the power it was set for.
inline constexpr Field<u16> glow_end_code{16};
inline constexpr Field<u16> glow_restart_code{18};
inline constexpr Field<u16> glow_code_step{20};
inline constexpr Field<u16> glow_power{30};
// The spark head: its damage after the countdown, the sparks' direction, the
// countdown, and the sparks' colour byte (every spark source's +30).
inline constexpr Field<u16> head_second_damage{26};
inline constexpr Field<u8> laser_spark_direction{27};
inline constexpr Field<u8> head_countdown{28};
inline constexpr Field<u8> spark_colour{30};
inline constexpr Field<u16> spark_attribute{30};  // the spark head's: the ship's attribute word
// The fixed places among a player's 25 parts: the spark head, the emitter
// flash and the emitter glow.
inline constexpr u32 spark_head_entry = 20;
inline constexpr u32 emitter_flash_entry = 23;
inline constexpr u32 emitter_glow_entry = 24;
// Parts end past this x (1/64 pixel).
inline constexpr u16 laser_far_edge = 0x57FF;
// Task 57's counter n: 25 and above for player 1's parts (49-25), below for
// player 2's (24-0); the impacts are handed 25 and 24.
inline constexpr u16 laser_first_p1_counter = 25;

// LaserImpact (p1_laser_impact, p2_laser_impact): the flare where the beam
// stops, word +0 bit 15 active; the spark toggle, the flare's frame list and
// the word kept over a spark call.
inline constexpr Field<u8> impact_spark_toggle{16};
inline constexpr Field<u32> impact_frames{18};
inline constexpr Field<u16> impact_saved_word{26};

// A player's cells of the laser parts, by the part's player byte.
struct LaserSide {
  u32 laser;       // LaserRecord; its word +6 long is the emitter point
  u32 state;       // LaserState
  u32 impact;      // LaserImpact
  u32 ship;
  RamWord reach;   // where the beam is cut this frame
  RamWord step_x;  // the ship's x move of the frame
  RamWord ship_type_word;
  u32 parts;       // the player's first entry of laser_part_pool
  Field<u16> step_word;           // in task 57's slot: kinds 0 and 2 and kind 1's frames
  Field<u16> attached_step_word;  // kind 1's records
};
// Task 57's slot words that hand a part's script step on to the parts after
// it in the same pass.
inline constexpr Field<u16> p1_part_step{4};
inline constexpr Field<u16> p1_attached_part_step{6};
inline constexpr Field<u16> p2_part_step{8};
inline constexpr Field<u16> p2_attached_part_step{10};
LaserSide laser_side(bool player1);

// True past the far edge (x above 0x57FF, unsigned).
bool is_beyond_far_edge(u32 part);
// A free flier past the far edge: the beam state marked, the part freed.
void end_laser_part(u32 part);
// The record's sprite, but for the bomber's own during its laser bomb.
void draw_laser_part(u16 n, u32 record);
// A beam piece's frame: 16 pixels ahead plus the ship's x step on the ship's
// line, ended at the far edge, else placed against the beam's reach.
template <int V>
void laser_part_free_flight(u32 part, u16 n);
// The impact moved to the beam's front; false when the part was absorbed.
template <int V>
bool check_laser_part_reach(u32 part);
// The kinds, given the part, task 57's counter n and task 57's slot.
template <int V>
void laser_part_kind0_update(u32 part, u16 n, u32 slot);
template <int V>
void laser_part_kind1_update(u32 part, u16 n, u32 slot);
template <int V>
void laser_part_kind2_update(u32 part, u16 n, u32 slot);
void laser_part_kind3_update(u32 part, u16 n, u32 slot);
template <int V>
void laser_part_kind4_update(u32 part, u16 n, u32 slot);
template <int V>
void laser_part_kind5_update(u32 part, u16 n, u32 slot);
// A scripted record's event: the kind's sound (the table's word by player),
// the beam state 32 pixels ahead of the ship, and the emitter flash and glow.
template <int V>
void start_laser_beam(u32 sound_table, u32 laser, u32 part);
// Both players' impact flares animated and drawn, a spark every other frame.
template <int V>
void run_laser_impacts();
// At most c + 1 sparks of the particle kind from the source into the player's
// half of the particle pool; the carry reports a half found full.
template <int V>
Flags spawn_laser_sparks(u16 c, u16 n, u32 source, u16 kind);

// ---- Particles ---------------------------------------------------------------------

// ParticleEntry (particle_pool): +0 flags (bit 15 in use, bits 0-3 the kind,
// bit 4 first run done, bit 5 second phase, bits 6 / 7 kind 3's variant, bit 8
// the flash toggle), +2 to +14 the sprite, +0x10 a step count, +0x12 the
// velocity long (dx high, dy low), +0x1A speed, +0x1B direction, +0x1C frame
// count (kinds 4 and 5: the attribute byte to flash with), +0x1E / +0x1F kind
// 3's variant counters.
inline constexpr Field<u16> pe_flags{0};
inline constexpr Field<u8> pe_flags_low{1};
inline constexpr Field<u8> pe_colour{2};
inline constexpr Field<u8> pe_attribute_low{3};
inline constexpr Field<u16> pe_code{4};
inline constexpr Field<u16> pe_x{6};
inline constexpr Field<u16> pe_y{8};
inline constexpr Field<u16> pe_size{0x0A};
inline constexpr Field<u16> pe_offset_x{0x0C};
inline constexpr Field<u16> pe_offset_y{0x0E};
inline constexpr Field<u16> pe_steps{0x10};
inline constexpr Field<u32> pe_velocity{0x12};
inline constexpr Field<u8> pe_speed_byte{0x1A};
inline constexpr Field<u8> pe_heading{0x1B};
inline constexpr Field<u16> pe_frames{0x1C};
inline constexpr Field<u8> pe_flash_colour{0x1C};
inline constexpr Field<u8> pe_variant_frames{0x1E};
inline constexpr Field<u8> pe_variant_steps{0x1F};

// Every particle in use moves with the ground and runs its kind; nothing in
// the ship select.
template <int V>
void run_particles();
// Past x 0x53FF or y 0x3BFF, unsigned: so below 0 too.
bool is_off_screen_particle(u32 entry);
void particle_move_straight(u32 entry);
template <int V>
void particle_kind1_update(u32 entry);
template <int V>
void particle_kind2_update(u32 entry);
void particle_kind3_update(u32 entry);
void particle_kind4_update(u32 entry);
void particle_kind5_update(u32 entry);

// ---- Debris ------------------------------------------------------------------------

// Every debris piece in use flies, rides the ground and flickers out.
template <int V>
void run_debris();
// The kinds' animations; the first call only marks the piece started.
void debris_kind0_update(u32 entry);
void debris_kind1_update(u32 entry);
void debris_kind2_update(u32 entry);
void debris_kind3_update(u32 entry);
