// Game program (US): the covered gun 0x3A39E of the late boss fights. A base
// (entry 0), a gun (entry 1) and a cover (entry 2): after its start delay the
// cover can be hit; shot off (800 points) it lets the gun be hit and fire
// bursts of aimed bullet pairs, only while late_boss_phase is 0. The gun
// destroyed (40000 points), or the boss beaten (unscored), counts one in
// escort_blowup_signal, leaves an item, a pickup and a ground sprite, and base
// and gun blast. It has no leave test: only its blasts end it.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u32 part_records = 0x3A338;

constexpr Field<u16> upper_placement{24};  // slot: 1 when placed above y 0x1E00
constexpr Field<u16> slot_word_26{26};     // slot: 40 from the init, read by nobody here
constexpr Field<u16> start_delay{16};      // base
constexpr Field<u16> fire_hold{26};        // gun: 1 once a burst has ended
constexpr Field<u8> next_shot{28};         // gun
constexpr Field<u8> shot_reload{29};       // gun
constexpr Field<u8> shots_left{30};        // gun
constexpr Field<u8> gun_direction{31};     // gun

constexpr u8 shots_per_burst = 16;
constexpr u16 bomb_damage = 0x180;
constexpr u16 blast_sound_code = 0x6237;

bool upper(u32 slot) {
  charge(cost::tst_w_d + cost::bcc_taken);
  return rd(upper_placement, slot) != 0;
}

void lift_parts(u32 body) {
  for (u32 k = 1; k <= 2; k++) {
    const u32 e = entry_at(body, k);
    wr(body_y, e, static_cast<u16>(rd(body_y, e) - 0x400));
    charge(cost::alu_w_md);
  }
}

// D1-D8: the count in escort_blowup_signal, the kill's points (none while the
// boss is beaten), the item, the pickup, the ground sprite and the blasts of
// base and gun.
template <int V>
void blow_up(u32 slot, u32 body, u8 hits) {
  wr(escort_blowup_signal, static_cast<u16>(rd(escort_blowup_signal) + 1));
  charge(cost::addq_w_a);
  award_kill_points(hits, 0x40000);
  charge(cost::jsr_a);
  spawn_loop2_item<V>(body);
  // The pickup 8 pixels right and down (up for the upper placement), the
  // base's place put back after it.
  const u32 kept = rd(body_position, body);
  wr(body_position, body, kept + 0x02000200);
  charge(cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
  const bool up = upper(slot);
  if (up) {
    wr(body_y, body, static_cast<u16>(rd(body_y, body) - 0x400));
    charge(cost::alu_w_md);
  }
  drop_pickup(0, body);
  wr(body_position, body, kept);
  charge(cost::move_l_rd);
  charge(cost::moveq + cost::move_l_mr * 2 + cost::move_w_mr + cost::jsr_a);
  alloc_pool30<V>(2, body, up ? 0x25140DC1 : 0x25100DC1, 0x0404, 0xF800F800);
  blast_sound<V>(blast_sound_code);
  // The US blasts start in mode 0; each Japanese blast's option is the sound
  // code just requested, which clears the attribute word.
  start_blasts<V>(slot, body, {0, 1}, V == version_jp ? blast_sound_code : 0);
  charge(cost::rts);
}

// G3: one shot of a burst, two bullets of pattern 3 four directions apart.
template <int V>
void fire_shot(u32 slot, u32 gun) {
  const u16 x0 = static_cast<u16>(rd(body_x, gun) + 0x240);
  const u16 y0 = rd(body_y, gun);
  charge(cost::move_w_dr * 2 + cost::alu_w_mr + cost::jsr_a);
  const TargetShips ships = get_target_ship(slot);
  charge(cost::move_w_dr * 2 + cost::jsr_a);
  const Aim aim = direction_between_points<V>(x0, y0, rd(ship_x, ships.target),
                                              rd(ship_y, ships.target));
  u32 target = aim.y1 & 0xFFFF;
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(shots_left, gun) == shots_per_burst) {
    wr(gun_direction, gun, static_cast<u8>(target));
    charge(cost::move_w_rd);
  } else {
    u32 d = rd(gun_direction, gun);
    charge(cost::move_w_dr + cost::jsr_a);
    turn_toward_direction(d, target);
    wr(gun_direction, gun, static_cast<u8>(d));
    charge(cost::move_w_rd);
  }
  const u16 kept = rd(bullet_rank);
  charge(cost::move_w_ar + cost::tst_w_a + cost::bcc_taken);
  wr(bullet_rank, static_cast<u16>(rd(loop) != 0 ? 16 : 0));
  charge(cost::move_w_ra + cost::jsr_a);
  const RandomByte r = random_byte_3c98();
  const u8 d = static_cast<u8>(rd(gun_direction, gun) + r.value);
  const u32 position = rd(body_position, gun) + 0x02400000;
  charge(cost::alu_w_dr + cost::move_l_dr + cost::alu_l_rr + cost::moveq * 2 + cost::jsr_a);
  spawn_enemy_bullet<V>(3, d, position, 0, 0, slot);
  charge(cost::addq_w_r + cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(3, static_cast<u8>(d + 4), position, 0, 0, slot);
  restore_bullet_rank(kept);
  blast_sound<V>(0x2860);
  const u8 left = static_cast<u8>(rd(shots_left, gun) - 1);
  wr(shots_left, gun, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 0) return;
  wr(shots_left, gun, shots_per_burst);
  wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
  wr(fire_hold, gun, u16{1});
  charge(cost::move_w_md + cost::bset_d + cost::move_w_md);
}

// G1-G2: the gun holds and re-arms while late_boss_phase is not 0, else a
// shot every 6 frames until the burst ends.
template <int V>
void gun_steps(u32 slot, u32 gun) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(late_boss_phase) != 0) {
    wr(fire_hold, gun, u16{0});
    wr(next_shot, gun, rd(shot_reload, gun));
    charge(cost::clr_w_d + cost::move_w_dd);
    return;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(fire_hold, gun) != 0) return;
  if (!countdown_ends(gun, next_shot)) return;
  wr(next_shot, gun, u8{6});
  charge(cost::move_w_md + cost::bsr);
  fire_shot<V>(slot, gun);
}

}  // namespace

template <int V>
void enemy_init_3a2f4(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(part_records));
  lower_by_rank(body, 0, body_byte_30);
  wr(upper_placement, slot, u16{0});
  wr(slot_word_26, slot, u16{40});
  charge(cost::clr_w_d + cost::move_w_md);
  place_object(slot, body);
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(body_y, body) >= 0x1E00) return charge(cost::rts);
  wr(upper_placement, slot, u16{1});
  // The vertical flip of base and cover.
  for (const u32 k : {0u, 2u}) {
    const u32 e = entry_at(body, k);
    wr(body_attributes_low, e, static_cast<u8>(rd(body_attributes_low, e) + 4));
  }
  charge(cost::move_w_md + cost::addq_w_d * 2 + cost::rts);
}
KV_US(enemy_init_3a2f4);
KV_JP(enemy_init_3a2f4);

template <int V>
void enemy_update_3a39e(u32 slot, u32 body) {
  const u32 gun = entry_at(body, 1);
  const u32 cover = entry_at(body, 2);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) return run_blast_scripts<V>(slot, body, {1, 0});
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(boss_flags) & boss_flag_beaten) != 0) {
    // The Japanese program hands the kill every targetable ship's hit bits; the
    // kill pays nothing while the boss is beaten, so only the call's cycles differ.
    u8 hits = 0;
    if constexpr (V == version_jp) {
      charge(cost::jsr_a);
      hits = live_ship_hit_bits();
    }
    return blow_up<V>(slot, body, hits);
  }

  // The start delay: the cover becomes hittable as it ends.
  const u16 delay = rd(start_delay, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (delay != 0) {
    wr(start_delay, body, static_cast<u16>(delay - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (delay == 1) {
      queue_pair(body, upper(slot) ? 0x0600FE00 : 0x06000200);
      wr(body_flags_high, cover, static_cast<u8>(rd(body_flags_high, cover) | (body_hittable >> 8)));
      charge(cost::bset_d);
    }
  }

  charge(cost::jsr_a);
  run_motion_script(slot, body);
  place_entry_at(body, 1, 0x04000200);
  place_entry_at(body, 2, 0x06000200);
  if (upper(slot)) lift_parts(body);

  // The gun's hits flash base and gun; a bomb going off wears the gun down.
  const u8 hits = rd(body_flags_high, gun) & hit_bits_mask;
  charge(cost::move_w_ir + cost::alu_w_rr + cost::bcc_taken);
  if (hits == 0) {
    wr(body_attributes_high, body, u8{0x25});
    wr(body_attributes_high, gun, u8{0x34});
    charge(cost::move_w_md * 2);
  } else {
    wr(body_flags_high, gun, static_cast<u8>(rd(body_flags_high, gun) & ~hit_bits_mask));
    charge(cost::alu_w_mi + cost::jsr_a);
    // The Japanese program rewards the hit on the gun itself, the US one on the
    // base; that entry's flags decide whether the hit sound plays.
    if constexpr (V == version_jp) {
      award_hit<V>(hits, gun);
    } else {
      award_hit<V>(hits, body);
    }
    wr(body_attributes_high, body, static_cast<u8>(rd(body_attributes_high, body) ^ 0x3A));
    wr(body_attributes_high, gun, static_cast<u8>(rd(body_attributes_high, gun) ^ 0x2B));
    charge(cost::alu_w_md * 2);
    if (shot_down(gun)) return blow_up<V>(slot, body, hits);
    charge(cost::btst_a + cost::bcc_taken);
    if ((rd(bomb_flags) & bomb_flag_going_off) != 0) {
      wr(body_health, gun, static_cast<u16>(rd(body_health, gun) - bomb_damage));
      charge(cost::alu_w_md + cost::bcc_taken);
      if (shot_down(gun)) return blow_up<V>(slot, body, hits);
    }
  }

  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, cover) & body_script_running) != 0) {
    gun_steps<V>(slot, gun);
    emit_entries(body, 2);
    return charge(cost::rts);
  }

  // The cover still up.
  emit_entries(body, 2);
  const u8 cover_hits = hit_test<V>(cover, HitAward::paid, 0x36, 0x29);
  if (cover_hits == 0 || !shot_down(cover)) {
    emit_entries(cover, 1);
    return charge(cost::rts);
  }

  // The cover shot off: the gun can be hit, a blast object takes the cover's place.
  award_kill_points(cover_hits, 0x800);
  blast_sound<V>(blast_sound_code);
  queue_pair(gun, 0x02000000);
  wr(body_flags_high, gun, static_cast<u8>(rd(body_flags_high, gun) | (body_hittable >> 8)));
  wr(body_flags_high, cover, u8{0x81});
  charge(cost::bset_d + cost::move_w_md);
  const u32 t = spawn_template.address;
  wr(template_parent, t, cover);
  wr(as<u32>(template_word_4.of(t)), u32{0});
  wr(as<u32>(template_blast_mode.of(t)), u32{0});
  wr(template_offset, t, u32{0});
  wr(template_pickup, t, u16{0});
  wr(as<u32>(template_debris.of(t)), u32{0x01290000});
  // lea; move.l a?,(a0)+; clr.l x 3; clr.w; move.l #imm
  charge(cost::lea_a + cost::move_l_ri + cost::clr_l_i * 3 + cost::clr_w_i + cost::move_l_mi);
  spawn_template_object(0x18010500);
  charge(cost::rts);
}
KV_US(enemy_update_3a39e);
KV_JP(enemy_update_3a39e);
