// Game program (US): the spinning enemy 0x3F9B6, a small flyer with a ground
// shadow. It flies its first heading; once it has been in view and a ship
// comes level with its path it stops, folds its picture step by step, spins
// on the spot through full turns firing along its turning heading, unfolds
// and flies on. It spins once in its life. Shot down it pays 100 points.
// Also the ground shadow that the flyers of this part of the block share.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "game/stage_flow/stage_flow.h"

namespace {

constexpr Field<u16> seen_on_screen{24};   // slot: 1 once the body has been in view
constexpr Field<u16> anim_xor{26};         // slot: the cruising animation's XOR mask
constexpr Field<u16> fold_end_code{28};    // slot: the code at which folding stops
constexpr Field<u16> spin_start_code{30};  // slot: the code shown when folding is complete
constexpr Field<u16> phase_word{32};       // slot: the two bytes below as one word
constexpr Field<u8> spinning{32};          // slot: 1 while spinning
constexpr Field<u8> fold_step{33};         // slot: 1 folding, 0xFF unfolding, else 0
constexpr Field<u8> spin_done{34};         // slot: 1 once the spin and the unfolding are over
constexpr Field<u8> start_direction{35};   // slot: the heading at the init
constexpr Field<u16> cruise_code{36};      // slot: the code at the init
constexpr Field<u8> spin_step{38};         // slot: 2 or 0xFE
constexpr Field<u16> in_band{40};          // slot: 1 once the body has come down into the band
constexpr Field<u8> anim_timer{28};        // body: frames to the next picture step
constexpr Field<u8> spin_passes{29};       // body: returns to the first heading left
constexpr u8 folding = 1;
constexpr u8 unfolding = 0xFF;
constexpr u8 fold_frames = 5;
constexpr u8 spin_frames = 2;
constexpr u16 level_reach = 0x800;
constexpr u8 flyer_colour = 0x24;
constexpr u8 flyer_flash = 0x3B;

void set_byte(Field<u8> field, u32 record, u8 value) {
  wr(field, record, value);
  charge(cost::move_w_md);
}

// Two pictures in turn, every 2 frames.
void cruise(u32 slot, u32 body) {
  if (!countdown_ends(body, anim_timer)) return;
  set_byte(anim_timer, body, spin_frames);
  wr(body_sprite_code, body, static_cast<u16>(rd(body_sprite_code, body) ^ rd(anim_xor, slot)));
  charge(cost::move_w_dr + cost::alu_w_rr + cost::move_w_rd);
}

// One spin step: the shot when its timer runs out, a turn every 2 frames, and
// at the first heading a pass counted; after the last the unfolding starts.
template <int V>
void spin(u32 slot, u32 body) {
  if (countdown_ends(body, fire_timer)) {
    reload_fire_timer(body);
    charge(cost::moveq + cost::move_w_dr + cost::move_l_dr + cost::moveq + cost::jsr_a);
    spawn_enemy_bullet<V>(0, rd(body_direction, body), rd(body_position, body), 0, 0, slot);
  }
  if (!countdown_ends(body, anim_timer)) return;
  set_byte(anim_timer, body, spin_frames);
  const u8 heading = static_cast<u8>((rd(body_direction, body) + rd(spin_step, slot)) & 0x3E);
  wr(body_direction, body, heading);
  // the heading plus the step, andi.b #$3E, back; the table
  charge(cost::move_w_dr * 2 + cost::alu_w_rr + cost::alu_w_mr + cost::move_w_rd + cost::lea_a + cost::jsr_a);
  set_sprite_by_direction(heading, rom_address<V>(0x3FBF0), body);
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (heading != rd(start_direction, slot)) return;
  if (!countdown_ends(body, spin_passes)) return;
  set_byte(spin_passes, body, 2);
  set_byte(spinning, slot, 0);
  set_byte(fold_step, slot, unfolding);
  set_byte(anim_timer, body, fold_frames);
  wr(body_sprite_code, body, static_cast<u16>(rd(fold_end_code, slot) + 4));
  charge(cost::move_w_dr + cost::addq_w_r + cost::move_w_rd);
}

// One fold step every 5 frames: the code 4 down while folding (the spin
// starts at once at the fold's end) or 4 up while unfolding.
template <int V>
void fold(u32 slot, u32 body) {
  if (!countdown_ends(body, anim_timer)) return;
  set_byte(anim_timer, body, fold_frames);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(fold_step, slot) == folding) {
    const u16 code = static_cast<u16>(rd(body_sprite_code, body) - 4);
    wr(body_sprite_code, body, code);
    charge(cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
    if (code != rd(fold_end_code, slot)) return;
    wr(body_sprite_code, body, rd(spin_start_code, slot));
    charge(cost::move_w_dr + cost::move_w_rd);
    set_byte(spinning, slot, 1);
    return spin<V>(slot, body);
  }
  const u16 code = static_cast<u16>(rd(body_sprite_code, body) + 4);
  wr(body_sprite_code, body, code);
  charge(cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
  if (code != rd(cruise_code, slot)) return;
  set_byte(fold_step, slot, 0);
  set_byte(spin_done, slot, 1);
}

// Whether a ship has come level with the path, by the heading.
bool ship_level(u32 slot, u32 body) {
  const u8 heading = rd(body_direction, body);
  const u16 x = rd(body_x, body);
  charge(cost::move_w_dr + cost::tst_w_r + cost::bcc_taken);
  if (heading == 0) {
    charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2);
    if (x < 0x1400 || x >= 0xF800) return false;
    charge(cost::jsr_a + cost::alu_w_mr + cost::bcc_taken);
    return nearest_ship_across(body).distance < level_reach;
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (heading == 0x20) {
    charge(cost::alu_w_mr + cost::bcc_taken);
    if (x >= 0x4400) return false;
    charge(cost::jsr_a + cost::alu_w_mr + cost::bcc_taken);
    const ShipAcross across = nearest_ship_across(body);
    if (across.distance < level_reach) return true;
    charge(cost::bsr + cost::alu_w_mr + cost::bcc_taken);
    return enemy_3f9b6_nearest_ship(body, 0, across.ship).d0 < level_reach;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(in_band, slot) == 0) return false;
  charge(cost::jsr_a + cost::alu_w_mr + cost::bcc_taken);
  return nearest_ship_across(body).distance < level_reach;
}

// The spin's start: its sign from the first non-zero random byte (negative:
// -2), the folding begun and its first step at once.
template <int V>
void start_spin(u32 slot, u32 body) {
  set_byte(spin_step, slot, 2);
  u8 drawn = 0;
  do {
    charge(cost::jsr_a);
    drawn = static_cast<u8>(random_byte_3c98().value);
    charge(cost::tst_w_r + cost::bcc_taken);
  } while (drawn == 0);
  if ((drawn & 0x80) != 0) set_byte(spin_step, slot, 0xFE);
  set_byte(fold_step, slot, folding);
  set_byte(anim_timer, body, fold_frames);
  fold<V>(slot, body);
}

template <int V>
void run_phase(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(spin_done, slot) != 0) return cruise(slot, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(spinning, slot) != 0) return spin<V>(slot, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(fold_step, slot) != 0) return fold<V>(slot, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(seen_on_screen, slot) == 0) return cruise(slot, body);
  if (ship_level(slot, body)) return start_spin<V>(slot, body);
  cruise(slot, body);
}

}  // namespace

// ---- The ground shadow ---------------------------------------------------------------

bool shadow_frame() {
  // btst #0,frame_count+1; beq
  charge(cost::btst_a + cost::bcc_taken);
  return (rd(frame_count) & 1) != 0;
}

template <int V>
void drop_shadow(u32 body, u16 attribute, u16 code) {
  // the position and the size into their registers
  charge(cost::move_w_dr * 2 + cost::move_w_mr + cost::move_w_mr * 2 + cost::jsr_a);
  probe_stage_map<V>(rd(body_x, body), rd(body_y, body), attribute, code, 0x0101);
}
KV_US(drop_shadow);
KV_JP(drop_shadow);

template <int V>
void heading_shadow(u32 body) {
  if (!shadow_frame()) return;
  charge(cost::move_w_dr * 2 + cost::jsr_a);
  const DirectionSprite s = sprite_for_direction32<V>(rd(body_attributes_low, body), rd(body_direction, body));
  const u16 attribute = static_cast<u16>((u16{rd(body_attributes_high, body)} << 8 | s.attribute) + 0x3F30);
  const u16 code = rom_read16(rom_address<V>(0x3FC12) + signed_word(s.code));
  // addi.w #$3F30; lea; the code by the index word
  charge(cost::alu_w_mr + cost::lea_a + cost::move_w_xr + cost::move_rr);
  drop_shadow<V>(body, attribute, code);
}
KV_US(heading_shadow);
KV_JP(heading_shadow);

template <int V>
void flyer_kill(u32 slot, u32 body, u8 hits, u32 points) {
  award_kill_points(hits, points);
  blast_sound<V>(0x6233);
  charge(cost::move_w_mr + cost::jsr_a);
  destroy_object<V>(0x6233, body, slot);
}
KV_US(flyer_kill);
KV_JP(flyer_kill);

// ---- The update --------------------------------------------------------------------------

template <int V>
void enemy_update_3f9b6(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(phase_word, slot) == 0) {
    charge(cost::jsr_a);
    move_record_by_heading(body);
    if (end_once_seen_out_of_view(slot, body, seen_on_screen, slot)) return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(in_band, slot) == 0) {
    const u16 v = static_cast<u16>(rd(body_y, body) + rd(scroll_base) + 0xA00);
    charge(cost::move_w_dr + cost::alu_w_ar + cost::alu_w_mr * 2 + cost::bcc_taken);
    if (v < 0x5000) set_word(in_band, slot, 1);
  }
  const u8 hits = hit_test<V>(body, HitAward::paid, flyer_flash, flyer_colour);
  if (hits != 0 && shot_down(body)) return flyer_kill<V>(slot, body, hits, 0x100);
  run_phase<V>(slot, body);
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
  heading_shadow<V>(body);
}
KV_US(enemy_update_3f9b6);
KV_JP(enemy_update_3f9b6);
