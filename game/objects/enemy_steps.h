// Game program (US): steps that many enemy and boss update handlers repeat,
// written once beside the object services they stand on. They are not routines
// of their own: each charges, in its caller, the instructions it stands for.
// The single-entry hit test, the blink of one entry, the kill through
// destroy_object, the wreck picture and the aim at the target ship are in
// game/enemies2/enemy_skeleton.h; the body template copy, the 8-bit lowering
// of a count and the placement as a set-up's last step in
// game/enemies1/enemy_steps.h; the phase dispatch by the routine a ROM long
// names (run_phase_routine) in game/enemies2/enemy_skeleton.h.
#pragma once
#include "board/m68k_prelude.h"
#include "game/objects/objects.h"

// ---- The set-up of a placed enemy ----------------------------------------------------
//
// The type's words of its slot: +24 to +30 = 0, +32 = its start value, +34
// (with +36 and +38 for the plainer types) and +46 = 0, the type's own word
// (when it has one) = 0, then +56 = 0 (object_word_24 to object_word_56 in
// objects.h). Each type gives them names of its own.
struct TypeWords {
  u16 word_32;       // slot word +32's start value
  bool clear_36_38;  // words +36 and +38 cleared as well
  Field<u16> own_word;  // a further slot word cleared before +56; offset 0 for none
};
void clear_type_words(u32 slot, const TypeWords& words);
// The whole set-up of the plainer types: the body template (ROM address of the
// running version) by the slot's entry count, the words, then place_enemy.
void set_up_placed_enemy(u32 slot, u32 body, u32 records, const TypeWords& words);

// ---- Motion, view and drawing ---------------------------------------------------------

// run_motion_script for entry 0, its velocity into slot words +36 (x) and +38 (y).
inline constexpr Field<u16> motion_step_x{36};
inline constexpr Field<u16> motion_step_y{38};
void move_keeping_step(u32 slot, u32 body);
// Either of the two words not 0: the body moved this frame.
bool moved_this_frame(u32 slot);
// The leave test of is_off_screen_scrolled_tall: out of view the object ends
// (a large enemy leaves large_enemy_count first); true then.
bool left_view_tall(u32 slot, u32 body, bool large = false);
// The leave test of is_off_screen_scrolled: out of view the object ends; true then.
bool left_view_scrolled(u32 slot, u32 body);
// The object ended when a view test answered out; true then.
bool end_when_out(u32 slot, bool out);
// Entries 0 to count - 1 straight into sprite RAM, in order.
void emit_entries(u32 body, u32 count);
// The fire zone's answer for the entry: true inside.
bool inside_fire_zone(u32 entry);

// ---- Countdowns ----------------------------------------------------------------------

// Count less one; true when it was 0 before (a reload of r: every r + 1 frames).
template <typename T>
bool count_was_zero(u32 record, Field<T> count);

// The field raised by the step; true when it is now the value.
template <typename T>
bool raise_reaches(u32 record, Field<T> field, T step, T value);

// ---- The hit flash over several entries ------------------------------------------------
//
// One hit read (entry 0's byte +0 & 0x18) colours every listed entry: its
// resting colour on a frame without hits, XORed with its mask on a hit frame.
struct FlashPart {
  u8 entry;   // index from the first entry
  u8 colour;  // the resting colour byte +2
  u8 mask;    // the hit frame's XOR (most give 0x1F)
};
struct FlashParts {
  const FlashPart* parts;
  u8 count;
};
// Every listed entry at its resting colour.
void rest_colours(u32 body, FlashParts parts);
// The hit step: without hits the resting colours, then the low-health blink
// (0x35 on every listed entry while entry 0's health is below the threshold,
// unsigned, and frame_count & 0x0E is 0; a threshold of 0 never blinks); with
// hits award_hit on entry 0, the hits cleared, the resting colours back when
// entry 0 showed the blink, then every mask. Gives the hits.
template <int V>
u8 flash_parts(u32 body, FlashParts parts, u16 blink_below);
// Every listed entry's colour byte = the colour; XORed with its mask (the hit
// frame).
void set_part_colours(u32 body, FlashParts parts, u8 colour);
void flash_part_colours(u32 body, FlashParts parts);
// The hits of a boss's hittable entries: the OR of their flags bytes & 0x18;
// and those bits cleared on each.
u8 collect_part_hits(u32 body, const u8* entries, u32 count);
void clear_part_hits(u32 body, const u8* entries, u32 count);
// A reserve health word of the record, not 0, becomes entry 0's health and is
// cleared; true then.
bool take_health_reserve(u32 body, u32 record, Field<u16> reserve);
// A warning sounded once: the bit set in the slot byte, and the sound
// requested when it was clear; true then.
template <int V>
bool warn_once(u32 slot, Field<u8> marks, u8 bit, u16 sound);

// ---- Damage shown at three health thresholds -------------------------------------------
//
// Slot byte +56 bits 0-2 mark the effects attached; each threshold passed
// (entry 0's health below it, unsigned) attaches once an effect of kind 2 on
// entry 0 at its offset long (0x00000400, 0xFFBFFA80, 0xFB3FFEC0), in order.
// A destroyed entry (bit 15 set) passes none. A full pool keeps the bit.
inline constexpr Field<u8> damage_shown{56};
struct DamageThresholds {
  u16 first;
  u16 second;
  u16 third;
  // The three offset longs when the type has its own (the large two-pod gun
  // enemy 0x16B90); nullptr for the offsets above.
  const u32* offsets = nullptr;
};
template <int V>
void show_damage(u32 slot, u32 body, const DamageThresholds& thresholds);

// ---- Blasts of several entries ------------------------------------------------------------

// The blast frame of an object whose first `count` entries blast: each one's
// body script in order, then the object ends once all their attribute words
// are 0 (which needs flags bit 7 in their records: without it the first blast
// to end ends the object itself). A large enemy also leaves large_enemy_count.
template <int V>
void blast_parts_frame(u32 slot, u32 body, u8 count, bool large);
// A large enemy's end: large_enemy_count less one, then end_object.
void end_large_enemy(u32 slot);
// The entry's debris burst, word +18 = 0 and start_blast_script in mode 0.
template <int V>
void burst_and_blast(u32 slot, u32 entry);
// The three-entry kill's blasts: entry 0's debris, the sound, entry 0's blast;
// entry 1's debris and blast; entry 2's debris and stop_and_blast.
template <int V>
void blast_three_parts(u32 slot, u32 body, u16 sound);

// ---- The slide-out gun ------------------------------------------------------------------
//
// Slot word +32 the start delay, +24 the phase, +28 the offset: after the delay
// the offset grows 0x40 a frame up to 0x440 (phase 0), steps back to 0x400
// (phase 1) and the gun fires from phase 2 on.
inline constexpr Field<u16> gun_phase{24};
inline constexpr Field<u16> gun_offset{28};
inline constexpr Field<u16> gun_delay{32};
// Slot word +32 lowered while it is not 0; true then (the delay still runs).
bool start_delay_runs(u32 slot);
// One frame of it; true in the firing phase.
bool slide_gun_fires(u32 slot);

// ---- Shots ---------------------------------------------------------------------------

// bullet_rank moved by the change for the shots that follow; gives the value to
// put back with restore_bullet_rank in the same frame.
u16 change_bullet_rank(i16 change);
void restore_bullet_rank(u16 kept);
// A pickup of the kind at the entry (a full pool loses it).
void drop_pickup(u8 kind, u32 body);
// Entry k's position copied from entry 0's and moved by the long (x in the high
// word; one 32-bit sum, so a borrow out of y passes into x).
void place_entry_at(u32 body, u32 k, u32 offset);

// ---- Blast objects from a table ------------------------------------------------------------
//
// Many types start their blast objects from a table of {type long, heading
// word, offset long}: each through spawn_with_template with the entry as the
// parent, in order; one that finds no free slot is missing, the rest go on.
struct BlastTable {
  const BlastObject* starts;
  u8 count;
};
void start_blast_table(u32 parent, BlastTable table);
// The four blasts of a large enemy's destroyed part: class 3 at (-0x200,
// +-0x400), then class 9 at (-0x600, +-0x800), each five frames late.
extern const BlastTable large_part_blasts;

// ---- Health collectors -----------------------------------------------------------------------
//
// A collector entry takes the loss of its sensor entries: health += the
// sensor's health - 0x7FFF, and the sensor back at 0x7FFF. Gives the
// collector's new health.
u16 collect_sensor_loss(u32 collector, u32 sensor);

// ---- Animation counters and short effects -------------------------------------------------
//
// Slot byte +24 counts 0-3 every frame and byte +25 0-3 each time +24 comes
// back to 0; gives the new +24.
inline constexpr Field<u8> anim_tick{24};
inline constexpr Field<u8> anim_turn{25};
u8 step_anim_counters(u32 slot);
// A five-step effect word (0 off): on frames with frame_count bit 0 clear it
// goes up by 1, and at 6 back to 0. Gives the step to show, 0 for none.
u16 step_five_step_effect(u32 address);

// ---- Boss steps ---------------------------------------------------------------------------
//
// The steps that several bosses and the large enemies that register as a boss
// body share: the placement of the parts, the time limit, the shaking of a
// dying entry, the start of the boss-following blast sequence, and the effect
// and blast-child lists of a destroyed part.

// Entries 1 to count at entry 0's x and y plus the {dx, dy} word pairs of the
// table, one pair an entry: the running version's ROM address, or one a slot
// holds, read where it points.
void place_entries_by_table(u32 body, u32 count, u32 table);

// The boss time limit, one unfrozen frame of it: the timer less one; when it
// was 0 the ran-out bit is set, and on the first expiry the sound is requested
// and the timer reloaded; on every later one the timer stays at 0 and the
// ships in play take the handed entry (their hit bits into its flags byte, its
// health 0xFFFF), so that the hand-over repeats every frame. True on a frame
// of that hand-over.
struct BossTimeLimit {
  Field<u16> timer;   // slot word
  Field<u8> state;    // slot byte holding the ran-out bit
  u8 ran_out;         // the bit
  u16 sound;          // requested at the first expiry
  u16 reload;         // the timer after the first expiry
  u8 handed_entry;    // the entry taken by the ships in play
  // The types whose every expiry hands the entry over (no sound, no ran-out
  // bit): the timer after each hand-over; 0 for the form above. With no ship
  // in play the timer stays at 0 and the test repeats every frame.
  u16 hand_over_reload = 0;
  // The first expiry hands over as well, with no sound (the area-4 boss).
  bool first_hands_over = false;
};
template <int V>
bool run_boss_time_limit(u32 slot, u32 body, const BossTimeLimit& limit);

// The shaking debris of a dying boss's entry: its attribute word and position
// long kept, its colour byte set; every 8th frame (frame_count & 7 = 0) it is
// moved by 16 x two signed random bytes and throws a burst of kinds 4 and 5;
// every 4th frame it is moved the same way from the kept position and throws a
// burst of any kind; then both are put back, so only the debris moves.
template <int V>
void shake_dying_entry(u32 entry, u8 colour);

// The boss-following blast sequence: an object of type 0x6A started from slot
// 7 (word +10 = 0x800, placement 1), and on success the position long into
// its slot's long +32. True when a slot was found.
inline constexpr Field<u32> blast_sequence_position{32};
bool start_boss_blast_sequence(u32 position);

// Effects of a destroyed part, each on the source at its offset, in order.
struct EffectCall {
  u16 kind;
  u32 offset;  // x in the high word
};
template <int V>
void attach_effects(u32 source, const EffectCall* calls, u32 count);

// The blast objects (type 0x18) of a destroyed object or part, started in
// order through spawn_with_template from task slot 7 on with the parent (the
// records' values as immediates, where start_blast_table loads them from a
// table); a start that finds no slot is dropped. parent_in_place: the caller
// already holds the parent where the start takes it, so no move a record.
void spawn_blast_objects(u32 parent, const BlastObject* objects, u32 count, bool parent_in_place = false);

// A boss's armour passes its damage to the hull (entry 0): the collectors in
// order; the first whose health is off 0x7FFF (or the last) adds its loss to
// the hull, and while the hull stays positive every collector goes back to
// 0x7FFF. A negative collector, or a negative hull, ends the bar: true then
// (the collectors are left as they are).
bool transfer_collector_damage(u32 body, const u8* collectors, u32 count);

// ---- Hatches that open by sprite-code steps ---------------------------------------------
//
// A hatch that rests, opens by steps of its sprite code, fires until its
// firing step ends the period, and closes by the same steps: while the rest
// byte counts down nothing else runs; a step every step_frames frames (the
// countdown reloaded at each); an opening ends when the code equals the open
// code, a closing when it equals the closed code, which starts the rest from
// its reload. The firing part runs while the open byte is set and on every
// closing step that does not finish the closing: nothing while objects are
// frozen or fire is off, else the fire countdown, and the type's shot each
// time it runs out. The rest, its reload, the open byte and the fire countdown
// are bytes of the entry; the step countdown and the direction (0 opening)
// bytes of the slot or of the entry.
struct HatchSteps {
  Field<u8> rest;
  Field<u8> rest_reload;
  Field<u8> open;        // not 0 while firing
  Field<u8> fire_count;
  Field<u8> step_count;
  Field<u8> closing;     // 0 opening, else closing
  bool steps_in_slot;    // the step countdown and the direction in the slot
  u8 step_frames;
  u16 step;              // the sprite code's step
  u16 closed;
  u16 open_code;
  // The shot once the fire countdown has run out.
  void (*shot)(u32 slot, u32 entry);
  // With each opening (+2) or closing (-2) step; nullptr for none.
  void (*on_step)(u32 slot, u16 change);
};
void run_hatch_steps(u32 slot, u32 entry, const HatchSteps& hatch);
// A shot due on the entry's countdown byte: the byte at 1, so that the shot
// is tried again in the next frame, unless the entry is inside the x band
// 0x1C00-0x4FFF (is_outside_fire_zone_x), where it takes the reload. True
// inside.
bool due_inside_x_band(u32 entry, Field<u8> count, u8 reload);

// ---- Children that start on their parent's entry ------------------------------------------
//
// A child object started from task slot 7 on (start_task) with the longs 0, the
// parent's first entry less body_pool_a as a 16-bit word (the child's slot word
// +10, by which it finds the entry) and the child's start long; then, through
// the work area start_task gives, the child's slot words +50 = 0 and +52 = 0
// (its offsets from the parent) and +54 = the direction word (high byte the
// direction, low byte a variant). False when no slot was free: nothing written.
// The parent's body must lie in body_pool_a.
inline constexpr Field<u16> child_dx{50};  // the child's own names: parent_dx, parent_dy,
inline constexpr Field<u16> child_dy{52};  // start_direction (the two-kill enemy's children)
inline constexpr Field<u16> child_direction_word{54};
bool start_child(u32 parent, u32 start_long, u16 direction_word);
// The start of both: the task started with the parent's offset; its failure
// flag says whether a slot was free.
StartedTask start_child_task(u32 parent, u32 start_long);
// A child started the same way with its slot words +50 and +52 = the offsets
// given and +54 left as it is.
bool start_child_at(u32 parent, u32 start_long, u16 dx, u16 dy);

// ==== Template starts and pair effects of the late boss fights ==========================
//
// An object from the spawn template as the caller filled it, from task slot 7
// on, with only its start long given (type, flags, placement word). The new
// slot's longs +4 and +8 come in the 68000 code from two registers that these
// callers do not set; here they are 0. The object runner overwrites all of
// them but slot word +10, which a blast object does not read, so 0 keeps
// game memory, and with it the state hash, the same from run to run.
StartedTask spawn_template_object(u32 start_long);
// A pair effect {address, offset} in the first free pair_queue entry. With all
// 16 entries taken nothing is written and the caller goes on.
void queue_pair(u32 address, u32 offset);

// ==== Ground enemies on the second scroll and their phase words ==========================
//
// While entry 0's blast script runs (flags bit 8): the body script of each of
// the first count entries whose attribute word is not 0, in order, and the
// object's end when none of them ran. True then: the frame is over.
template <int V>
bool live_blasts_play(u32 slot, u32 body, u8 count);

// The routine that a phase word (or a part's state byte) 0, 4, 8 or 12
// selects, one of the type's list; any other value, a state of 0x80 or more
// among them, runs none. True when one ran.
template <u32 N, typename... A, typename... P>
bool run_by_phase_word(u16 phase, void (*const (&routines)[N])(A...), P... args) {
  static_assert(N >= 1 && N <= 4);
  // move.w the phase; cmpi.w #4N; bcc; move.w table(pc,d0.w); jsr
  charge(cost::move_w_dr + cost::alu_w_ir + cost::bcc_taken);
  if ((phase & 3) != 0 || phase >= 4 * N) return false;
  charge(cost::move_w_xr + cost::jsr_a);
  routines[phase / 4](args...);
  return true;
}

// ==== The sway of a boss body ===============================================================
//
// The phase word (a slot field) stepped modulo the period (a power of two: 64
// or 128 frames); entry 0's x moved by the new phase's step: down to
// -period / 4 and back to 0 over the first half, then up to +period / 4 and
// back over the second. Gives the step.
u16 sway_body(u32 slot, u32 body, Field<u16> phase, u16 period);

// ==== The aim step of a turning gun ==================================================
//
// On its step frames a gun turns its direction byte +27 one step toward the
// target direction (turn_toward_target), both directions are rounded to the
// sixteen headings, (d + 2) & 0x3C, and its sprite code +4 becomes the base
// plus one of them: the rounded target (the area-4 boss's guns) or the rounded
// new direction (the turrets of the large enemy 0x15BA2, the ground turret
// 0x4347A). The gun fires only when the two rounded directions match, so the
// caller tests `aligned` (and its own cooldowns) after the step.
enum class GunShows : u8 { target, heading };
struct GunAim {
  u8 target;   // the rounded target direction
  u8 heading;  // the rounded new direction
  bool aligned;
};
GunAim gun_aim_step(u32 gun, u8 target_direction, u16 code_base, GunShows shows);

// ---- Parts placed by immediate offsets ----------------------------------------------------
//
// Entries 1 to count at entry 0's x and y plus the {dx, dy} word pairs that the
// code holds as immediates (word sums, one pair an entry).
struct PartOffset {
  u16 dx, dy;
};
void place_entries_by_offsets(u32 body, const PartOffset* offsets, u32 count);
