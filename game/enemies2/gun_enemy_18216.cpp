// Game program (US): the gun enemy 0x18216, a two-sprite vehicle on its motion
// script. Its picture turns between the two halves of the map (sectors 0 and
// 32), it fires one aimed bullet an interval shortened by the bullet rank, and
// it draws a map sprite while it holds a token.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 template_181b0 = 0x181DE;
// Slot byte +22: bit 0 the heading state (the sector was last 32 rather than
// 0); bits 7 and 6 which turn picture shows. Byte +23 its frames left.
constexpr Field<u8> turn_flags{22};
constexpr Field<u8> turn_timer{23};
constexpr Field<u16> spare_word{24};
constexpr Field<u16> homing_word{36};
constexpr Field<u16> turn_countdown_word{38};
constexpr u8 heading_state = 0x01;
constexpr u8 turn_a = 0x80;
constexpr u8 turn_b = 0x40;
constexpr u8 turn_frames = 14;
constexpr u8 look_ahead_frames = 17;
constexpr u16 first_code = 0x7018;   // the pictures of the heading state set
constexpr u16 second_code = 0x7038;  // and clear
constexpr u8 normal_colour = 0x30;
constexpr u8 hit_flash = 0x2F;

void set_turn(u32 slot, u8 flags, u8 frames, u8 bit) {
  wr(turn_flags, slot, static_cast<u8>(flags | bit));
  wr(turn_timer, slot, frames);
  // move.b #frames to the timer; ori.b #bit to the flags
  charge(cost::move_w_md + cost::alu_w_md + cost::bcc_taken);
}

// The motion script looked at ahead: 14 frames before the current step's end
// the turn picture of the step after its commands starts, for 17 frames.
void look_ahead(u32 slot, u8 flags) {
  const u32 p = rd(object_motion_script, slot);
  const u8 n = mem_read8(p + 1);
  // movea.l 18(a5); move.b 1(a1); beq
  charge(cost::move_l_dr + cost::move_w_dr + cost::tst_w_r + cost::bcc_taken);
  if (n == 0) return;
  // subi.b #14; cmp.b of the step counter byte; bne
  charge(cost::alu_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (static_cast<u8>(n - 14) != rd(object_motion_counter, slot)) return;
  u32 q = p + 2;
  charge(cost::addq_l_r);
  while (mem_read8(q) >= 0x80) {
    q += 2;
    charge(cost::move_w_ir + cost::bcc_taken + cost::addq_l_r + cost::bra);
  }
  // the last read; cmpi.b #32
  charge(cost::move_w_ir + cost::bcc_not_taken + cost::alu_w_mr + cost::bcc_taken);
  set_turn(slot, flags, look_ahead_frames, mem_read8(q) < 32 ? turn_b : turn_a);
}

void analyse_heading(u32 slot, u32 body, u8 previous_direction) {
  const u8 s = sector_of(body);
  const u8 flags = rd(turn_flags, slot);
  const bool heading = (flags & heading_state) != 0;
  const u8 turn_bit = previous_direction < 32 ? turn_a : turn_b;
  // btst #0 of the flags; cmpi.b #32 of the sector and of the direction before
  charge(cost::btst_d + cost::alu_w_mr * 2 + cost::bcc_taken * 2);
  if (s == 0 && heading) return set_turn(slot, static_cast<u8>(flags & ~heading_state), turn_frames, turn_bit);
  if (s == 32 && !heading) return set_turn(slot, static_cast<u8>(flags | heading_state), turn_frames, turn_bit);
  if (s == 0 || s == 32) return look_ahead(slot, flags);
  wr(turn_timer, slot, u8{0});
  wr(turn_flags, slot, static_cast<u8>(flags & 0x3F));
  // andi.b #$3F,22(a5)
  charge(cost::clr_w_d + cost::alu_w_md);
}

// Step 1 and 2: the running turn picture counted down; when none runs (or it
// ran out now) the heading looked at afresh.
void turn_picture_state(u32 slot, u32 body, u8 previous_direction) {
  const u8 t = rd(turn_timer, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (t != 0) {
    wr(turn_timer, slot, static_cast<u8>(t - 1));
    // subq.b #1,23(a5); bne
    charge(cost::addq_w_d + cost::bcc_taken);
    if (t != 1) return;
    wr(turn_flags, slot, static_cast<u8>(rd(turn_flags, slot) & 0x3F));
    // andi.b #$3F,22(a5)
    charge(cost::alu_w_md);
  }
  analyse_heading(slot, body, previous_direction);
}

struct Picture {
  u16 code;
  bool mirrored;
};
Picture gun_picture(u8 flags, u8 s) {
  const bool heading = (flags & heading_state) != 0;
  charge(cost::btst_d * 3 + cost::bcc_taken * 3);
  if ((flags & turn_a) != 0) return heading ? Picture{0x705C, false} : Picture{0x7058, true};
  if ((flags & turn_b) != 0) return heading ? Picture{0x705C, true} : Picture{0x7058, false};
  if (s == 0) return {first_code, false};
  if (s == 32) return {second_code, false};
  const u16 base = heading ? first_code : second_code;
  // cmpi.b #32 of the sector
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (s < 32) return {static_cast<u16>(base + s), false};
  return {static_cast<u16>(base + 64 - s), true};
}

void draw_gun_and_cover(u32 body) {
  const u32 cover = entry_at(body, 1);
  const u16 code = rd(body_sprite_code, body);
  wr(body_position, cover, rd(body_position, body));
  const u16 animation = (rd(frame_count) & 2) != 0 ? 4 : 0;
  wr(body_sprite_code, cover, static_cast<u16>(0x715B + 2 * (code - first_code) + animation));
  wr(body_attributes, cover,
     static_cast<u16>((rd(body_attributes, cover) & 0xFFF3) + (rd(body_attributes, body) & 0x000F)));
  // move.l entry to entry; the code: subi, add.w d0,d0, addi, btst #1,frame_count+1, addq;
  // the attribute: andi, andi, add
  charge(cost::move_l_dd + cost::alu_w_mr * 2 + cost::alu_w_rr + cost::btst_a + cost::bcc_taken + cost::addq_w_r +
         cost::move_w_rd + cost::alu_w_mr * 2 + cost::alu_w_rr + cost::move_w_rd);
  charge(cost::jsr_a * 2);
  queue_draw_entry_b(body);
  queue_draw_entry_b(cover);
}

}  // namespace

void set_up_turning_gun(u32 slot, u32 body, u32 records, u16 homing_frames) {
  load_type_template(slot, body, records);
  claim_token(body);
  set_word(object_word_22, slot, 0);
  set_word(spare_word, slot, 0);
  if (homing_frames != 0) {
    set_word(homing_word, slot, homing_frames);
    set_word(turn_countdown_word, slot, 0);
  }
  charge(cost::move_w_ar + cost::shift_w_by(1));
  lower_by(body, 0, body_byte_31, static_cast<u8>(rd(bullet_rank) >> 1));
  place_object(slot, body);
}

template <int V>
void gun_enemy_init_181b0(u32 slot, u32 body) {
  set_up_turning_gun(slot, body, rom_address<V>(template_181b0), 0);
}
KV_US(gun_enemy_init_181b0);
KV_JP(gun_enemy_init_181b0);

template <int V>
void gun_enemy_step_18216(u32 slot, u32 body, u8 previous_direction) {
  turn_picture_state(slot, body, previous_direction);
  if (left_view_with_token(slot, body)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, hit_flash, normal_colour);
  if (hits != 0 && shot_down(body)) return kill_with_token<V>(slot, body, hits, 0x330, 0x6233);
  if (shot_due(body) && may_fire_in_zone(slot, body)) {
    reload_fire_timer(body);
    const u8 direction = direction_to_ship<V>(slot, body);
    // move.l 6(a0) of the position
    charge(cost::move_l_dr + cost::jsr_a);
    spawn_enemy_bullet<V>(0, direction, rd(body_position, body), 0, 0, slot);
  }
  const Picture picture = gun_picture(rd(turn_flags, slot), sector_of(body));
  wr(body_sprite_code, body, picture.code);
  const u8 low = rd(body_attributes_low, body);
  wr(body_attributes_low, body, static_cast<u8>(picture.mirrored ? (low | attribute_vertical_flip) : (low & ~attribute_vertical_flip)));
  charge(cost::move_w_rd + cost::bset_d);
  draw_gun_and_cover(body);
  const u16 code = rd(body_sprite_code, body);
  const u16 attribute = rd(body_attributes, body);
  // andi and addi of the attribute, lsr #2 of the code
  charge(cost::alu_w_mr * 2 + cost::shift_w_by(2));
  token_map_sprite<V>(body, body, body_token, static_cast<u16>(0x3F20 + (attribute & 0x000F)),
                      static_cast<u16>(0x71EB + ((code - first_code) >> 2)));
}
KV_US(gun_enemy_step_18216);
KV_JP(gun_enemy_step_18216);

template <int V>
void gun_enemy_update_18216(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  // The direction before the motion step, for the turn pictures.
  const u8 previous_direction = rd(body_direction, body);
  charge(cost::move_w_dr + cost::jsr_a);
  run_motion_script(slot, body);
  gun_enemy_step_18216<V>(slot, body, previous_direction);
  charge(cost::rts);
}
KV_US(gun_enemy_update_18216);
KV_JP(gun_enemy_update_18216);
