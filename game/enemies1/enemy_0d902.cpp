// Game program (US): the carriers with a gun. Update 0x0D902: a carrier on its
// motion script with a turret that aims by sectors and fires bursts from two
// alternating muzzles, a wreck with a looping animation once destroyed.
// Update 0x0DD0C: a carrier with a twin gun that fires volleys in salvos and
// turns into the wreck animation on the carrier.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/score.h"

namespace {

// The carrier's mark that the object has been in view.
constexpr Field<u16> seen_mark{30};
// A gun's bytes: delay (+28) and its reload (+29) are body_byte_28 and _29.
constexpr Field<u8> shots_left{30};
constexpr Field<u8> shots_per_burst{31};
constexpr Field<u16> volleys_left{30};
// The turret's sector x 4 in the slot, also the byte offset into the muzzle tables.
constexpr Field<u16> turret_sector{24};
// Turret flags bit 9 (the hit's silent bit): the second muzzle next.
constexpr u16 muzzle_toggle = body_silent_hit;
constexpr u16 gun_colour = 0x32;
constexpr u8 hit_flash = 0x2D;
// The turret 5 pixels right of and 2 pixels above the carrier, as one long addition.
constexpr u32 turret_offset = 0x013FFF80;
constexpr u16 wreck_first_code = 0x0B98;
constexpr u16 wreck_end_code = 0x0BE0;  // one past the eighth frame: back to the first
constexpr u16 wreck_last_time_offset = 14;

// The motion step and the view test every carrier frame begins with; true
// when the object has ended.
bool move_carrier(u32 slot, u32 carrier) {
  charge(cost::jsr_a);
  run_motion_script(slot, carrier);
  return end_once_seen_out_of_view(slot, carrier, seen_mark, carrier);
}

// The gun destroyed: its kill, one blast on it, at once.
template <int V>
void gun_killed(u8 hits, u32 points, u32 gun) {
  award_kill_with_sound<V>(hits, points);
  spawn_blast_effect(0x18014500, gun, BlastFields{});
}

void emit(u32 entry) {
  charge(cost::jsr_a + cost::rts);
  emit_sprite(entry);
}

}  // namespace

template <int V>
void enemy_init_0d85c(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0xD8AE));
  const u32 turret = entry_at(body, 1);
  lower_by_rank(body, 1, body_byte_28);
  lower_by_rank(body, 1, body_byte_29);
  // A start phase for the wreck animation, not bounded: the low byte's
  // magnitude as a signed byte (0x80 stays 0x80), the high byte kept.
  charge(cost::jsr_a);
  u16 r = random_byte_3c98().value;
  charge(cost::tst_w_r + cost::bcc_taken);
  if ((r & 0x80) != 0) {
    r = static_cast<u16>((r & 0xFF00) | static_cast<u8>(-static_cast<u8>(r)));
    charge(cost::alu_w_rr);
  }
  apply_start_phase(entry_at(body, 2), r);
  wr(object_word_26, slot, rd(stage));
  charge(cost::move_w_dp + cost::tst_w_a + cost::bcc_taken);
  if (rd(stage) != 0) {
    add_health(body, 0, 0x07D0);
    // Four shots a burst, four left.
    wr(body_word_30, turret, u16{0x0404});
    charge(cost::move_w_md);
  }
  place_object(slot, body);
}
KV_US(enemy_init_0d85c);
KV_JP(enemy_init_0d85c);

template <int V>
void enemy_update_0d902(u32 slot, u32 body) {
  if (move_carrier(slot, body)) return;
  charge(cost::bsr);
  enemy_0d902_turret<V>(slot, body);
  charge(cost::rts);
}
KV_US(enemy_update_0d902);
KV_JP(enemy_update_0d902);

template <int V>
void enemy_0d902_turret(u32 slot, u32 carrier) {
  const u32 turret = entry_at(carrier, 1);
  charge(cost::jsr_a);
  emit_sprite(carrier);
  wr(body_position, turret, rd(body_position, carrier));
  charge(cost::move_l_dd + cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, turret) & body_script_running) != 0) {
    charge(cost::jsr_a);
    emit_sprite(turret);
    const u32 wreck = entry_at(carrier, 2);
    wr(body_position, wreck, rd(body_position, turret));
    charge(cost::move_l_dd + cost::bsr);
    enemy_0d902_wreck_anim<V>(wreck);
    charge(cost::rts);
    return;
  }
  wr(body_position, turret, rd(body_position, turret) + turret_offset);
  charge(cost::alu_l_rr + cost::move_l_rd);
  const u8 hits = flash_on_hit<V>(turret, gun_colour, hit_flash);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (hits != 0 && (rd(body_health, turret) & 0x8000) != 0) {
    gun_killed<V>(hits, 0x0600, turret);
    // The wreck sprite, 24 pixels up and left.
    wr(body_flags, turret, static_cast<u16>(rd(body_flags, turret) | body_script_running));
    wr(body_attributes, turret, u16{0x2610});
    wr(body_sprite_code, turret, u16{0x06A6});
    wr(body_sprite_size, turret, u16{0x0303});
    wr(body_x_offset, turret, u16{0xFA00});
    wr(body_y_offset, turret, u16{0xFA00});
    charge(cost::bset_d + cost::move_w_md * 5);
    emit(turret);
    return;
  }
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (rd(shots_left, turret) == rd(shots_per_burst, turret)) {
    // No burst under way: aim, then wait for the delay and the alignment.
    wr(turret_sector, slot, aim_gun_sprite<V>(slot, turret, 0x369C));
    charge(cost::move_w_rd);
    if (!delay_ran_out(turret)) return emit(turret);
    wr(body_byte_28, turret, u8{1});
    charge(cost::move_w_md + cost::jsr_a);
    if (compare_target_sector<V>(slot, turret).flags.c) return emit(turret);
  } else if (!delay_ran_out(turret)) {
    return emit(turret);
  }
  wr(body_byte_28, turret, u8{6});
  charge(cost::move_w_md);
  // A skipped shot leaves the burst's count as it is.
  if (!may_fire_in_zone(slot, turret)) return emit(turret);
  const u16 flags = rd(body_flags, turret);
  const u32 muzzles = rom_address<V>((flags & muzzle_toggle) == 0 ? 0xDAB2 : 0xDAF2);
  wr(body_flags, turret, static_cast<u16>(flags ^ muzzle_toggle));
  charge(cost::lea_a + cost::btst_d + cost::bcc_taken + cost::bset_d + cost::move_w_dr + cost::move_l_dr + cost::jsr_a);
  spawn_enemy_bullet_from_part<V>(1, rd(turret_sector, slot), rd(body_position, turret), muzzles, 0, 0, slot);
  const u8 left = rd(shots_left, turret);
  wr(shots_left, turret, static_cast<u8>(left - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left == 1) {
    // The burst's end: the long delay and a full count again.
    wr(body_byte_28, turret, rd(body_byte_29, turret));
    wr(shots_left, turret, rd(shots_per_burst, turret));
    charge(cost::move_w_dd * 2);
  }
  emit(turret);
}
KV_US(enemy_0d902_turret);
KV_JP(enemy_0d902_turret);

template <int V>
void enemy_0d902_wreck_anim(u32 body) {
  const u16 timer = rd(body_script_timer, body);
  wr(body_script_timer, body, static_cast<u16>(timer - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (timer != 1) return emit(body);
  // The frame time at the table address plus the signed offset as it stands:
  // a start phase outside the cycle reads the words before the table, as the
  // board does.
  const u16 offset = rd(body_scroll_step_offset, body);
  wr(body_script_timer, body, rom_read16(rom_address<V>(0xDAA2) + signed_word(offset)));
  wr(body_scroll_step_offset, body, static_cast<u16>(offset - 2));
  u16 code = static_cast<u16>(rd(body_sprite_code, body) + 9);
  // lea; the offset read; move.w (a1,d0.w) to the timer; subq.w #2 of the
  // offset; the code read, addi.w #9 and cmpi.w of it
  charge(cost::lea_a + cost::move_w_dr + cost::move_w_xd + cost::addq_w_d + cost::move_w_dr + cost::alu_w_mr * 2 +
         cost::bcc_taken);
  if (code == wreck_end_code) {
    code = wreck_first_code;
    wr(body_scroll_step_offset, body, wreck_last_time_offset);
    charge(cost::move_w_md * 2);
  }
  wr(body_sprite_code, body, code);
  charge(cost::move_w_rd + cost::rts);
}
KV_US(enemy_0d902_wreck_anim);
KV_JP(enemy_0d902_wreck_anim);

template <int V>
void enemy_init_0dcb4(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0xDCD4));
  lower_by_rank(body, 1, body_byte_28);
  lower_by_rank(body, 1, body_byte_29);
  place_object(slot, body);
}
KV_US(enemy_init_0dcb4);
KV_JP(enemy_init_0dcb4);

template <int V>
void enemy_update_0dd0c(u32 slot, u32 body) {
  if (move_carrier(slot, body)) return;
  const u32 gun = entry_at(body, 1);
  charge(cost::jsr_a);
  emit_sprite(body);
  wr(body_position, gun, rd(body_position, body));
  charge(cost::move_l_dd + cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, gun) & body_script_running) != 0) {
    charge(cost::jmp_a);
    enemy_0d902_wreck_anim<V>(gun);
    return;
  }
  wr(body_x, gun, static_cast<u16>(rd(body_x, gun) - 0x200));
  charge(cost::alu_w_md);
  const u8 hits = flash_on_hit<V>(gun, gun_colour, hit_flash);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (hits != 0 && (rd(body_health, gun) & 0x8000) != 0) {
    gun_killed<V>(hits, 0x0800, gun);
    // The carrier's wrecked look; the gun entry becomes the wreck animation
    // on the carrier, no longer hittable.
    wr(body_sprite_code, body, u16{0x06AF});
    wr(body_attributes, gun, u16{0x3A30});
    wr(body_sprite_code, gun, wreck_first_code);
    wr(body_script_timer, gun, u16{1});
    wr(body_scroll_step_offset, gun, wreck_last_time_offset);
    wr(body_flags_high, gun, u8{0x81});
    charge(cost::move_w_md * 6 + cost::jmp_a);
    enemy_0d902_wreck_anim<V>(gun);
    return;
  }
  const u16 s4 = aim_gun_sprite<V>(slot, gun, 0x360C);
  if (!delay_ran_out(gun)) return emit(gun);
  wr(body_byte_28, gun, u8{1});
  charge(cost::move_w_md);
  // Out of the fire zone or too near: tried again next frame.
  if (!may_fire_in_zone(slot, gun)) return emit(gun);
  wr(body_byte_28, gun, u8{6});
  const u32 position = rd(body_position, gun);
  charge(cost::move_w_md + cost::move_l_dr + cost::lea_a + cost::jsr_a);
  spawn_enemy_bullet_from_part<V>(7, s4, position, rom_address<V>(0xDE4A), 0, 0, slot);
  charge(cost::lea_a + cost::jsr_a);
  spawn_enemy_bullet_from_part<V>(7, s4, position, rom_address<V>(0xDE8A), 0, 0, slot);
  const u16 left = rd(volleys_left, gun);
  wr(volleys_left, gun, static_cast<u16>(left - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left == 1) {
    // The salvo's end: five volleys in every later one, after the pause.
    wr(volleys_left, gun, u16{5});
    wr(body_byte_28, gun, rd(body_byte_29, gun));
    charge(cost::move_w_md + cost::move_w_dd);
  }
  emit(gun);
}
KV_US(enemy_update_0dd0c);
KV_JP(enemy_update_0dd0c);
