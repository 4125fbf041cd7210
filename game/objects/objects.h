// Game program (US): object services, the steps that every enemy, boss, part
// and effect routine is built from: body entries and their body scripts,
// motion scripts, scroll follows and moves, the random tables, the screen and
// fire-zone tests, targets and aiming, spawning through the spawn template, the
// small pools, sprites by direction, the stage-map probes, destruction and
// blasts, and the score awards with the hit chain. Test and search routines
// answer by the carry: set for failure, outside or none.
#pragma once
#include "board/m68k_prelude.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

// BodyEntry: the 32-byte body or sprite entry of the body pools, as offsets to
// add to an entry's address. An entry whose first byte is 0 is free. Its first
// 16 bytes are laid out as a draw request, so the sprite output takes words +2
// to +14 as they stand.
inline constexpr u32 body_entry_size = 32;
inline constexpr Field<u16> body_flags{0};  // bit 15: in use
inline constexpr Field<u8> body_flags_high{0};
inline constexpr Field<u8> body_flags_low{1};
// The sprite attribute word, 0 for an entry that is not drawn. High byte: the
// palette. Low byte: bits 0-1 code bits 16-17, bit 2 vertical flip, bit 3
// horizontal flip, bits 4-5 the drawing path (0-1 sprite RAM at once, 2 draw
// list A, 3 draw list B).
inline constexpr Field<u16> body_attributes{2};
inline constexpr Field<u8> body_attributes_high{2};
inline constexpr Field<u8> body_attributes_low{3};
// The flip bits of the attribute's low byte (of a bullet's too).
inline constexpr u8 attribute_vertical_flip = 0x04;  // also the mirror bit
inline constexpr u8 attribute_horizontal_flip = 0x08;
inline constexpr u8 attribute_flips = attribute_vertical_flip | attribute_horizontal_flip;
inline constexpr Field<u16> body_sprite_code{4};
inline constexpr Field<u16> body_x{6};      // board x, 1/64 pixel
inline constexpr Field<u16> body_y{8};      // board y, 1/64 pixel
inline constexpr Field<u16> body_sprite_size{10};  // high byte width, low byte height, 16 pixels a unit
inline constexpr Field<u16> body_x_offset{12};     // signed, added to x for the sprite
inline constexpr Field<u16> body_y_offset{14};
inline constexpr Field<u32> body_offsets{12};      // both offsets as one long, x in the high word
inline constexpr Field<u16> body_script_timer{16};  // frames left in the body-script step
// Signed byte offset from the ground scroll step word of the step word that x
// follows (0 the ground's, 4 the second layer's).
inline constexpr Field<u16> body_scroll_step_offset{18};
inline constexpr Field<u32> body_script_pointer{20};  // the next body-script word
// Hit points of a live entry (negative: destroyed); while a script runs, the
// blink count and its reload.
inline constexpr Field<u16> body_health{24};
inline constexpr Field<u8> body_blink_count{24};
inline constexpr Field<u8> body_blink_reload{25};
inline constexpr Field<u8> body_speed{26};
inline constexpr Field<u8> body_direction{27};  // 0..63 in its low six bits
inline constexpr Field<u8> body_tag{30};        // written by the motion script's tag command

// Flag bits of a body entry's word +0.
inline constexpr u16 body_in_use = 0x8000;
inline constexpr u16 body_touch_box = 0x4000;   // the ships hit a solid box (extents at +16 to +22)
inline constexpr u16 body_hittable = 0x2000;
inline constexpr u16 body_hit_by_p1 = 0x1000;
inline constexpr u16 body_hit_by_p2 = 0x0800;
// In body_pool_a the shots, the laser's flash and beam and the plain bomb pass
// it by; the laser bomb sets it on the body that stops it (body_stops_bomb).
// On body_pool_c's last entry: that entry is not drawn.
inline constexpr u16 body_shielded = 0x0400;
// The laser beam goes through it in pierce mode (body_pierced). On
// body_pool_c's entry 0: the pool is drawn.
inline constexpr u16 body_silent_hit = 0x0200;
inline constexpr u16 body_script_running = 0x0100;
inline constexpr u16 body_rest_at_end = 0x0080;  // at the script's end, rest hidden
inline constexpr u16 body_follow_layer_scroll = 0x0040;
inline constexpr u16 body_drift = 0x0020;
inline constexpr u16 body_follow_scroll_base = 0x0010;
inline constexpr u16 body_blast_class = 0x000F;
// Bits of the direction byte beside the direction.
inline constexpr u8 body_holding = 0x40;     // the motion script holds the object still
inline constexpr u8 body_bomb_blink = 0x80;  // a bomb is going off: drawn on odd frames only

// The three body pools that objects take their entries from.
inline constexpr u32 body_pool_a = 0x103814;
inline constexpr u32 body_pool_a_entries = 100;
inline constexpr u32 body_pool_b = 0x104494;
inline constexpr u32 body_pool_b_entries = 50;
inline constexpr u32 body_pool_c = 0x1080B8;
inline constexpr u32 body_pool_c_entries = 25;

// The event objects: 30 small pictures left on the ground, +0 = 0x8000 + kind
// (0 free), then the BodyEntry layout up to the sprite offsets.
inline constexpr RamRecords event_object_pool{0x104AD4, 30, 32};

// Ends the object in the slot: clears the first word of each of its n + 1 body
// entries (n = slot byte +4, entries from the long at slot +6), then the slot's
// status word. Gives the address just past the last entry.
u32 end_object(u32 slot);

// ---- Body scripts ------------------------------------------------------------------
//
// A body script is a list of steps of 16-bit words (in ROM or RAM): command
// words (bit 15 set, opcode = word & 0x1E) with their operands, then a length
// word (frames) and a sprite code word.

// One frame of a body entry: the script step when its timer runs out, the end
// (the object ends, or with rest_at_end the entry rests hidden for 32767
// frames), drift, scroll following, the bomb blink, blinking and the sprite
// output by the attribute's priority bits (0-1 sprite RAM now, 2 draw list A,
// 3 draw list B). The lock word is the register the object runner hands an
// update handler: values 0-3 keep the attribute bytes from the script (bit 1
// the high byte, bit 0 the low byte), 4 and up lock nothing. Gives the body
// register: the entry, or after end_object the address past the object.
template <int V>
u32 run_body_script(u32 slot, u32 body, u16 lock);
// The second entry of the same interpreter, for objects that keep a blast or
// an animation running from their own update code.
template <int V>
u32 continue_body_script(u32 slot, u32 body, u16 lock);
// The handlers of opcodes 12, 4 and 6: each reads its operand word at the
// script pointer and advances it by 2.
void body_script_shift_y(u32 body, u32& script);
void body_script_set_attr_high(u32 body, u32& script, u16 lock);
void body_script_set_attr_low(u32 body, u32& script, u16 lock);
// The lock word that the object runner hands an update handler: the object
// type (slot byte +12) x 8. For every type that runs it is 8 or more, so it
// leaves both attribute bytes to the script; a handler that hands the register
// on to run_body_script passes this.
u16 object_lock_word(u32 slot);

// At each body-script step: in the second loop, a chance of an extra aimed
// bullet from the entry, on every second step that gets past the position and
// range tests (bit 0 of the entry's x toggles). Pays 0x110 points to the
// targeted player unless a bomb is going off, whether or not a slot was free.
template <int V>
void fire_loop2_extra_bullet(u32 body, u32 slot);
// The lowest byte of an entry's x: bit 0 is the extra bullet's toggle.
inline constexpr Field<u8> body_x_low{7};
// The phase of the extra bullets, shared by all bodies and run on across stages.
inline constexpr RamWord extra_bullet_counter{0x102156};

// ---- Motion scripts ------------------------------------------------------------------
//
// A motion script is a byte code (anywhere in the 68000 address space) that an
// object's update handler steps once a frame. Elements, by their first byte:
// 0x00-0x3F n: move n frames in that direction (n = 0: for ever); 0x40-0x7F n:
// hold still n frames, the byte kept as the direction byte; 0x80 n: jump back to
// (the 0x80's address) + 2 - 2n; 0x81 t: the tag byte; 0x82 v: the hittable bit
// (clear for v = 1, else set); 0x83: a commit only; 0x84 m: the slot's mode byte;
// 0x85/0x86 o w1 w2 (the words at even addresses): the slot's or the entry's
// word at +o = bits 4-11 of w1, then bits 4-11 of w2; 0x87-0x8F: a halt code;
// 0x90-0xBF: as their low nibble; 0xC0-0xFF s: the speed. Steps are counted in
// slot byte +16 and last exactly their counts; commands and speeds take no frame.

// A task slot as the object whose motion script runs.
inline constexpr Field<u8> object_motion_counter{16};  // passes spent on the current step
inline constexpr Field<u32> object_motion_script{18};  // the next element at a pass's start
inline constexpr Field<u8> object_mode{36};            // the type's mode byte (command 0x84)
inline constexpr Field<u16> object_velocity_x{58};     // the velocity of the step, cached
inline constexpr Field<u16> object_velocity_y{60};
inline constexpr Field<u8> object_motion_flags{63};    // bit 0: the cache is stale
// Bit 6 of the run flags byte (+2): the script holds the object still.
inline constexpr u8 object_motion_holding = 0x40;
inline constexpr u8 object_velocity_stale = 0x01;

// What one pass hands back beside its writes.
struct MotionPass {
  // The velocity the body moved by: 0 and 0 while frozen or holding; the
  // velocity given when the pass ends at a halt code.
  Velocity velocity;
  u32 position;  // after the last byte decoded (0 after a frozen pass)
  u8 element;    // the first byte of the last element decoded (the applied step)
  Flags flags;   // x: the carry of the addition to y when the body moved
};
// One pass of the object's motion script for the entry (normally its first):
// nothing while objects_frozen is set; else the second-scroll follow (slot
// byte +13 bit 0), then elements from slot long +18 up to the step that this
// frame applies, or a halt code met before any command of the pass. Every
// element that is passed over commits: +18 = the next element, +63 = 1, and
// the holding bit of +2 cleared; the first moving pass after a commit works
// the velocity out afresh, later passes of the step add the cached one. A loop
// that holds no step never ends a pass; the cycles of each element are charged
// as it is decoded, so the run time can still end the board frames.
MotionPass run_motion_script(u32 slot, u32 body, Velocity velocity = {});
// The command routines of 0x80-0x86: each reads its operands from the script
// position just after the command byte and gives the position after them.
u32 motion_cmd_loop(u32 slot, u32 body, u32 position);
u32 motion_cmd_set_tag(u32 slot, u32 body, u32 position);
u32 motion_cmd_set_hittable(u32 slot, u32 body, u32 position);
u32 motion_cmd_refresh(u32 slot, u32 body, u32 position);
u32 motion_cmd_set_mode(u32 slot, u32 body, u32 position);
u32 motion_cmd_set_slot_word(u32 slot, u32 body, u32 position);
u32 motion_cmd_set_body_word(u32 slot, u32 body, u32 position);

// ---- Scroll follow, speed moves and random tables -----------------------------------

// Adds a velocity to the record's x (+6) and y (+8), 16-bit additions that
// wrap; x of the result is the carry of the addition to y.
Flags add_velocity(u32 record, Velocity v);
// Keeps the entry on the ground: x -= the ground's scroll step of this frame
// with its low six bits cleared, which it gives back.
u16 follow_ground_scroll(u32 body);
// Moves the record by its own speed (+26) and direction (+27, low six bits),
// also while objects are frozen; speed 0 moves nothing and leaves the extend
// flag. d0 and d1 come back holding the speed and the direction.
Velocity move_by_speed(u32 record, u32& d0, u32& d1, Flags& flags);
// Steps random_state's low byte and gives the byte of the 64-byte table
// rom_003F52 at the new low byte & 0x3F, zero-extended; x: the low byte wrapped.
template <int V>
RandomByte random_byte();
// The same step; the word of the 128-word table rom_003FA8 at the low byte & 0x7F.
template <int V>
u16 random_word();

// ---- Screen and fire-zone tests -------------------------------------------------------
//
// Each takes a body entry and answers by the carry: set outside (off screen, or
// outside the fire zone), clear inside. Bounds are inclusive, on unsigned 16-bit
// words (x 0x5000 = 320 pixels, y 0x3C00 = 240); the scrolled tests read the
// screen y, scroll_base + y.

// The fire-zone tests also leave a word that the range tests after them take
// as their distance when no ship can be targeted: the entry's x - 0x5000
// (0xCC00 to 0xFFFF inside the zone).
struct FireZone {
  u16 word;
  Flags flags;
};
u16 fire_zone_word(u32 body);
// y 0x0200-0x3C00 and x 0x1C00-0x4FFF; outside while objects are frozen.
FireZone is_outside_fire_zone(u32 body);
// x 0x1C00-0x4FFF only.
FireZone is_outside_fire_zone_x(u32 body);
// y 0x0200-0x3C00 and x below 0x5000; off screen while objects are frozen.
Flags is_off_screen_exact(u32 body);
// x below 0x5C00, and the screen y outside 0x5A00-0xE1FF.
Flags is_off_screen_near(u32 body);
// x outside 0x6E00-0xE1FF, and the screen y outside 0x6A00-0xD1FF.
Flags is_off_screen_scrolled_wide(u32 body);
// x outside 0x7400-0xF7FF, and the screen y outside 0x6A00-0xD1FF.
Flags is_off_screen_scrolled_tall(u32 body);

// ---- Targets and aiming -----------------------------------------------------------------
//
// A ship can be targeted while its flags word has bit 15 set and bit 8 clear.
// An object's preferred target is its slot byte +5 (0 player 1, else player 2).

// The target ship's record and the other one's; the carry when neither ship
// can be targeted (the records then as given, the preferred one first).
struct TargetShips {
  u32 target;
  u32 other;
  Flags flags;
};
TargetShips get_target_ship(u32 slot);
// The preferred ship if it can be targeted, else the other one (the two swap).
TargetShips pick_targetable_ship(u32 preferred, u32 other);
// 0x10 when player 1's ship can be targeted, plus 0x08 for player 2's: the
// positions of the hit bits in a body entry's byte +0.
u8 live_ship_hit_bits();
// The direction 0-63 from the entry to the target ship (to the preferred ship
// when neither can be targeted).
template <int V>
u16 direction_to_target_entry(u32 slot, u32 body);
// The entry's whole direction byte = that direction.
template <int V>
void aim_direction_at_target(u32 slot, u32 body);
// One step of turn_toward_target toward that direction.
template <int V>
void aim_body_at_target(u32 slot, u32 body);
// The entry's direction one step toward the target direction, the shorter way
// (-1 when they lie 32 apart), 0-63; gives it.
u8 turn_toward_target(u32 body, u32 target_direction);
// The direction from a point to the target ship, and the ship's position.
struct ShipAim {
  u16 direction;
  u16 ship_x;
  u16 ship_y;
};
template <int V>
ShipAim direction_to_target_ship(u16 x, u16 y, u32 slot);
// An enemy bullet's preferred target: player 2 when not 0 (see EnemyBullet).
inline constexpr Field<u16> bullet_target{40};
// An enemy bullet prefers player 2 when its word +40 is not 0. The carry when
// neither ship can be targeted (no direction then).
struct BulletAim {
  u16 direction;
  Flags flags;
};
template <int V>
BulletAim aim_bullet_at_target(u32 bullet);
// The entry's direction and the direction to the target ship, each rounded to
// one of 16 sectors (multiples of 4); carry clear when they are the same, else
// set with n = bit 15 of target - own.
struct SectorComparison {
  u16 target_sector;
  u16 own_sector;
  Flags flags;
};
template <int V>
SectorComparison compare_target_sector(u32 slot, u32 body);
// The preferred target by the ships in play (bit 15 only): player 1 unless only
// player 2 plays; player 2 unless only player 1 plays; and by frame_count,
// each in turn for 128 frames.
void pick_target_p1_first(u32 slot);
void pick_target_p2_first(u32 slot);
void pick_target_alternating(u32 slot);
// 0x7FFF for a ship out of play (bit 15 clear), else approx_distance from the
// ship to the entry.
u16 ship_distance(u32 ship, u32 body);
// The smaller of the two ships' distances to the entry, and player 1's.
struct NearestShip {
  u16 distance;
  u16 p1_distance;
};
NearestShip nearest_ship(u32 body);
// With a ship to target, distance = nearest_ship (the nearer ship, not
// necessarily the target); else it keeps its value. Carry: distance < limit.
Flags is_target_in_range(u16 limit, u32 slot, u32 body, u16& distance);
// The same against the stage's limit, the word of the table at ROM 0x007A4C
// that 2 x stage indexes (read at the address the index gives, also for
// stage values outside the table), which it gives back.
struct StageRange {
  u16 limit;
  Flags flags;
};
StageRange is_target_in_stage_range(u32 slot, u32 body, u16& distance);
// |entry y - ship y| >> 1, and the ship's y.
struct HalfYDistance {
  u16 distance;
  u16 ship_y;
};
HalfYDistance half_y_distance(u32 ship, u32 body);
// The smaller half y distance of the ships in play (0x7FFF for one out of
// play), and a record: p2_ship when both play and player 1's is the smaller,
// else p1_ship.
struct ShipAcross {
  u16 distance;
  u32 ship;
};
ShipAcross nearest_ship_across(u32 body);

// ---- Task-slot words that several object routines share -------------------------------

// Per type: a claim of map_cell_flags (0xFFFF none), or a blast's speed and direction.
inline constexpr Field<u16> object_word_22{22};
// Per-type state words of an object slot, as the types' set-ups and update
// handlers use them (clear_type_words clears them; +32 takes the type's start
// value).
inline constexpr Field<u16> object_word_24{24};
inline constexpr Field<u16> object_word_26{26};
inline constexpr Field<u16> object_word_28{28};
inline constexpr Field<u16> object_word_30{30};
inline constexpr Field<u16> object_word_32{32};
inline constexpr Field<u16> object_word_34{34};
inline constexpr Field<u16> object_word_36{36};
inline constexpr Field<u16> object_word_40{40};  // enemy 0x19164: 1 when it faces the other way
inline constexpr Field<u16> object_word_46{46};
inline constexpr Field<u16> object_word_56{56};
// A boss attachment: the position that sync_body_positions copies into its
// entries, and a word it clears.
inline constexpr Field<u16> attachment_word_30{30};
inline constexpr Field<u16> attachment_x{32};
inline constexpr Field<u16> attachment_y{34};
// The type's ROM data; for a large enemy, the next entry of its damage-effect list.
inline constexpr Field<u32> object_rom_data{54};

// ---- Spawning through the spawn template ------------------------------------------------
//
// Objects start objects through one 24-byte block that spawn_from_template
// copies into the new task slot's bytes +16 to +39. Whatever a spawner leaves
// unwritten is carried into the next object. Bytes +16 and +17 are also
// hit_test_ship_bits, which the frame end writes before each ship hit test.
inline constexpr RamArea spawn_template{0x108820, 24};
// The fields as the blast effect (type 0x18) reads them; other types give them
// meanings of their own.
inline constexpr Field<u32> template_parent{0};  // the parent body entry
inline constexpr Field<u16> template_word_4{4};
inline constexpr Field<u16> template_heading{6};  // speed in the high byte, direction in the low
inline constexpr Field<u16> template_blast_mode{8};
inline constexpr Field<u16> template_word_10{10};
inline constexpr Field<u32> template_offset{12};       // x offset in the high word, y in the low
inline constexpr Field<u16> template_pickup{16};       // a pickup kind, 0 none
inline constexpr Field<u16> template_debris{18};       // high byte: debris on; low byte its palette
inline constexpr Field<u16> template_debris_kind{20};
inline constexpr Field<u16> template_last{22};         // written by none of the spawn routines
// The task slot index that the spawns search from.
inline constexpr u16 spawn_first_slot = 7;

// start_task from the index with the longs for slot +4 and +8 and the start
// long (type, flags and two type bytes for +12 to +15), then the template into
// the slot's bytes +16 to +39. The carry when no slot was free: nothing is
// written then.
StartedTask spawn_from_template(u16 index, u32 param1, u32 param2, u32 start_long);
// One object from slot 7 on: template +0 the parent, +6 the heading, +12 the
// offset, every other word but +22 zero; both slot longs 0. d0 ends 7, and the
// caller's registers of the two longs 0.
StartedTask spawn_with_template(u32 start_long, u32 parent, u16 heading, u32 offset);
// A blast object: a type-0x18 object started through spawn_with_template with
// a destroyed object's entry as its parent. Kills, destroyed parts and blast
// tables all give their blasts in this form.
struct BlastObject {
  u32 type_long;  // 0x18, object flags, the blast entry's flags low byte, start delay
  u16 heading;    // the blast entry's speed (high byte) and direction (low byte)
  u32 offset;     // added to the parent's x:y long as one 32-bit sum
};
// Blast effects (type 0x18) around the parent, each from slot 7 on with the
// two longs, at the offsets of the group's ROM list and start delays 0, 3, 6 ...
// frames; a failed start goes on with the next. The first one's heading is the
// high word of d0 as the caller left it, the others' 0 (d0 ends 7); template
// +8 = 0xFFFE. Four with attribute 0x25:
template <int V>
void spawn_object_group(u32 parent, u32 param1, u32 param2, u32& d0);
// Eight, the attribute alternating 0x25 and 0x2D, each scattering debris of
// kind 1 in the parent's palette (template +18 = 0x0100 | parent byte +2, +20 = 1).
template <int V>
void spawn_object_group_fixed(u32 parent, u32 param1, u32 param2, u32& d0);

// ---- Small object pools -------------------------------------------------------------
//
// Each allocator takes the first entry, in address order, whose first word (a
// pair's first long) is 0, and fills it. Nothing clears an entry first: bytes
// the filler skips keep what its last user left. A full pool gives the carry
// and writes nothing; most callers do without the thing.

// event_object_pool (above) is run by run_event_objects, task 4.
// Debris pieces, run by task 57's debris pass.
inline constexpr RamRecords debris_pool{0x106694, 20, 32};
inline constexpr Field<u16> debris_kind{16};  // the kind with bit 3 cleared
inline constexpr Field<u16> debris_life{18};  // frames left
// 16 requests of {long target address, long offset}, free while the first long is 0.
inline constexpr RamRecords pair_queue{0x108798, 16, 8};
inline constexpr Field<u32> pair_target{0};
inline constexpr Field<u32> pair_offset{4};
// 50 words, bit 15 set while claimed; claim_free_entry hands out the low 15 bits
// as they stand, and take_map_cell_flag frees word k for the identifier 2800 + 16k.
inline constexpr RamArray<u16, 50> map_cell_flags{0x107314};  // also called token_table

// A pool entry found, or with the carry the address just past the pool.
struct PoolEntry {
  u32 entry;
  Flags flags;
};
// The first entry of the pool whose word +0 is 0.
PoolEntry first_free_entry(RamRecords pool);

// An effect of the kind on the source at the offset (x in the high word), in
// the first free effect entry.
template <int V>
Flags alloc_pool40(u16 kind, u32 source, u32 offset);
// An event object of the kind at the source's place. Kinds 2 and 4 show the
// picture long (attribute in the high word, code in the low), the size and the
// offsets (x in the high word); other kinds take them from the kind's record.
template <int V>
Flags alloc_pool30(u16 kind, u32 source, u32 picture, u16 size, u32 offsets);
// Writes words +0 to +14 of the entry; on odd frames a kind's own picture has
// 4 added to its byte +3.
template <int V>
void fill_event_object(u32 entry, u16 kind, u32 source, u32 picture, u16 size, u32 offsets);
// A pickup of the kind at the source's place; the kind register ends kind x 4
// after a fill.
Flags spawn_pickup(u32& kind, u32 source);
// Words +0 to +22 of the entry: the kind, the place and the kind's nine record words.
void fill_pickup(u32 entry, u16 kind, u32 source);
// A debris piece of the kind at the source's place, in the source's palette,
// with a random life, speed and direction; gives the entry, and the value the
// fill leaves in its data register: the piece's direction, or for kinds 4 and
// 5 the byte offset (0, 2 ... 14) of the sprite code picked. A full pool
// gives no value (the caller's register stays as it was).
struct DebrisPiece : PoolEntry {
  u16 value;
};
template <int V>
DebrisPiece spawn_debris(u16 kind, u32 source);
// Kinds 8 to 15 are the pieces of kinds 0 to 7 thrown to the other side
// (direction + 32) with records of their own; kinds 4 and 5 get a random
// sprite. Gives the value that spawn_debris hands on.
template <int V>
u16 fill_debris(u32 entry, u16 kind, u32 source);
// A request of the address and the offset in the first free pair entry; dropped
// when all are in use.
void push_pair(u32 address, u32 offset);
// The first free pair entry, for the caller to write. With all 16 in use the
// carry and the address past the queue: the caller writes nothing then.
PoolEntry find_free_pair_entry();
// A claim of the first map_cell_flags word with bit 15 clear: its value before
// (bit 15 clear) and the number of words after it. With none free, 0xFFFF (kept
// by the claimers as their mark of no claim), a count of 0xFFFF and the carry.
struct MapClaim {
  u16 value;
  u16 count;
  Flags flags;
};
MapClaim claim_free_entry();
// In the second loop, unless a bomb is going off, a bomb item at the source.
template <int V>
void spawn_loop2_item(u32 source);

// ---- Sprites by direction, offsets and position copies ------------------------------------

// A sprite for a direction: the attribute byte with its flip bits 2-3 replaced
// (the table's bits added), the code, and the sector x 2.
struct DirectionSprite {
  u8 attribute;
  u16 code;
  u16 sector2;
};
// By 16 sectors (directions 62 and 63 fall in sector 0) or by 32.
template <int V>
DirectionSprite sprite_for_direction16(u8 attribute, u8 direction);
template <int V>
DirectionSprite sprite_for_direction32(u8 attribute, u8 direction);
// The entry's sprite code from a table of 17 codes over the half turn 0-32
// (ROM or RAM); the other half mirrored by the vertical flip bit. Gives the
// table's byte offset used.
u16 set_sprite_by_direction(u8 direction, u32 table, u32 body);
// Takes an offset back off the entry's position, mirrored by its flips; gives
// the offset as applied.
struct AppliedOffset {
  u16 dx;
  u16 dy;
};
AppliedOffset move_back_by_offset(u32 body, u16 dx, u16 dy);
// A boss attachment: ten entries from the given one placed at the slot's
// attachment position (y less this frame's scroll); gives the long x:y.
u32 sync_body_positions(u32 slot, u32 body);
void clear_slot_word_22(u32 slot);

// ---- Stage-map probes and claims --------------------------------------------------------
//
// A ground object's overlay is queued on draw list A only where the stage's
// rule passes the colour group (bits 8-13 of the attribute word) of the layer-1
// cell under it. Stage values outside 0-4 read the words their index names.

// The overlay's point carried onto the map: x less 0x1000 and 8 pixels a width
// cell, y' = y less 0x200 a height cell (both without their fractions), the
// row three quarters of the way from stage_map_offset to y'. Gives both.
struct MapPoint {
  u16 column;
  u16 row;
};
template <int V>
MapPoint probe_stage_map(u16 x, u16 y, u16 attribute, u16 code, u16 size);
// The map point alone, without the map test and the drawing (the arithmetic
// that probe_stage_map charges).
MapPoint stage_map_point(u16 x, u16 y, u16 size);
template <int V>
void check_map_cell_and_draw(u16 column, u16 row, u16 attribute, u16 code, u16 size);
// Frees the claim of an identifier 2800 + 16k (k 0-49): bit 7 of the byte at
// map_cell_flags + (p - 2800) / 8; nothing for p outside 2800-3584. z: the bit
// was clear already.
Flags take_map_cell_flag(u16 identifier);

// ---- Destruction, blasts and damage effects ----------------------------------------------
//
// The blast of an entry plays the script of its blast class (flags bits 0-3)
// from rom_012DC0, blinking by the class's word of rom_012DA0; the blast's end
// ends the object. The mode value's low word, m = its complement:
//   0: attributes kept, nothing locked;
//   m >= 4 (0x0001-0x7FFF, and 0x8004-0xFFFB with bit 2 set): attributes
//     cleared, lock m;
//   0xFFFC-0xFFFF: attributes kept, lock m = 3-0 (the bytes the script keeps);
//   0x8000-0xFFFF with bit 2 clear: a delayed start, sprite 0x4009 (16 x 16,
//     8 pixels up and left) for the high word's count of frames, lock m less bit 2.
// Every mode clears the bomb blink, and all but the delayed start the sprite code.
inline constexpr u16 delayed_blast_sprite = 0x4009;

// Turns the entry into a blast and runs its first frame; gives the body
// register that run_body_script leaves.
template <int V>
u32 start_blast_script(u32 mode, u32 body, u32 slot);
// The whole object into one blast on its first entry: the named entry's word
// +24 = the mode word, entries 1 to n freed at once (and slot bytes +4 and +5
// cleared), then the first entry's word +24 as the mode word.
template <int V>
u32 destroy_object(u32 mode, u32 body, u32 slot);
// A blast in mode 0 that no longer follows a layer's scroll (+18 = 0); the
// small and quiet forms request sound 0x6234 and 0x6233 first.
template <int V>
u32 stop_and_blast(u32 body, u32 slot);
template <int V>
u32 stop_and_blast_small(u32 body, u32 slot);
template <int V>
u32 stop_and_blast_quiet(u32 body, u32 slot);
// Five debris pieces at the entry, each of a random kind: 12 or 13, 4 or 5, or
// any; a full pool drops pieces, the random table is stepped five times all the same.
template <int V>
void spawn_debris_burst_k12(u32 body);
template <int V>
void spawn_debris_burst_k4(u32 body);
template <int V>
void spawn_debris_burst(u32 body);
// A beaten boss's blow to every hittable entry of body_pool_a: both hit bits
// and 4096 off word +24. Leaves 4096 and a loop count of 0xFFFF.
struct DamageRegisters {
  u16 damage;
  u16 count;
};
DamageRegisters damage_all_bodies();
// With a tag (byte +30) on the entry: every body_pool_a entry of that tag,
// free or not, made hittable, then the object ends. Tag 0: nothing.
void expose_tagged_bodies(u32 slot, u32 body);
// The next effect of the damage list at slot long +54 once the entry's health
// is no more than its threshold: 8-byte entries {u16 threshold (bit 15 ends),
// u16 kind, u32 offset}, one a call, on the object's first entry.
template <int V>
void spawn_damage_effect(u32 slot, u32 body);
// The same with 10-byte entries {u32 threshold (bit 31 ends), u16 kind, u32
// offset}, firing while the threshold is not below the value.
template <int V>
void spawn_damage_effect_long(u32 slot, u32 value);
// The late bosses' palette fade (state 0x24) over the fade data at the address.
void start_boss_fade(u32 data);

// ---- Score awards and the hit chain ---------------------------------------------------

// Where add_bcd_score leaves its address registers, with the extend flag that
// holds the carry out of the counter's first byte.
struct BcdAddition {
  u32 source;       // 0x101776
  u32 destination;  // the destination end less 4
  Flags flags;
};
// Adds the BCD long at 0x101776-0x101779 (it always reads its source there)
// into the four bytes before destination_end, decimal-adjusted byte by byte from
// the last; the carry out of the first byte is dropped, so counters wrap at
// 100,000,000. The low word of count ends 0.
BcdAddition add_bcd_score(u32 source_end, u32 destination_end, u32& count);
// HitBits: bit 4 player 1 earned it, bit 3 player 2 (both may be set, each is
// paid in full); the callers take them from the hit entry's byte +0 and clear them there.
inline constexpr u8 hit_bits_p1 = 0x10;
inline constexpr u8 hit_bits_p2 = 0x08;
// Both hitters' bits of a body entry's byte +0 (body_hit_by_p1 | body_hit_by_p2
// of its flags word; hit_by_p1, hit_by_p2): the hits an update reads with this
// mask and clears with its complement.
inline constexpr u8 hit_bits_mask = hit_bits_p1 | hit_bits_p2;
inline constexpr u16 hit_sound = 0x225D;
// A hit that does not destroy: its sound unless the entry's silent-hit bit is
// set, then 10 points to each hitter (none while the boss is beaten).
template <int V>
void award_hit(u8 hit_bits, u32 body);
// A kill worth the BCD points: for each hitter, player 1 first, the points into
// the point counter and a step of the hit chain (see HitChainRecord). Nothing
// at all while the boss is beaten. No sound.
void award_kill(u8 hit_bits, u32 points);

// ---- Enemy bullets ----------------------------------------------------------------------
//
// EnemyBullet: a 64-byte slot; its first 16 bytes have the draw request layout.
// A slot is free while its word +0 is 0. Nothing clears a slot when it is
// freed or reused: what the spawner and the kind's set-up do not write keeps
// what the last bullet left there.
inline constexpr RamRecords enemy_bullets{0x104E94, 75, 64};
// The spawners' ranges: 55 common slots, and two banks of ten for the area-1 boss.
inline constexpr RamRecords common_bullets{enemy_bullets.address, 55, 64};
inline constexpr RamRecords boss_bullets_1{enemy_bullets.address + 55 * 64, 10, 64};
inline constexpr RamRecords boss_bullets_2{enemy_bullets.address + 65 * 64, 10, 64};
inline constexpr Field<u16> bullet_control{0};
inline constexpr Field<u16> bullet_attributes{2};
inline constexpr Field<u8> bullet_attributes_high{2};
inline constexpr Field<u8> bullet_attributes_low{3};  // bits 2-3 the flips, 4-5 the priority
inline constexpr Field<u16> bullet_sprite_code{4};
inline constexpr Field<u32> bullet_position{6};  // x in the high word, y in the low
inline constexpr Field<u16> bullet_x{6};         // 1/64 pixel
inline constexpr Field<u16> bullet_y{8};
inline constexpr Field<u16> bullet_size{10};
inline constexpr Field<u16> bullet_x_offset{12};
inline constexpr Field<u16> bullet_y_offset{14};
inline constexpr Field<u16> bullet_end_code{16};  // the three-frame cycle's first code + 27
inline constexpr Field<u8> bullet_speed{26};
inline constexpr Field<u8> bullet_direction{27};
// Kind 9: the turn countdown, bit 0 the target taken, the target direction.
inline constexpr Field<u8> bullet_turn_countdown{28};
inline constexpr Field<u16> bullet_turn_word{28};
inline constexpr Field<u8> bullet_turn_flags{29};
inline constexpr Field<u8> bullet_turn_target{30};
inline constexpr Field<u32> bullet_parent{32};         // the BodyEntry, 0 none
inline constexpr Field<u32> bullet_parent_offset{36};  // added to the parent's x:y long
inline constexpr Field<u8> bullet_owner{41};           // the firer's slot byte +5
inline constexpr Field<u16> bullet_code_step{42};
inline constexpr Field<u16> bullet_velocity_x{44};
inline constexpr Field<u16> bullet_velocity_y{46};
// Timers and phases of single kinds.
inline constexpr Field<u16> bullet_word_48{48};
inline constexpr Field<u8> bullet_byte_48{48};
inline constexpr Field<u8> bullet_byte_49{49};
inline constexpr Field<u16> bullet_word_50{50};
inline constexpr Field<u8> bullet_byte_50{50};
inline constexpr Field<u16> bullet_word_52{52};
inline constexpr Field<u8> bullet_byte_56{56};  // kind 16's target direction

// Bits of the control word +0; bits 0-6 are the kind.
inline constexpr u16 bullet_in_use = 0x8000;
inline constexpr u16 bullet_hit = 0x1000;  // set by the ship hit test: removed at the next pass
inline constexpr u16 bullet_direction_start = 0x0400;
inline constexpr u16 bullet_alternate = 0x0200;  // the plain start's palette; a kind's toggle
inline constexpr u16 bullet_started = 0x0100;
inline constexpr u16 bullet_straight = 0x0080;   // moves by the velocity words
inline constexpr u16 bullet_kind_mask = 0x007F;

// Counts the bullets made with a direction-dependent start; bits 0-1 the sprite phase.
inline constexpr RamWord bullet_counter{0x1088A6};
// Kind 9 flies at this + 20 after its turn (48 in the second loop); the area-3 boss
// raises it. Other names: homing_bullet_speed_bonus, kind9_speed_bonus, homing_speed_offset.
inline constexpr RamWord homing_bullet_speed{0x102258};

// The bullet patterns: a long a kind at ROM 0xBEE8 to a 14-byte record (control
// word, attribute, code, size, x and y offsets, base speed in the low byte).
// The start table at ROM 0xC0A8: 8 bytes for each pair of directions of the
// half turn (code, x and y offsets, attribute bits), mirrored for the other half.
inline constexpr u32 bullet_start_table = 0x00C0A8;

// A bullet of the kind (its low 7 bits) in the direction, at the position (x in
// the high word), or on the parent (not 0) at the offset, in the first free
// common slot. Nothing while fire_off_timer, objects_frozen or bullets_off is
// set; the carry when no slot was free. The speed is the pattern's base speed
// plus bullet_rank / 2 (low byte).
// What it hands back: the carry when no slot was free, and the direction
// register as it leaves it, the direction given but for pattern 26, whose
// set-up works the velocity out in that register.
struct BulletShot : Flags {
  u16 d1 = 0;
};
template <int V>
BulletShot spawn_enemy_bullet(u16 kind, u8 direction, u32 position, u32 parent, u32 offset, u32 slot);
// The area-1 boss's copies: their own ten slots, the whole kind word as the
// index; bank 1 stops for fire_off_timer and objects_frozen, bank 2 only for
// objects_frozen.
template <int V>
Flags spawn_boss_bullet_bank1(u16 kind, u8 direction, u32 position, u32 parent, u32 offset, u32 slot);
template <int V>
Flags spawn_boss_bullet_bank2(u16 kind, u8 direction, u32 position, u32 parent, u32 offset, u32 slot);
// Fires from the position plus the offset (x in the high word), each half
// added as a word of its own and negated by the body's flips (bit 3 x, bit 2
// y); the offset register comes back with its halves exchanged, as applied.
template <int V>
void spawn_enemy_bullet_offset(u16 kind, u8 direction, u32 position, u32& offset, u32 flip_body, u32 parent,
                               u32 slot);
// Fires from the position plus the long of the table at the direction word
// (a signed byte offset), one 32-bit addition; the direction is its low byte.
// Gives the long read.
template <int V>
u32 spawn_enemy_bullet_from_part(u16 kind, u16 direction, u32 position, u32 table, u32 parent, u32 offset,
                                 u32 slot);
// Fires only while the zone body is inside the fire zone.
template <int V>
void spawn_enemy_bullet_in_zone(u16 kind, u8 direction, u32 position, u32 zone_body, u32 parent, u32 offset,
                                u32 slot);

// The kinds' set-ups, run on the new bullet (slot: the firer's task slot).
// An empty routine: also what velocity_from_direction calls where no sign changes.
void bullet_setup_none();
void setup_bullet_kind9(u32 bullet, u32 slot);
void setup_bullet_kind12(u32 bullet);
void prepare_bullet_kind12(u32 bullet);
void setup_bullet_kind13(u32 bullet);
void prepare_bullet_kind13(u32 bullet);
void setup_bullet_kind17(u32 bullet);
void setup_bullet_kind18(u32 bullet);
void setup_bullet_kind20(u32 bullet);
void setup_bullet_kind21(u32 bullet);
void setup_bullet_kind23(u32 bullet, u32 slot);
void setup_bullet_kind24(u32 bullet, u32 slot);
void prepare_bullet_kind24(u32 bullet, u32 slot);
// Gives the direction register as velocity_from_direction leaves it.
u16 set_bullet_velocity(u32 bullet);

// Once a frame, every slot in order: all cleared while the boss is beaten; a
// bullet removed while a first-stage bomb goes off (bomb_flags not 0, bit 0
// clear), outside the window (x 0x5000, y 0x3C00 or more) or marked hit; the
// rest moved with the ground scroll and by velocity or heading, drawn, then
// the kind's first-pass routine (started bit clear) or its later-pass routine.
template <int V>
void run_enemy_bullets();

// Kind routines: each takes the bullet's slot address.
// Started bit; the kind's code, size and offsets from its ROM rows, with bit 9
// also the attribute's high byte.
template <int V>
void bullet_start_plain(u32 bullet);
// Started bit; size 0x0101, offsets -8 pixels, the direction's picture from
// the frame table with attribute 0x3930.
template <int V>
void bullet_start_animated(u32 table, u32 bullet);
// The attribute by the direction's sector, the code at table + the sector's
// offset word, the end code = that code + 27.
template <int V>
void set_bullet_sprite_by_direction(u16 attribute, u32 table, u32 bullet, u8 direction);
void bullet_kind0_step(u32 bullet);  // codes 0x400-0x402
void bullet_kind1_step(u32 bullet);  // codes 0x403-0x405
void bullet_kind3_step(u32 bullet);  // the three-frame cycle, code steps of 9
template <int V>
void bullet_kind10_step(u32 bullet);
void bullet_kind12_step(u32 bullet);
void bullet_kind18_step(u32 bullet);
// The plain start, then the velocity scattered by 2 (kind 19) or 8 (kind 22)
// times two random bytes.
template <int V>
void bullet_kind19_start(u32 bullet);
template <int V>
void bullet_kind22_start(u32 bullet);
template <int V>
void bullet_kind9_step(u32 bullet);
void bullet_kind13_step(u32 bullet);
template <int V>
void bullet_kind16_start(u32 bullet);
template <int V>
void bullet_kind16_step(u32 bullet);
template <int V>
void bullet_kind17_start(u32 bullet);
template <int V>
void bullet_kind17_step(u32 bullet);
void bullet_kind20_step(u32 bullet);
void bullet_kind21_start(u32 bullet);  // kinds 21 and 25
void bullet_kind21_step(u32 bullet);
template <int V>
void bullet_kind23_step(u32 bullet);
template <int V>
void bullet_kind24_step(u32 bullet);
// On the parent and a step of the charge; true when ready to launch (false
// when the bullet was removed).
bool attach_bullet_kind21(u32 bullet);
// On the parent, or removed (false) once the parent runs its body script.
bool bullet_follow_parent(u32 bullet);
void step_bullet_turn_timer(u32 bullet);
