// Game program (US): the enemy 0x13A66, a body on its motion script with a
// turret (its second entry) that turns every 4 frames and fires one bullet
// (variant 0) or two (variant 1). Shots bring down the turret first, whose
// reserve then becomes the body's health, then the body. Variant 2 starts the
// type 0x29 or 0x2A when it leaves the view.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {


constexpr Field<u16> motion_x{36};
constexpr Field<u32> motion_step{36};  // non-zero while the body moves
constexpr Field<u16> motion_y{38};
constexpr Field<u16> variant{42};
constexpr Field<u16> seen_word{48};
constexpr Field<u8> seen_flags{48};  // bit 3: has been in view; bit 0: type 0x29 for variant 2
constexpr Field<u16> colour_word{28};
// The turret's fields.
constexpr Field<u16> base_code{16};
constexpr Field<u8> turret_timer{24};
constexpr Field<u8> turret_interval{25};
constexpr Field<u8> compare_byte{28};

constexpr u32 turret_of(u32 body) { return body + body_entry_size; }

void lower_timers(u32 body) {
  lower_by(body, 1, turret_interval, rd(rank_effective));
  lower_by(body, 1, turret_timer, rd(rank_effective));
  charge(cost::move_w_ar * 2);
}

// Out of view once seen: the object ends (variant 2 starting its follower);
// true then. In view the seen bit is set.
bool ended_out_of_view(u32 slot, u32 body) {
  u32 scratch1 = 0, scratch2 = 0;
  charge(cost::jsr_a + cost::bcc_taken);
  if (!is_off_screen_scrolled(body, scratch1, scratch2).c) {
    wr(seen_flags, slot, static_cast<u8>(rd(seen_flags, slot) | 0x08));
    charge(cost::bset_d);
    return false;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(seen_flags, slot) & 0x08) == 0) return false;
  const bool follower = rd(variant, slot) == 2;
  const u32 type = (rd(seen_flags, slot) & 0x01) != 0 ? 0x29010001 : 0x2A010001;
  charge(cost::jsr_a);
  end_object(slot);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (follower) {
    charge(cost::moveq + cost::btst_d + cost::bcc_taken + cost::move_l_mr + cost::moveq * 2 + cost::jsr_a);
    start_task(spawn_first_slot, 0, 0, type);
  }
  return true;
}

// The turret's turn toward the ship on every fourth frame; gives whether it aimed.
template <int V>
bool aim_turret(u32 slot, u32 body) {
  charge(cost::move_w_ar + cost::addq_w_r + cost::alu_w_mr + cost::bcc_taken);
  if (((rd(frame_count) + 1) & 3) != 0) return false;
  const u32 turret = turret_of(body);
  wr(compare_byte, turret, turn_turret_from_body<V>(slot, body, turret).target);
  return true;
}

template <int V>
void fire_turret(u32 slot, u32 body, bool aimed, u8 hits) {
  const u32 turret = turret_of(body);
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_hittable) == 0) return;
  if (!shot_due(turret, turret_timer)) return;
  const u8 v = aimed ? rd(body_direction, turret) : hits;
  wr(compare_byte, turret, v);
  const u8 s = sector_of(turret);
  charge(cost::move_w_rd + cost::addq_w_r + cost::alu_w_mr + cost::alu_w_rr + cost::bcc_taken);
  if (gun_sector(v) != s) return;
  reload_fire_timer(turret, turret_timer, turret_interval);
  charge(cost::tst_w_d + cost::bcc_taken);
  // With the zone test skipped the range step takes the word it would have left.
  u16 zone_word = fire_zone_word(body);
  if (rd(body_direction, body) != 0) {
    charge(cost::jsr_a);
    const FireZone zone = is_outside_fire_zone(body);
    charge(cost::bcc_taken);
    if (zone.flags.c) return;
    zone_word = zone.word;
  }
  if (target_too_near(slot, body, zone_word)) return;
  const u32 position = rd(body_position, turret);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(variant, slot) == 1) {
    // Two longs a sector: the first of rom_013D3C's pair, then rom_013D40's.
    const RomTable* const pair[] = {&program_tables<V>().rom_013D3C, &program_tables<V>().rom_013D40};
    for (const RomTable* muzzles : pair) {
      charge(cost::moveq * 2 + cost::move_l_xr + cost::alu_l_rr + cost::jsr_a);
      spawn_enemy_bullet<V>(0, s, position + muzzles->lng(s >> 1), 0, 0, slot);
    }
    return;
  }
  charge(cost::moveq * 2 + cost::move_l_xr + cost::alu_l_rr + cost::jsr_a);
  spawn_enemy_bullet<V>(0, s, position + program_tables<V>().rom_013CFC.lng(s >> 2), 0, 0, slot);
}

template <int V>
void draw(u32 slot, u32 body) {
  const u8 s = sector_of(body);
  u16 c = static_cast<u16>(2 * s);
  charge(cost::alu_w_rr + cost::tst_l_d + cost::bcc_taken);
  if (rd(motion_step, slot) != 0 && (rd(frame_count) & 0x04) == 0) {
    c = static_cast<u16>(c + 4);
    charge(cost::btst_a + cost::bcc_taken + cost::addq_w_r);
  }
  wr(body_sprite_code, body, static_cast<u16>(0x3291 + c));
  wr(body_y_offset, body, u16{0xFC00});
  // rom_013CDC: a word a sector, added to 0xFC00
  wr(body_x_offset, body, static_cast<u16>(0xFC00 + program_tables<V>().rom_013CDC.word(s >> 2)));
  charge(cost::alu_w_mr + cost::move_w_rd + cost::move_w_md + cost::shift_w_by(1) + cost::move_w_xr + cost::alu_w_mr +
         cost::move_w_rd + cost::jsr_a);
  emit_sprite(body);
  const u32 turret = turret_of(body);
  if (!turret_stands(turret)) return;
  wr(body_position, turret, rd(body_position, body));
  wr(body_sprite_code, turret, static_cast<u16>(rd(base_code, turret) + sector_of(turret)));
  charge(cost::move_l_dd + cost::move_w_dr + cost::alu_w_rr + cost::move_w_rd + cost::jsr_a);
  emit_sprite(turret);
}

}  // namespace

template <int V>
void enemy_init_139a2(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(enemy_13a66_template));
  const u32 turret = turret_of(body);
  wr(body_x_offset, turret, static_cast<u16>(rd(body_x_offset, turret) + 0x200));
  charge(cost::alu_w_md);
  set_word(variant, slot, 0);
  set_word(seen_word, slot, 0);
  set_word(body_health, body, 0x82);
  set_word(turret_reserve, turret, 0xB4);
  lower_timers(body);
  place_object(slot, body);
}
KV_US(enemy_init_139a2);
KV_JP(enemy_init_139a2);

template <int V>
void enemy_init_139de(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(enemy_13a66_template));
  const u32 turret = turret_of(body);
  set_word(base_code, turret, 0x3040);
  wr(body_x_offset, turret, static_cast<u16>(rd(body_x_offset, turret) + 0x140));
  charge(cost::alu_w_md);
  set_word(variant, slot, 1);
  lower_timers(body);
  set_word(seen_word, slot, 0);
  set_word(colour_word, body, 0x051A);
  set_word(body_flags, body, 0xA045);
  set_word(body_health, body, 0x1C0);
  set_word(turret_reserve, turret, 0x1C0);
  place_object(slot, body);
}
KV_US(enemy_init_139de);
KV_JP(enemy_init_139de);

template <int V>
void enemy_update_13a66(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  const u32 turret = turret_of(body);
  run_turret_blast<V>(slot, turret);
  charge(cost::jsr_a);
  const MotionPass pass = run_motion_script(slot, body);
  wr(motion_x, slot, pass.velocity.x);
  wr(motion_y, slot, pass.velocity.y);
  charge(cost::move_w_rd * 2);
  if (ended_out_of_view(slot, body)) return;

  const u8 hits = turreted_hit_test<V>(body, turret);
  if (hits != 0 && shot_down(body)) {
    if (!turret_stands(turret)) {
      award_kill_points(hits, 0x210);
      charge(cost::cmpi_w_d + cost::bcc_taken);
      if (rd(variant, slot) < 2) leave_wreck<V>(body, GroundWreck{}, 0);
      blast_sound<V>(0x6234);
      return blast_object<V>(slot, body, 0);
    }
    turret_falls<V>(slot, body, turret, hits, 0);
    turreted_normal_colours(body, turret);
  }

  if (turret_stands(turret)) {
    const bool aimed = aim_turret<V>(slot, body);
    fire_turret<V>(slot, body, aimed, hits);
  }
  draw<V>(slot, body);
}
KV_US(enemy_update_13a66);
KV_JP(enemy_update_13a66);
