// Game program (US): the enemy frame's shared steps.
#include "game/enemies2/enemy_skeleton.h"

#include "game/objects/objects.h"
#include "game/startup/startup.h"

template <int V>
u8 hit_test(u32 body, HitAward award, u8 mask, u8 normal) {
  const u8 hits = rd(body_flags_high, body) & 0x18;
  charge(cost::move_w_ir + cost::alu_w_rr + cost::bcc_taken);
  if (hits == 0) {
    wr(body_attributes_high, body, normal);
    charge(cost::move_w_rd);
    return 0;
  }
  wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & 0xE7));
  charge(cost::alu_w_ri);
  if (award == HitAward::paid) {
    charge(cost::jsr_a);
    award_hit<V>(hits, body);
  }
  wr(body_attributes_high, body, static_cast<u8>(rd(body_attributes_high, body) ^ mask));
  charge(cost::alu_w_ri);
  return hits;
}
KV_US(hit_test);

u8 entry_colour(u32 body, Field<u8> byte) {
  charge(cost::move_w_dr);
  return rd(byte, body);
}

bool blink_low_health(u32 body, u16 threshold) {
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(body_health, body) >= threshold) return false;
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(frame_count) & 0x0E) != 0) return false;
  wr(body_attributes_high, body, blink_colour);
  charge(cost::move_w_md);
  return true;
}

void end_blink(u32 body, u8 normal) {
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(body_attributes_high, body) == blink_colour) {
    wr(body_attributes_high, body, normal);
    charge(cost::move_w_md);
  }
}

bool shot_down(u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  return (rd(body_health, body) & 0x8000) != 0;
}

void award_kill_points(u8 hits, u32 points) {
  charge(cost::move_l_dr + cost::jsr_a);
  award_kill(hits, points);
}

template <int V>
void blast_sound(u16 code) {
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(code);
}
KV_US(blast_sound);

template <int V>
void blast_object(u32 slot, u32 body, u16 mode) {
  wr(body_scroll_step_offset, body, u16{0});
  charge(cost::clr_w_d + cost::move_l_mr + cost::jsr_a);
  destroy_object<V>(mode, body, slot);
}
KV_US(blast_object);

template <int V>
void kill(u32 slot, u32 body, u8 hits, u32 points, u16 sound, u16 mode) {
  award_kill_points(hits, points);
  blast_sound<V>(sound);
  blast_object<V>(slot, body, mode);
}
KV_US(kill);

bool target_too_near(u32 slot, u32 body, u16 zone_word) {
  u16 distance = zone_word;
  charge(cost::jsr_a);
  const bool near = is_target_in_stage_range(slot, body, distance).flags.c;
  charge(cost::bcc_taken);
  return near;
}

bool may_fire_in_zone(u32 slot, u32 body) {
  charge(cost::jsr_a);
  const FireZone zone = is_outside_fire_zone(body);
  if (zone.flags.c) {
    charge(cost::bcc_taken);
    return false;
  }
  charge(cost::bcc_not_taken);
  return !target_too_near(slot, body, zone.word);
}
