// Game program (US): the steps of the frame that every enemy type runs, each
// written once: blast test, movement, view test with a seen flag, hit test
// with flash, normal colour and low-health blink, kill, draw. A type calls the
// steps in its own order and adds only what is its own; each step charges the
// instructions it stands for and keeps its caller's order of steps.
#pragma once
#include "board/m68k_prelude.h"
#include "game/objects/objects.h"

// ---- The hit test ------------------------------------------------------------------
//
// Hits are the entry's byte +0 & 0x18 (bit 4 player 1, bit 3 player 2). A hit
// frame XORs the colour byte +2 with the type's flash mask (most masks turn the
// normal colour into 0x1F); a frame without hits writes the normal colour back.

// Whether a hit pays its hitters (award_hit: the hit sound and 10 points each).
// sound_only: award_hit with no hitters, so the hit sounds but pays nobody.
enum class HitAward : u8 { none, paid, sound_only };

// Where a type has its flash mask and normal colour: immediates of its code
// (eori #mask and move #colour to the attribute byte), or bytes read into data
// registers first (entry_colour), the sources of eor Dn and move Dn.
enum class ColourSource : u8 { immediate, registers };

// The whole hit test of a frame: the hits read and, when any is set, cleared
// and paid by the award; then the flash (colour XOR mask) or the normal colour.
// Gives the hits.
template <int V>
u8 hit_test(u32 body, HitAward award, u8 mask, u8 normal, ColourSource colours = ColourSource::immediate);
// A colour byte of the entry (a type's flash mask or normal colour in its
// per-type bytes), read into a register for the hit test.
u8 entry_colour(u32 body, Field<u8> byte);

// The low-health blink: colour 0x35 on the two frames in 16 where frame_count
// & 0x0E is 0, while health word +24 is below the threshold (unsigned). Run
// on frames without hits. True when it blinked.
inline constexpr u8 blink_colour = 0x35;
bool blink_low_health(u32 body, u16 threshold);
// The blink colour turned back into the normal one, before the hit test.
void end_blink(u32 body, u8 normal, ColourSource colour = ColourSource::immediate);

// Health word +24 negative: the entry is shot down.
bool shot_down(u32 body);

// ---- The kill ----------------------------------------------------------------------

// The kill's points (BCD) to its hitters (award_kill: nothing while the boss is beaten).
void award_kill_points(u8 hits, u32 points);
// The blast's sound request.
template <int V>
void blast_sound(u16 code);
// The body no longer follows its layer's scroll (word +18 = 0), and the object
// becomes one blast on its first entry: destroy_object with the mode word.
template <int V>
void blast_object(u32 slot, u32 body, u16 mode);
// The blast's sound, then the object's blast: in the US program word +18 = 0
// and destroy_object in mode 0 (blast_object); in the Japanese program
// destroy_object with the sound code left as its option (and health word),
// word +18 kept.
template <int V>
void sound_and_blast(u32 slot, u32 body, u16 sound);
// The kill in its order: the points, the sound, word +18 = 0, destroy_object.
template <int V>
void kill(u32 slot, u32 body, u8 hits, u32 points, u16 sound, u16 mode);

// The kill of a token holder: the points, the token back, the sound, word +18 =
// 0 and destroy_object with blast mode 0.
template <int V>
void kill_with_token(u32 slot, u32 body, u8 hits, u32 points, u16 sound);

// ---- The first block's frame steps ------------------------------------------------------

// While the entry's blast script runs (flags bit 8) the frame is the script's
// step and nothing else; true then.
template <int V>
bool blast_script_plays(u32 slot, u32 body);
// The motion script's pass with the gun's direction kept: +27 into the slot's
// store, the pass, the store back into +27.
void move_keeping_gun(u32 slot, u32 body, Field<u8> gun_store);
// A wreck picture left on the ground: an event-pool entry of kind 2 at the entry.
struct GroundWreck {
  u16 attribute;
  u16 code;
  u16 size;
  u16 x_offset;
  u16 y_offset;
};
template <int V>
void leave_wreck(u32 body, const GroundWreck& wreck, u16 kind = 2);

// ---- The range step ------------------------------------------------------------------

// Whether the target ship lies nearer than the stage's limit
// (is_target_in_stage_range for the entry), which refuses the shot. With no
// ship to target, the distance compared is the word the fire-zone test left
// (FireZone::word, the entry's x - 0x5000): inside the zone 0xCC00 to 0xFFFF,
// so with a stage limit below 0xCC00 no ship counts as near and the shot goes
// toward the ship record that get_target_ship hands back.
bool target_too_near(u32 slot, u32 body, u16 zone_word);
// The fire-zone test and then the range step on the same entry: true when the
// shot may go.
bool may_fire_in_zone(u32 slot, u32 body);
// The same behind the fire zone's x test alone (is_outside_fire_zone_x).
bool may_fire_in_zone_x(u32 slot, u32 body);

// ---- Guns by sixteen sectors ---------------------------------------------------------
//
// A direction 0-63 falls in one of 16 sectors s = (d + 2) & 0x3C (0, 4 ... 60;
// 62 and 63 in sector 0): a gun's bullet direction, the byte offset into its
// muzzle table of 16 longs, and its picture.

constexpr u8 gun_sector(u8 direction) { return static_cast<u8>((direction + 2) & 0x3C); }
// The sector of the entry's direction byte +27.
u8 sector_of(u32 body);
// The direction 0-63 from the entry to the target ship (the preferred ship's
// record when none can be targeted).
template <int V>
u8 direction_to_ship(u32 slot, u32 body);

// A move of the entry by a speed in a direction (move_in_direction; nothing
// while objects are frozen or for speed 0).
void move_entry(u32 body, u8 speed, u8 direction);

// The fire timer and its reload as two bytes of the entry (+30 and +31 for
// most guns): while the timer is not 0 it counts down and no shot is due; at 0
// it stays 0 and the shot is tried every frame until it goes.
inline constexpr Field<u8> fire_timer{30};
inline constexpr Field<u8> fire_interval{31};
// The start of a sixteen-sector gun's shot: the entry's position long plus the
// muzzle table's long at the sector (one 32-bit sum).
u32 muzzle_start(u32 body, const RomTable& muzzles, u8 sector);
bool shot_due(u32 body, Field<u8> timer = fire_timer);
// The timer reloaded from the interval as the shot goes.
void reload_fire_timer(u32 body, Field<u8> timer = fire_timer, Field<u8> interval = fire_interval);

// A countdown byte of the entry less one; true when it reached 0.
bool countdown_ends(u32 body, Field<u8> countdown);

// A burst's bytes: between bursts the shots left equal the shots per burst.
bool between_bursts(u32 gun, Field<u8> shots_left, Field<u8> per_burst);
// A shot of the burst counted: one fewer left; after the last the count starts
// again at the reload and the countdown to the next shot becomes the pause.
// True when the burst ended.
template <typename T>
bool count_burst_shot(u32 gun, Field<T> shots_left, T reload, Field<u8> next_shot, Field<u8> pause);

// A sixteen-sector gun turned one step toward its target (aim_body_at_target)
// and its picture: the code base + scale x (s / 4), scale 9 or 4 (base + s).
// Gives the sector s.
template <int V>
u8 aim_sector_gun(u32 slot, u32 gun, u16 base, u8 scale);
// The shot along the sector from the entry's position plus the muzzle table's
// long at the sector (spawn_enemy_bullet_from_part), no parent.
template <int V>
void fire_from_muzzle(u32 slot, u32 gun, u16 pattern, u8 sector, u32 muzzles);

// ---- The token and the map sprite ---------------------------------------------------------
//
// A type that draws a map sprite holds a token of map_cell_flags (body word
// +28 for most), 0xFFFF when the claim found none.

inline constexpr Field<u16> body_token{28};
// A claim into the token word.
void claim_token(u32 record, Field<u16> token = body_token);
// The token handed back (take_map_cell_flag).
void return_token(u32 record, Field<u16> token = body_token);
// On odd frames: with no token (bit 15 set) a new claim, else the map sprite
// through probe_stage_map at the entry's place with size 0x0101. The attribute
// and code are worked out only when the sprite is drawn.
template <int V>
void token_map_sprite(u32 body, u32 record, Field<u16> token, u16 attribute, u16 code);
// The view test that ends a token holder: out of view (is_off_screen_near) its
// token goes back and the object ends; true then.
bool left_view_with_token(u32 slot, u32 body);
// The same view test for an object without a token: out of view it ends; true then.
bool left_view_near(u32 slot, u32 body);
// The same with a seen mark, a bit of a slot byte set in every frame in view:
// out of view the object ends only once the bit is set; true then.
bool left_view_once_seen(u32 slot, u32 body, Field<u8> seen, u8 bit);

// ---- Guns that turn every fourth frame ----------------------------------------------------

// On frames where frame_count & 3 is 0, one step of the gun toward its target
// (aim_body_at_target); the other frames leave its direction.
template <int V>
void aim_every_fourth_frame(u32 slot, u32 gun);
// The gun's picture by its sector s: code word +4 = base + s. Gives s.
u8 show_sector(u32 gun, u16 base);

// ---- Damage sensors -----------------------------------------------------------------------
//
// A type with sensors keeps its hit points in a pool word of its own and uses
// the health words +24 of some entries as sensors: each frame without hits sets
// them to 0x7FFF, and on a hit frame 0x7FFF - health is what the entry lost
// since the last frame without hits. The type's sum of these losses is the
// frame's damage to the pool; a run of hit frames takes the whole loss again
// each frame.
inline constexpr u16 sensor_rest = 0x7FFF;
// One term of a type's sum: the entry's loss counted weight times.
struct Sensor {
  u8 entry;
  u8 weight;
};
// The sensor of the entry set back to 0x7FFF.
void reset_sensor(u32 entry);
// The type's damage: the losses of its sensors, weighted, as one 16-bit sum.
u16 sensor_damage(u32 body, const Sensor* sensors, u32 count);
// The pool word of the record less the damage; true when it went negative.
bool drain_pool(u32 record, Field<u16> pool, u16 damage);
// The low-health blink on a pool: colour 0x35 on the two frames in 16 where
// frame_count & 0x0E is 0, while the pool word is below the threshold
// (unsigned). True when it blinked.
bool blink_low_pool(u32 body, Field<u16> pool, u16 threshold);

// ---- Phase tables, turrets and sixteen-direction craft -----------------------------------

// A phase routine of a type whose phase table in ROM holds 68000 routine
// addresses: the routine that stands for each address the table may hold.
struct PhaseRoutine {
  u32 address;  // the US program's address
  void (*routine)(u32 slot, u32 body);
};
// Runs the phase that the long at table + offset names: the routine of the
// list whose address it is. A long that names none of them runs nothing.
template <int V>
void run_phase_routine(u32 slot, u32 body, u32 table, u16 offset, const PhaseRoutine* phases, u32 count);
template <int V, u32 N>
void run_phase_routine(u32 slot, u32 body, u32 table, u16 offset, const PhaseRoutine (&phases)[N]) {
  run_phase_routine<V>(slot, body, table, offset, phases, N);
}

// A turret entry's bytes: +28 the aim divider (5 .. 0, the turret acts when a
// 0 is counted down), +30 the shot timer and +31 its reload.
inline constexpr Field<u8> turret_divider{28};
// The shot timer counted toward 0, then the divider: true on the sixth call,
// when the divider starts again at 5 and the turret aims.
bool turret_acts(u32 turret);
// The turret turned one step toward the target ship: its new sector and the
// target direction's.
struct TurretAim {
  u8 sector;
  u8 target_sector;
};
template <int V>
TurretAim turn_turret_to_ship(u32 slot, u32 turret);
// Whether the turret fires: its timer at 0, its sector the target's, inside
// the fire zone and the ship not too near (the timer looked at again last).
bool turret_may_fire(u32 slot, u32 turret, const TurretAim& aim);
// One turret's aim and fire for a frame: on every sixth call one turn step, a
// bullet of the pattern along its sector from the sector's muzzle (the
// table's long at the sector) when it may fire, the timer reloaded, and the
// sprite code base + sector. Between aims nothing changes but the timer.
template <int V>
void turret_aim_fire(u32 slot, u32 turret, u16 code_base, const RomTable& muzzles, u16 pattern = 0);

// The turret of a turreted body falls before the body: its reserve (turret
// word +30) becomes the body's health and is then 0.
inline constexpr Field<u16> turret_reserve{30};
bool turret_stands(u32 turret);
// The turret shot off: 60 points to the hitters, sound 0x6256, an effect of
// kind 6 on the body at the offset, the reserve into the body's health, the
// turret's word +18 = 0 and its blast in mode 0.
template <int V>
void turret_falls(u32 slot, u32 body, u32 turret, u8 hits, u32 effect_offset);

// A craft drawn in sixteen directions: the frame code c of sprite_for_direction16
// gives entry 0's code 2c + body_code, the second entry's c / 2 + second_code
// (moved back from entry 0 by the word pair at second_offsets + 2c) and the
// ground sprite's c / 2 + ground_code (attribute 0x3F20 with the flips).
// The word pairs by 2c of the crafts' second entries, and their muzzles (longs).
inline constexpr u32 craft16_second_offsets = 0x013F6E;
inline constexpr u32 craft16_muzzles = 0x013F82;
struct Craft16 {
  u16 body_code;
  u16 second_code;
  u16 ground_code;
  u32 second_offsets;
};
// Both entries' flips from the direction, entry 0 on draw list B; on odd frames
// the ground sprite through the stage map, on even frames the second entry on
// draw list B.
template <int V>
void draw_craft16(u32 body, const Craft16& craft);
// The craft's shot along its heading from the muzzle of its direction: the
// table's long at the byte offset of the sector's index word, mirrored by the
// flip bits the entry holds.
template <int V>
void fire_craft16(u32 slot, u32 body, const RomTable& muzzle_index, u32 muzzles, u16 pattern = 0);
// The same shot in a direction of the caller's (aimed at the ship), from the
// muzzle of the craft's own direction. The sector's index word is signed.
template <int V>
void fire_craft16_at(u32 slot, u32 body, u8 direction, const RomTable& muzzle_index, u32 muzzles, u16 pattern = 0);

// ---- Trails behind the heading -----------------------------------------------------------
//
// Two sprites (entries 7 and 8) drawn behind a large craft from the rows of
// 8 bytes at ROM 0x15244: the distance (a speed for velocity_from_direction),
// the code, the size and one offset word for both +12 and +14. The row is
// the phase in slot word +24: 2, 1, 0, 2 ... stepped at each call.
inline constexpr Field<u16> trail_phase{24};
// The phase stepped; entry 7 at entry 0's place less (dx, dy), entry 8 less
// dx and plus dy; both moved by the row's distance against the heading
// (direction + 0x20), given the row's sprite and queued on draw list A or B.
template <int V>
void draw_trail(u32 slot, u32 body, u16 dx, u16 dy, bool list_b);

// ---- Large craft of several parts ------------------------------------------------------------

// count + 1 part records from the ROM address into the entries from body,
// every field but the position (load_part_sprites with a count of its own).
void load_parts(u16 count, u32 records, u32 body);
// While entry 0's blast script runs: the scripts of the parts (entry numbers)
// in order, and the object's end once all their attribute words are 0 (each
// part's script has ended and the part rests). True then: the frame is over.
template <int V>
bool parts_blast_playing(u32 slot, u32 body, const u8* parts, u32 count);
// The motion script's pass, then the tall view test on entry 0: out of view
// the object ends at once; true then.
bool moved_out_of_tall_view(u32 slot, u32 body);
// ==== The plain frame over a type's values ==============================================
//
// Blast test, movement, view test, hit test with flash, kill, normal colour and
// draw, in that order, each step chosen by the type's values; a type's own
// addition before the draw runs through its hook.

// The blast test with the interpreter's second entry (continue_body_script) in
// place of run_body_script; true while the blast plays.
template <int V>
bool blast_script_continues(u32 slot, u32 body);

// The nine blasts of the enemy 0x16756, also the opening cannon's.
inline constexpr BlastObject blasts_16756[9] = {
    {0x18016708, 0x0C0A, 0xF8000600}, {0x1801680C, 0x0E05, 0xFBFFF800}, {0x1801680D, 0x0B09, 0x02000800},
    {0x18016710, 0x0C06, 0xFDFFFC00}, {0x18016715, 0x0709, 0x02000200}, {0x18016818, 0x0A04, 0xFFFFFA00},
    {0x1801671D, 0x0E06, 0x02FFFE00}, {0x18016821, 0x0609, 0x06000400}, {0x18016724, 0x0A03, 0x04FFFB00}};

// motion_keeping_step: the motion script, its step of this frame kept in slot
// words +36 and +38 (move_keeping_step).
enum class EnemyMove : u8 { second_scroll, motion_script, motion_keeping_step };
enum class EnemyView : u8 { scrolled, scrolled_tall };
enum class EnemyDraw : u8 { emit_sprite, list_a, list_b };
// The steps of a kill, run in the type's order; the last is one of the two
// starts of the blast.
enum class KillStep : u8 {
  points,         // award_kill with the type's points and this frame's hits
  wreck,          // the type's remains picture (alloc_pool30 kind 2)
  pickup,         // spawn_pickup of the type's kind
  normal_colour,  // the colour byte back to the normal one
  debris,         // spawn_debris_burst
  sound,          // the type's blast sound
  blasts,         // the type's blast objects
  drift,          // the type's speed and direction word into +26 for the blast's drift
  destroy,        // word +18 = 0, destroy_object in mode 0
  stop,           // stop_and_blast
  // ---- the third block's targets
  lift,           // entry 0's y less 0x200 (8 pixels), for the pieces after it
  remains,        // an event-pool entry of the type's remains kind (its picture from the kind's template)
};
// The bytes +28 and +29 of the entry as the flash mask and the normal colour.
inline constexpr Field<u8> entry_flash{28};
inline constexpr Field<u8> entry_normal{29};
struct EnemyType {
  EnemyMove move;
  EnemyView view;
  HitAward award;
  bool colours_in_entry;  // flash and normal from bytes +28 and +29
  u8 flash;
  u8 normal;
  EnemyDraw draw;
  u32 points;  // BCD
  u16 sound;
  GroundWreck wreck;
  u8 pickup;
  u16 drift;
  const BlastObject* blasts;
  u8 blast_count;
  u8 kill_count;
  KillStep kill[12];
  // The type's own step before the draw, or nullptr.
  void (*before_draw)(u32 slot, u32 body);
  u8 remains = 0;  // the kind of KillStep::remains
};
// One frame of a plain type, from its blast test to its draw.
template <int V>
void enemy_frame(u32 slot, u32 body, const EnemyType& type);
// The frame after its blast test.
template <int V>
void enemy_frame_alive(u32 slot, u32 body, const EnemyType& type);

// ==== Carriers of two sixteen-sector guns (0x0ECEA, 0x1148C) =============================
//
// A hull on its motion script that takes the hits, two guns one above the other
// behind it that fire bursts at the two players in turn, re-aiming every fourth
// frame between bursts, and an animated fourth entry ahead of it with a map
// sprite. The hull blinks below 200 health, shows its damage effects and holds
// a token (slot word +22) from its set-up to either end; the fourth entry's
// word +30 marks that the object has been in view.
struct TwinGunCarrier {
  u8 colour, flash;        // the hull's normal colour and flash mask
  u8 gun_1_flash;          // also XORed into gun 1's colour on a hit frame; 0 for none
  u8 shots_per_burst;
  u8 shot_spacing;
  u16 pattern;             // the bullets' pattern
  u16 first_fire_x;        // 0: the whole fire zone; else x from it and the zone's x test alone
  bool blasts_from_last;   // the blast frame runs entries 3 to 0 rather than 0 to 3
  bool colour_before_group;  // the hull's normal colour back before the blast group
  // The type's items of the kill, after its points (1,200 for both).
  void (*items)(u32 slot, u32 body);
};
template <int V>
void twin_gun_carrier_frame(u32 slot, u32 body, const TwinGunCarrier& carrier);
// An item of the kind at the entry (spawn_item; a full pool loses it).
template <int V>
void drop_item_of_kind(u16 kind, u32 body);

// ==== A turret on a body, falling before it ================================================
//
// The body's bytes +28 and +29 are the flash value and the normal colour of
// both while the turret stands (its reserve word +30 not 0).

// The turret's blast script while it plays (blast bit and attribute word set).
template <int V>
void run_turret_blast(u32 slot, u32 turret);
// The body's normal colour on it and on its standing turret.
void turreted_normal_colours(u32 body, u32 turret);
// The hit test of the body: without hits the normal colours; with hits
// award_hit, the hits cleared and the flash value XORed into the standing
// turret, or into the body once the turret is down. Gives the hits.
template <int V>
u8 turreted_hit_test(u32 body, u32 turret);
// The turret turned one step toward the target ship as seen from the body
// (turn_toward_direction): the target direction and the turret's new one.
struct TurretTurn {
  u8 target;
  u8 direction;
};
template <int V>
TurretTurn turn_turret_from_body(u32 slot, u32 body, u32 turret);
