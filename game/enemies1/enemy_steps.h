// Game program (US): enemies, first block: the steps that the block's set-up
// routines and update handlers share.
#pragma once
#include <initializer_list>

#include "board/m68k_prelude.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"

// Body entry k of the object whose first entry is body.
constexpr u32 entry_at(u32 body, u32 k) { return body + k * body_entry_size; }

// ---- Set-up steps --------------------------------------------------------------------

// The type's n + 1 template records (n = slot byte +4) into the entries, every
// field but x and y; gives the address just past the template.
u32 load_type_template(u32 slot, u32 body, u32 records);
// The same, and the address past the template into slot long +54 (the type's
// data behind its template, for many types the damage-effect list); gives it.
u32 template_with_data(u32 slot, u32 body, u32 records);
// A word of a slot or an entry set to a value (move.w #imm).
void set_word(Field<u16> field, u32 record, u16 value);
// The byte of entry k less the amount (rank by default), 8-bit and wrapping:
// a higher rank shortens the count.
void lower_by_rank(u32 body, u32 k, Field<u8> byte);
void lower_by(u32 body, u32 k, Field<u8> byte, u8 amount);
// The start phase of a wreck animation entry: its code + 9 x phase, its
// frame-time offset - 2 x phase (16-bit).
void apply_start_phase(u32 entry, u16 phase);
// Entry k's health word plus the amount (16-bit).
void add_health(u32 body, u32 k, u16 amount);
// place_enemy as the last step of a set-up.
void place_object(u32 slot, u32 body);
// Slot word +22 = the claim of a map_cell_flags word (0xFFFF when none was free).
void claim_into_slot(u32 slot);

// ---- Update steps ----------------------------------------------------------------------

// The view test of a ground object on entry view_body: out of view, the object
// ends when its seen mark (the field of the entry seen_body) is set, and true
// comes back; in view the mark becomes 1.
template <typename T>
bool end_once_seen_out_of_view(u32 slot, u32 view_body, Field<T> seen, u32 seen_body);
// The start of a ground enemy's frame: while its blast plays, the body script
// and nothing else; otherwise the ground scroll and the view test. True when
// the frame is over (the blast played, or the object ended).
template <int V, typename T>
bool blast_playing_or_ended(u32 slot, u32 body, Field<T> seen, u32 seen_body);
// The same for an object on the second scroll layer (follow_second_scroll).
template <int V, typename T>
bool blast_playing_or_ended_second(u32 slot, u32 body, Field<T> seen, u32 seen_body);
// The hit bits of the entry this frame (byte +0 & 0x18), cleared and awarded:
// without hits the colour byte +2 = normal, with hits it is XORed with the mask.
// Gives the hits.
template <int V>
u8 flash_on_hit(u32 body, u8 normal, u8 mask);
// The points of a kill to its hitters and the kill's blast sound 0x6234.
template <int V>
void award_kill_with_sound(u8 hits, u32 points);
// One blast effect (type 0x18) from task slot 7 on: the spawn template's words
// +0 to +21 filled (+22 kept), both slot longs 0. The carry when no slot was free.
struct BlastFields {
  u16 heading;     // template +6: the blast entry's speed and direction
  u16 mode;        // template +8: the value handed to destroy_object
  u32 offset;      // template +12: x offset << 16 | y offset
  u16 pickup;      // template +16: the pickup kind in the high byte
  u16 debris;      // template +18: debris on in the high byte, its palette in the low
  u16 debris_kind; // template +20
};
StartedTask spawn_blast_effect(u32 start_long, u32 parent, const BlastFields& fields);
// A gun on its carrier turned one step toward its target: its direction's sector
// times 4 (0, 4 ... 60) and the sprite code base + 9 x sector. Gives the sector x 4.
template <int V>
u16 aim_gun_sprite(u32 slot, u32 gun, u16 base_code);
// The gun's delay byte +28 less one; true when it was 1 (the wait is over).
bool delay_ran_out(u32 gun);
// Draws the entry by its object's drawing route: draw list A when the route
// word is not 0, else straight into sprite RAM.
void draw_by_route(u16 route, u32 body);

// ---- The gun-hatch cycle ------------------------------------------------------------
//
// A gun or hatch entry that animates and fires halfway through: its index word
// +30 runs 18, 16 ... 0 through a table of ten sprite codes, a step every 3
// frames (timer word +28). At 8 the firing phase starts from the start word
// +20 (byte +16 the countdown to the first volley, byte +17 its reload); then
// a volley every interval frames, a set number of them; 16 frames after the
// last one the index runs on to 0, and below 0 a long wait comes before 18
// again. A volley goes to the target ship, and a second time to the other
// ship when both are in play and the volley's mark was clear.
struct GunHatch {
  u32 codes;             // the ten sprite codes, in ROM
  u16 wait;              // frames after the index passes 0
  u8 due_reload;         // the countdown set as a due volley is looked at
  u8 interval;           // the countdown after a volley inside the zone
  bool zone_x;           // the fire zone's x range only (is_outside_fire_zone_x)
  bool counts_outside;   // a volley due outside the zone counts all the same
  bool frozen_stops;     // while objects are frozen no index step and no firing
  bool count_byte;       // volleys left in byte +18, else word +18
  Field<u8> mark;        // set by a volley's first pass
  u8 mark_test;          // the bits of the mark that show a pass before
  bool mark_each_volley; // the mark's word cleared after every volley
  bool end_toggles;      // the target player toggled as the phase ends
  void (*start)(u32 slot, u32 gun);  // the type's part of the phase's start
  void (*fire)(u32 slot, u32 gun);   // one pass of a volley at the target ship
  void (*after)(u32 slot, u32 gun);  // after a volley, before it is counted; may be null
};
// One frame of the cycle for the entry (not drawn here).
void gun_hatch_step(u32 slot, u32 gun, const GunHatch& hatch);
// The volleys-left word of the cycle, and the target player toggled (XOR 1).
inline constexpr Field<u16> gun_hatch_volleys{18};
void toggle_target(u32 slot);
// The blast scripts of the entries k, in the order given (run_body_script with
// the object's lock word; the end of one may end the object).
template <int V>
void run_blast_scripts(u32 slot, u32 body, std::initializer_list<u8> order);
// start_blast_script with the option (mode 0 unless given) for the entries k,
// in the order given.
template <int V>
void start_blasts(u32 slot, u32 body, std::initializer_list<u8> order, u32 option = 0);
// An entry's place: another's position long plus an offset long (one 32-bit
// sum), then its y plus a y step (a word sum).
void place_from(u32 entry, u32 from, u32 offset, u16 y_step = 0);
// The map sprite of a type that holds its token in slot word +22: with no
// token (bit 15 set) a claim every frame, and nothing more while none is
// had; with one, on odd frames probe_stage_map at the entry's place.
template <int V>
void token_gated_map_sprite(u32 slot, u32 body, u16 attribute, u16 code, u16 size);
// The hull's blast scripts while it blasts (flags bit 8; true then), else its
// motion script's pass.
template <int V>
bool blasting_else_moved(u32 slot, u32 body, std::initializer_list<u8> order);
// A part's sprite code one up, first again at end; the pair's next entry takes
// the same code. Gives it.
u16 step_pair_code(u32 part, u16 first, u16 end);
// The view answer with a seen mark: in view the mark becomes 1; out of view
// true once the mark is set (the object is to end).
template <typename T>
bool out_once_seen(Flags out, Field<T> seen, u32 seen_body);
