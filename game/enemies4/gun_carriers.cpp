// Game program (US): the two three-entry gun carriers of the fourth block.
// 0x1D810 slides its gun out and fires crosses of four bullets, the speed by
// where the gun is on the screen; 0x1E258 waits, opens, fires ten volleys of
// two and three aimed bullets and closes, and leaves a wreck. Both show their
// damage and blast all three entries.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies4/enemies4.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

// ---- The frame head of both ----------------------------------------------------------

struct Carrier {
  u32 offset_1;  // entries 1 and 2 from entry 0's position long
  u32 offset_2;
  FlashParts flash;
  // Both carriers set this to the lowest of their damage thresholds, 0xD5 and 0x0380, so a change
  // to one value should be weighed against the other.
  u16 blink_below;
  DamageThresholds damage;
};
// Tells the update handler how to go on: with over set it must return at once, and a nonzero
// kill_hits sends it to the award and the blasts instead of the firing and drawing.
struct CarrierHead {
  bool over;     // the blast frame ran, or the object left the view
  u8 kill_hits;  // the hits of a destroying frame, else 0
};

// The blasts, the motion, the leave test, the row, the hits and the damage.
template <int V>
CarrierHead carrier_head(u32 slot, u32 body, const Carrier& c) {
  charge(cost::btst_d + cost::bcc_taken);
  // While entry 0's blast script runs, the frame ends here: no motion, hit test or second award
  // follows.
  if ((rd(body_flags, body) & body_script_running) != 0) {
    blast_parts_frame<V>(slot, body, 3, false);
    return {true, 0};
  }
  move_keeping_step(slot, body);
  if (left_view_tall(slot, body)) return {true, 0};
  // Entries 1 and 2 are set anew from entry 0 after the motion, so they take this frame's place
  // and drop whatever was added to them in the last frame.
  place_entry_at(body, 1, c.offset_1);
  place_entry_at(body, 2, c.offset_2);
  const u8 hits = flash_parts<V>(body, c.flash, c.blink_below);
  // Without hits the damage display is left as it is and no kill can be reported.
  if (hits == 0) return {false, 0};
  show_damage<V>(slot, body, c.damage);
  return {false, shot_down(body) ? hits : u8{0}};
}

// The kill's end: the resting colours and the three blasts with the small-blast sound.
template <int V>
void carrier_blasts(u32 slot, u32 body, const Carrier& c) {
  rest_colours(body, c.flash);
  blast_three_parts<V>(slot, body, 0x6234);
}

// ---- 0x1D810 ----------------------------------------------------------------------------

constexpr Field<u16> placed_y_a{48};
constexpr Field<u16> placed_y_b{50};
constexpr Field<u8> volley_turn{52};  // bit 0 flipped by each volley
constexpr FlashPart cross_parts[] = {{0, 0x2B, 0x34}, {1, 0x2B, 0x34}, {2, 0x2B, 0x34}};
constexpr FlashParts cross_flash{cross_parts, 3};
// The longs hold x in the high word at 64 units to the pixel: entry 1 lies on entry 0, and entry
// 2, the gun, 0x0200 / 64 = 8 pixels along x.
constexpr Carrier cross{0, 0x02000000, cross_flash, 0xD5, {0x27F, 0x1AA, 0xD5}};

// Fires four bullets a quarter turn apart, with 64 directions to the circle. An aim of 5 gives 5,
// 21, 37 and 53; when the turn bit was set, the same aim gives 13, 29, 45 and 61.
template <int V>
void cross_volley(u32 slot, u32 gun) {
  u8 d = direction_to_ship<V>(slot, gun);
  const u16 x = rd(body_x, gun);
  // The limits are 240 and 160 pixels in x. A gun at 0x3000, pixel 192, raises the bullet rank by
  // 2.
  const i16 change = x >= 0x3C00 ? 12 : x >= 0x2800 ? 2 : -8;
  charge(cost::alu_w_dr * 2 + cost::bcc_taken * 2);
  const u16 kept = change_bullet_rank(change);
  const u8 turn = rd(volley_turn, slot);
  wr(volley_turn, slot, static_cast<u8>(turn ^ 1));
  charge(cost::bset_d + cost::bcc_taken);
  // turn still holds the bit from before the flip, so straight crosses and crosses turned by an
  // eighth alternate.
  if ((turn & 1) != 0) {
    d = static_cast<u8>(d + 8);
    charge(cost::addq_w_r);
  }
  const u32 start = rd(body_position, gun) + 0x00400000;
  charge(cost::move_l_dr + cost::alu_l_rr + cost::moveq);
  for (u32 i = 0; i < 4; i++) {
    charge(cost::moveq + cost::jsr_a + cost::alu_w_mr + cost::dbra(i, 4));
    spawn_enemy_bullet<V>(1, d, start, 0, 0, slot);
    d = static_cast<u8>(d + 16);
  }
  // bullet_rank is shared with the other enemies' shots, so the change must not outlast this
  // volley.
  restore_bullet_rank(kept);
}

// ---- 0x1E258 ----------------------------------------------------------------------------

constexpr Field<u16> cycle_phase{24};  // 0 waiting, 1 opening, 2 firing, 3 closing
constexpr Field<u16> open_timer{26};
constexpr Field<u16> open_position{28};
constexpr Field<u16> fire_word{30};
// These two bytes make up fire_word, so one word write clears both counters.
constexpr Field<u8> fire_frames{30};
constexpr Field<u8> fire_ticks{31};
constexpr Field<u8> toggle_timer{46};
constexpr Field<u8> tail_timer{47};
constexpr Field<u16> tail_picture{48};
constexpr u32 tail_codes = 0x1E46C;
constexpr u32 opening_codes = 0x1E4F4;
constexpr FlashPart row_parts[] = {{0, 0x30, 0x2F}, {1, 0x30, 0x2F}, {2, 0x30, 0x2F}};
constexpr FlashParts row_flash{row_parts, 3};
// By the same scale entry 1 lies 16 pixels along x from entry 0 and entry 2 lies 24 pixels the
// other way.
constexpr Carrier row{0x04000000, 0xFA000000, row_flash, 0x0380, {0x0A80, 0x0700, 0x0380}};

template <int V>
void row_animation(u32 slot, u32 body) {
  if (count_was_zero(slot, toggle_timer)) {
    wr(toggle_timer, slot, u8{4});
    // The exclusive-or swaps between two codes, and the second swap brings back the first, so the
    // current code itself serves as the animation's state.
    wr(body_sprite_code, body, static_cast<u16>(rd(body_sprite_code, body) ^ 0x71));
    charge(cost::move_w_md + cost::alu_w_md);
  }
  if (!count_was_zero(slot, tail_timer)) return;
  wr(tail_timer, slot, u8{2});
  const bool up = static_cast<i16>(rd(motion_step_y, slot)) < 0;
  // The mask keeps the picture in 0-3 both ways: 0 - 1 becomes 3 and 3 + 1 becomes 0. The sign of
  // the y step picks the way.
  const u16 p = static_cast<u16>((rd(tail_picture, slot) + (up ? -1 : 1)) & 3);
  wr(tail_picture, slot, p);
  wr(body_sprite_code, entry_at(body, 2), rom_read16(rom_address<V>(tail_codes) + 2u * p));
  charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken + cost::addq_w_d + cost::alu_w_md + cost::move_w_dr +
         cost::alu_w_rr + cost::lea_a + cost::move_w_xr + cost::move_w_rd);
}

// Fires around the aim from entry 0, starting 15 pixels along x from it. Odd ticks give two
// bullets at aim + 1 and aim - 1, even ticks three at the aim and 2 to either side; ticks 1-10
// make 25 bullets.
template <int V>
void row_volley(u32 slot, u32 body, u8 tick) {
  const u8 a = direction_to_ship<V>(slot, body);
  const u32 start = rd(body_position, body) + 0x03C00000;
  charge(cost::move_l_dr + cost::alu_l_rr + cost::moveq + cost::btst_mr + cost::bcc_taken);
  const bool pair = (tick & 1) != 0;
  const i8 pair_turns[] = {1, -1};
  const i8 triple_turns[] = {0, -2, 2};
  const i8* turns = pair ? pair_turns : triple_turns;
  const u32 n = pair ? 2 : 3;
  for (u32 i = 0; i < n; i++) {
    charge(cost::move_rr + cost::addq_w_r + cost::jsr_a);
    spawn_enemy_bullet<V>(1, static_cast<u8>(a + turns[i]), start, 0, 0, slot);
  }
}

// Moves the opening by one position each time open_timer runs out: phase 1 counts from 0 up to 3,
// phase 3 back down to 0.
template <int V>
void open_or_close_step(u32 slot, u32 body, u16 phase) {
  if (!count_was_zero(slot, open_timer)) return;
  wr(open_timer, slot, u16{2});
  charge(cost::move_w_md);
  if (phase == 1) {
    if (raise_reaches<u16>(slot, open_position, 1, 3)) {
      wr(cycle_phase, slot, u16{2});
      // Both firing counters must start at 0, or the first volley comes early and fewer than ten
      // are fired.
      wr(fire_word, slot, u16{0});
      charge(cost::move_w_md + cost::clr_w_d);
      // The zone is tested once, when fully open. Outside it the phase just set is replaced by
      // closing, so the cycle passes without a shot.
      if (!inside_fire_zone(body)) {
        wr(cycle_phase, slot, u16{3});
        charge(cost::move_w_md);
      }
    }
  } else {
    // Adding 0xFFFF to a 16-bit word takes one off: 3 becomes 2, then 1, then 0.
    if (raise_reaches<u16>(slot, open_position, 0xFFFF, 0)) {
      wr(cycle_phase, slot, u16{0});
      charge(cost::clr_w_d);
    }
  }
  // Read after the step, so the picture matches the new position.
  wr(body_sprite_code, entry_at(body, 1), rom_read16(rom_address<V>(opening_codes) + 2u * rd(open_position, slot)));
  charge(cost::move_w_dr + cost::alu_w_rr + cost::lea_a + cost::move_w_xr + cost::move_w_rd);
}

// Runs the cycle 0, 1, 2, 3 and back to 0, one phase at a time; nothing of it advances while the
// start delay runs.
template <int V>
void row_cycle(u32 slot, u32 body) {
  if (start_delay_runs(slot)) return;
  const u16 phase = rd(cycle_phase, slot);
  charge(cost::move_w_dr + cost::bcc_taken * 2);
  if (phase == 0) {
    const u32 middle = entry_at(body, 1);
    // Entry 1's fire timer counts in phase 0 alone, so its interval is the closed time between two
    // cycles and not the time between volleys.
    if (!count_was_zero(middle, fire_timer)) return;
    reload_fire_timer(middle);
    wr(cycle_phase, slot, u16{1});
    charge(cost::move_w_md);
    return;
  }
  if (phase != 2) return open_or_close_step<V>(slot, body, phase);
  // A tick falls on every 20th frame of the firing phase. Ticks 1 to 10 fire a volley and the 11th
  // starts the closing.
  if (!raise_reaches<u8>(slot, fire_frames, 1, 20)) return;
  wr(fire_frames, slot, u8{0});
  charge(cost::clr_w_d);
  if (raise_reaches<u8>(slot, fire_ticks, 1, 11)) {
    wr(cycle_phase, slot, u16{3});
    charge(cost::move_w_md);
    return;
  }
  row_volley<V>(slot, body, rd(fire_ticks, slot));
}

}  // namespace

template <int V>
void enemy_init_1d774(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x1D7BC));
  clear_type_words(slot, {.word_32 = 0x0010, .clear_36_38 = false, .own_word = {}});
  // This has to come before the lines below, which copy entry 0's position to the other entries
  // and its y to the two slot words.
  place_object(slot, body);
  place_entry_at(body, 1, 0);
  place_entry_at(body, 2, 0);
  wr(placed_y_a, slot, rd(body_y, body));
  wr(placed_y_b, slot, rd(body_y, body));
  charge(cost::move_w_dr + cost::move_w_rd * 2);
}
KV_US(enemy_init_1d774);
KV_JP(enemy_init_1d774);

template <int V>
void enemy_update_1d810(u32 slot, u32 body) {
  const CarrierHead head = carrier_head<V>(slot, body, cross);
  if (head.over) return;
  if (head.kill_hits != 0) {
    // The points are decimal digits written in hex, so 0x600 is 600 points.
    award_kill_points(head.kill_hits, 0x600);
    return carrier_blasts<V>(slot, body, cross);
  }
  const u32 gun = entry_at(body, 2);
  // The order matters: the gun's timer counts just on frames in which the slide allows fire.
  if (slide_gun_fires(slot) && count_was_zero(gun, fire_timer)) {
    reload_fire_timer(gun);
    // The timer is already reloaded here, so a gun outside the zone loses this volley and waits a
    // full interval.
    if (inside_fire_zone(gun)) cross_volley<V>(slot, gun);
  }
  // Adding the slide each frame does not pile up, because carrier_head has put the gun back at its
  // fixed offset first.
  wr(body_x, gun, static_cast<u16>(rd(body_x, gun) + rd(gun_offset, slot)));
  charge(cost::move_w_dr + cost::alu_w_rd);
  emit_entries(body, 3);
}
KV_US(enemy_update_1d810);
KV_JP(enemy_update_1d810);

template <int V>
void enemy_init_1e1be(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x1E204));
  // set_up_word_48 is the same slot word as tail_picture, so the tail starts from picture 0.
  clear_type_words(slot, {.word_32 = 64, .clear_36_38 = false, .own_word = set_up_word_48});
  place_object(slot, body);
  place_entry_at(body, 1, 0);
  place_entry_at(body, 2, 0);
  charge(cost::move_w_ar);
  lower_by(body, 0, body_byte_31, rd(rank_effective));
}
KV_US(enemy_init_1e1be);
KV_JP(enemy_init_1e1be);

template <int V>
void enemy_update_1e258(u32 slot, u32 body) {
  const CarrierHead head = carrier_head<V>(slot, body, row);
  if (head.over) return;
  if (head.kill_hits != 0) {
    award_kill_points(head.kill_hits, 0x1000);
    charge(cost::jsr_a);
    const RandomByte r = random_byte_3c98();
    charge(cost::btst_mr + cost::bcc_taken);
    // The low bit of a random byte picks one of two wreck pictures.
    const u16 code = (r.value & 1) != 0 ? 0x741B : 0x742B;
    leave_wreck<V>(body, {0x2610, code, 0x0404, 0xF800, 0xF800});
    return carrier_blasts<V>(slot, body, row);
  }
  // The body and tail animate just on frames with motion, while the firing cycle below goes on
  // when the carrier stands still.
  if (moved_this_frame(slot)) row_animation<V>(slot, body);
  row_cycle<V>(slot, body);
  emit_entries(body, 3);
}
KV_US(enemy_update_1e258);
KV_JP(enemy_update_1e258);
